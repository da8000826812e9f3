#pragma once
// The DNC link's one serial port and its protocol, as the frame holds them,
// with the two set-ups a transfer starts with: opening the port for a
// machine, and setting the protocol for it. Qt-free; the frame's
// OpenDNCPort and SetDNCProtocol show the outcome.

#include "dnc/DncProtocol.h"
#include "dnc/PortError.h"
#include "dnc/PortNames.h"
#include "dnc/PortSetup.h"
#include "dnc/SerialPort.h"

#include <string>

namespace dnc {

class DncPortControl {
 public:
  DncPortControl(const platform::Registry* registry, std::string settingsKey)
      : names(registry, std::move(settingsKey)) {}

  // Where the opening's text goes: the DNC panel's status line, the Port
  // Explorer's status label while that is shown, or nowhere.
  struct Outcome {
    enum class Target { None, Panel, PortExplorer };
    bool open = false;
    std::string text;
    Target target = Target::None;
  };

  // Closes the port, sets the flow control (by handshake), the output queue
  // and the line from `m`, and opens the port on the machine's device. An
  // error's text goes to the Port Explorer while it is shown, else to the
  // panel; success shows text 1130 "Port open - Ready" on the panel unless the
  // Port Explorer is shown.
  Outcome OpenDNCPort(const MachineLine& m, bool portExplorerShown, const LangTextOr& langTextOr = {});

  // Protocol 1-3: the Xmodem variant, nothing else changes; 0: ASCII with the
  // machine's delays (drip feed: a line delay of 1 ms when the delay is 0);
  // any other value changes nothing.
  void SetDNCProtocol(const MachineLine& m);

  // The flow control as the last set-up left it (taken at the next opening).
  PortFlow flow;

  // Declared in this order: the protocol goes before the port.
  PortNames names;
  SerialPort ComPort1;
  DncProtocol DNCProtocol{ComPort1};
};

}  // namespace dnc
