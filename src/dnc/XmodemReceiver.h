#pragma once
// Receives one file by Xmodem (checksum, CRC or 1K). Qt-free.
//
// Asks with "C" (NAK for the checksum type) every request interval until the first
// block comes; takes 128- and 1024-byte blocks whatever the type; acknowledges a
// repeated block without writing it again; cancels on a block out of sequence;
// EOT ends the file. The SUB padding at the end of the last block is not written.

#include "XmodemSession.h"

#include <string>
#include <vector>

namespace dnc {

class XmodemReceiver : public XmodemSession {
public:
    using XmodemSession::XmodemSession;
    // Receives into the file at `path` (created or emptied) and returns 0 or the
    // error code, after the finish event. A failed transfer leaves every block
    // it acknowledged in the file, and only those (written and closed before the
    // finish event, whose last status counts exactly those bytes).
    int run(const std::string& path) override;

protected:
    void beforeFinish(int code) override;

private:
    enum class Header { Block, Eot, Timeout, Ended };
    // Waits for SOH, STX or EOT until the deadline, skipping noise. Ended: the
    // transfer has finished (cancel, lost port, CAN CAN); `code` holds its code.
    Header readHeader(std::chrono::steady_clock::time_point deadline, std::uint8_t& header, int& code);
    bool writeAll(const std::uint8_t* data, std::size_t size);

    int fd_ = -1;
    std::string writeError_;
    // The newest acknowledged block, written once the next one (or EOT) shows
    // whether it is the last.
    std::vector<std::uint8_t> held_;
    std::uint64_t heldAck_ = 0;  // the output mark of its ACK
    std::int64_t written_ = 0;  // bytes in the file
};

}  // namespace dnc
