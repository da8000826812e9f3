#pragma once
// What the Xmodem sender and receiver share: the three variants, their settings
// and error codes. Qt-free.

#include <chrono>
#include <string>

namespace dnc {

// The machine's protocol number: 1-3.
enum class XmodemType {
    Checksum = 1,  // 128-byte blocks, arithmetic checksum
    Crc = 2,       // 128-byte blocks, CRC-16
    OneK = 3       // 1024-byte blocks (a short tail in 128-byte blocks), CRC-16
};

// Every time value and retry limit of a transfer. The defaults suit a machine
// tool whose operator may take a while to start its side.
struct XmodemSettings {
    using ms = std::chrono::milliseconds;
    // The sender waits this long for the receiver's "C" or NAK, this many times
    // over; the receiver keeps asking for that whole time.
    ms handshakeWait{60000};
    int handshakeRetry = 120;
    // How often a receiver repeats its "C" (NAK for checksum) until the first block.
    ms requestInterval{3000};
    // The sender waits this long for the answer to a block or EOT; the receiver
    // for the start of the next block.
    ms blockWait{60000};
    // Longest pause between two bytes of one block (and between a CAN and the next).
    ms charWait{1000};
    // Tries of one block (or of EOT) before the transfer fails.
    int blockRetry = 10;
    // The sender waits this long for the answer to its EOT before it sends the
    // EOT again. A receiver that has taken every block may end without its
    // ACK reaching us: the send then fails after blockRetry tries, not hangs.
    ms eotWait{10000};
    // After a cancel in mid-transfer, how long to listen for a peer that was busy
    // and dropped the CANs with its input; if it still talks, they go again.
    ms cancelWait{500};
    // A psOK status with the byte count goes out at least this often.
    ms statusInterval{1978};
};

// Error codes of our own (besides ecCancelRequested and ecTimeout).
constexpr int ecPeerCancelled = -6150;   // the other side sent CAN CAN
constexpr int ecTooManyErrors = -6151;   // a block or EOT failed blockRetry times
constexpr int ecBlockSequence = -6152;   // a block came out of order
constexpr int ecPortLost = -6153;        // the device went away
constexpr int ecFileRead = -6154;        // the file to send cannot be read
constexpr int ecFileShort = -6155;       // the file to send got shorter while it was sent
constexpr int ecFileWrite = -6156;       // the received file cannot be written
constexpr int ecEotNotAcknowledged = -6157;  // the receiver never acknowledged the EOT

// The text of an error code of the protocols: "Cancel requested", "Fatal time out"
// and ours; a code nobody knows gives "Error <code>".
std::string XmodemErrorText(int code);

}  // namespace dnc
