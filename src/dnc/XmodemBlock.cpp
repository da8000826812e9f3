/*
 * Builds and verifies Xmodem blocks, without state of its own. A block is a start byte, the
 * number, its complement, the payload and a one-byte sum or two-byte CRC; the check takes the same
 * layout without the start byte. Both sides compute over the full payload, padding included.
 */
#include "XmodemBlock.h"

#include <cstring>

namespace dnc::xmodem {

// Works from the highest bit down, starting at 0. The single byte 0x01 becomes 0x0100, reaches
// 0x8000 after seven shifts, and the eighth gives 0x1021.
std::uint16_t Crc16(const std::uint8_t* data, std::size_t size)
{
    std::uint16_t crc = 0;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= static_cast<std::uint16_t>(data[i] << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? static_cast<std::uint16_t>((crc << 1) ^ 0x1021)
                                 : static_cast<std::uint16_t>(crc << 1);
    }
    return crc;
}

std::uint8_t Checksum(const std::uint8_t* data, std::size_t size)
{
    unsigned sum = 0;
    for (std::size_t i = 0; i < size; ++i) sum += data[i];
    // Keeps the sum modulo 256: 200 + 100 gives 44.
    return static_cast<std::uint8_t>(sum);
}

void FrameBlock(std::vector<std::uint8_t>& out, std::uint8_t number, const std::uint8_t* data,
                std::size_t size, std::size_t blockSize, bool crc)
{
    // Filling with SUB first means a short tail is already padded. Data beyond blockSize is cut
    // off below.
    out.assign(1 + BlockBodySize(blockSize, crc), SUB);
    out[0] = blockSize == kLongBlock ? STX : SOH;
    out[1] = number;
    out[2] = static_cast<std::uint8_t>(~number);
    if (size > blockSize) size = blockSize;
    if (size > 0) std::memcpy(&out[3], data, size);
    const std::uint8_t* payload = &out[3];
    if (crc) {
        const std::uint16_t value = Crc16(payload, blockSize);
        out[3 + blockSize] = static_cast<std::uint8_t>(value >> 8);
        out[4 + blockSize] = static_cast<std::uint8_t>(value & 0xFF);
    } else {
        out[3 + blockSize] = Checksum(payload, blockSize);
    }
}

// `body` must hold blockSize + 4 bytes with CRC, or blockSize + 3 without; the length is not
// tested.
BlockCheck CheckBlockBody(const std::uint8_t* body, std::size_t blockSize, bool crc)
{
    // Number 5 must come with 0xFA, as 0x05 ^ 0xFA = 0xFF. Whether it is the number expected next
    // is not tested here.
    if (static_cast<std::uint8_t>(body[0] ^ body[1]) != 0xFF) return BlockCheck::BadNumber;
    const std::uint8_t* payload = body + 2;
    if (crc) {
        const std::uint16_t value = Crc16(payload, blockSize);
        if (payload[blockSize] != (value >> 8) || payload[blockSize + 1] != (value & 0xFF))
            return BlockCheck::BadCheck;
    } else if (payload[blockSize] != Checksum(payload, blockSize)) {
        return BlockCheck::BadCheck;
    }
    return BlockCheck::Good;
}

}  // namespace dnc::xmodem
