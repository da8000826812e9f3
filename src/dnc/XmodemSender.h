#pragma once
// Sends one file by Xmodem (checksum, CRC or 1K). Qt-free.
//
// Waits for the receiver's "C" (CRC) or NAK (checksum) and uses the check it asked
// for; the block size comes from the type. Each block waits for its ACK and is sent
// again on NAK or time-out; the last block is padded with SUB; EOT is repeated
// until it is acknowledged, and a send whose EOT is never acknowledged fails.

#include "XmodemSession.h"

#include <string>

namespace dnc {

class XmodemSender : public XmodemSession {
public:
    using XmodemSession::XmodemSession;
    int run(const std::string& path) override;

private:
    // Sends `frame` until it is acknowledged: 0, or the code the transfer finished with.
    int sendUntilAcked(const std::uint8_t* frame, std::size_t size);
    // EOT until it is acknowledged (a NAK or eotWait without an answer sends
    // it again), at most blockRetry times.
    int sendEot();
    bool crc_ = true;
};

}  // namespace dnc
