#pragma once
// Framing of one Xmodem block and its checks. Qt-free.
//
// A block on the line: SOH (128 data bytes) or STX (1024), the block number,
// its one's complement, the data (the file's last block padded with SUB), then
// an 8-bit arithmetic checksum or a CRC-16 (high byte first).

#include <cstddef>
#include <cstdint>
#include <vector>

namespace dnc::xmodem {

constexpr std::uint8_t SOH = 0x01;
constexpr std::uint8_t STX = 0x02;
constexpr std::uint8_t EOT = 0x04;
constexpr std::uint8_t ACK = 0x06;
constexpr std::uint8_t BS = 0x08;
constexpr std::uint8_t NAK = 0x15;
constexpr std::uint8_t CAN = 0x18;
constexpr std::uint8_t SUB = 0x1A;
constexpr std::uint8_t CRC_REQUEST = 'C';

constexpr std::size_t kShortBlock = 128;
constexpr std::size_t kLongBlock = 1024;

// CRC-16 with polynomial 0x1021 and start value 0, as Xmodem CRC uses it.
std::uint16_t Crc16(const std::uint8_t* data, std::size_t size);
// Sum of the bytes modulo 256.
std::uint8_t Checksum(const std::uint8_t* data, std::size_t size);

// Replaces `out` with the framed block: `size` (at most blockSize) bytes of data,
// padded with SUB to blockSize, which must be kShortBlock or kLongBlock.
void FrameBlock(std::vector<std::uint8_t>& out, std::uint8_t number, const std::uint8_t* data,
                std::size_t size, std::size_t blockSize, bool crc);

// Bytes that follow the header byte of a block: number, complement, data, check.
inline std::size_t BlockBodySize(std::size_t blockSize, bool crc) { return 2 + blockSize + (crc ? 2 : 1); }

enum class BlockCheck { Good, BadNumber, BadCheck };
// Checks a block body as BlockBodySize describes it.
BlockCheck CheckBlockBody(const std::uint8_t* body, std::size_t blockSize, bool crc);

}  // namespace dnc::xmodem
