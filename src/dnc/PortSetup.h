#pragma once
// How a machine's line settings become the port's and the protocol's: the
// flow-control table by handshake, the output queue size, the ASCII delays,
// and the length-prefixed form of a trigger text. Qt-free; the frame's
// OpenDNCPort and SetDNCProtocol apply them.

#include "dnc/SerialDevice.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace dnc {

// The machine values the port and the protocol use.
struct MachineLine {
  int32_t port = 1;
  int32_t speed = 9600;
  int32_t dataBits = 8;
  int32_t stopBits = 1;
  int32_t parity = 0;
  int32_t handshake = 0;  // 0 none, 1 Xon/Xoff, 2 hardware, 3 both
  int32_t protocol = 0;   // 0 ASCII, 1 Xmodem, 2 Xmodem CRC, 3 1K Xmodem
  int32_t delay = 0;      // line delay, ms
  int32_t cDelay = 0;     // character delay, ms
  bool dripFeed = false;
};

struct PortFlow {
  bool hardware = false;  // RTS/CTS
  bool software = false;  // XON/XOFF on our output
};

// The flow control for `handshake`; any value but 0-3 leaves `current` as it was.
PortFlow FlowForHandshake(int32_t handshake, PortFlow current);
// The output queue: 4096 for an Xmodem variant or with XON/XOFF, else 2048.
size_t OutSizeFor(int32_t protocol, bool softwareFlow);
// The line settings of an opening.
LineSettings LineFor(const MachineLine& m, const PortFlow& flow);

// ASCII delays as the protocol takes them (16 bits): the line delay is 1 ms
// for drip feed when the machine's delay is 0.
struct AsciiDelays {
  uint16_t line = 0, character = 0;
};
AsciiDelays AsciiDelaysFor(int32_t delay, int32_t cDelay, bool dripFeed);

// A length byte followed by the characters (cut to 255).
std::string MakeTriggerString(std::string_view text);
// The characters of a length-prefixed text (the length byte says how many).
std::string ShortStringToAnsi(std::string_view s);

}  // namespace dnc
