#pragma once
// Status and error values of the file-transfer protocols (ASCII and the Xmodem
// variants) and the sink through which a running transfer reports them. Qt-free.
// The values are the ones the transfer panel tests; a protocol's own failures use
// codes of its own (see Xmodem.h) and get their text from that protocol.

#include <cstdint>

namespace dnc {

// Protocol status: where a transfer stands.
constexpr int psOK = 4700;                 // transferring; the byte count is current
constexpr int psProtocolHandshake = 4701;  // waiting for the other side to start
constexpr int psTimeout = 4708;            // the other side stopped answering
constexpr int psEndFile = 4714;            // the whole file was transferred

// Error codes shared by all protocols (0 is success).
constexpr int ecCancelRequested = -6005;  // "Cancel requested"
constexpr int ecTimeout = -6006;          // "Fatal time out"

// Called on the thread that runs the transfer. Order at the end: error (for a
// failure only), then finish with the same code; status() keeps the last status,
// so a handler of finish can tell a handshake time-out from a later one.
class ProtocolEvents {
public:
    virtual ~ProtocolEvents() = default;
    // `total` is the size of the file being sent, 0 on receive.
    virtual void protocolStatus(int status, std::int64_t bytesTransferred, std::int64_t total) = 0;
    virtual void protocolError(int code) = 0;
    virtual void protocolFinish(int code) = 0;
};

}  // namespace dnc
