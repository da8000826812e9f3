/*
 * Prepares the serial link for one machine: one call opens the port, the other loads the
 * protocol's type and delays. A failed device lookup and a failed open end in the same error
 * record, which becomes the text and target handed back to the caller. Neither call starts a
 * transfer.
 */
#include "dnc/DncPortControl.h"

namespace dnc {

DncPortControl::Outcome DncPortControl::OpenDNCPort(const MachineLine& m, bool portExplorerShown,
                                                    const LangTextOr& langTextOr) {
  ComPort1.Close();
  // The result replaces the flow passed in, so one opening's outcome feeds the next. The queue
  // size below needs the new value.
  flow = FlowForHandshake(m.handshake, flow);
  ComPort1.outSize = OutSizeFor(m.protocol, flow.software);
  Outcome out;
  PortOpenError error;
  std::string device = names.DevicePath(m.port);
  // Without a device path no open is tried; port 3 is then reported as "COM3".
  if (device.empty()) {
    error.kind = PortOpenError::Kind::NoDevice;
    error.device = "COM" + std::to_string(m.port);
    error.detail = "no device is set for it";
  } else if (ComPort1.Open(device, LineFor(m, flow), &error)) {
    ComPort1.SetSoftwareFlow(flow.software);
  }
  out.open = ComPort1.IsOpen();
  if (!out.open) {
    out.text = PortErrorMessage(error, langTextOr);
    out.target = portExplorerShown ? Outcome::Target::PortExplorer : Outcome::Target::Panel;
  } else if (!portExplorerShown) {
    // An empty langTextOr falls back to the English text.
    out.text = langTextOr ? langTextOr(1130, "Port open - Ready") : std::string("Port open - Ready");
    out.target = Outcome::Target::Panel;
  }
  return out;
}

void DncPortControl::SetDNCProtocol(const MachineLine& m) {
  switch (m.protocol) {
    case 1: DNCProtocol.protocolType = DncProtocol::ptXmodem; return;
    case 2: DNCProtocol.protocolType = DncProtocol::ptXmodemCRC; return;
    case 3: DNCProtocol.protocolType = DncProtocol::ptXmodem1K; return;
    case 0: {
      DNCProtocol.protocolType = DncProtocol::ptAscii;
      const AsciiDelays d = AsciiDelaysFor(m.delay, m.cDelay, m.dripFeed);
      DNCProtocol.asciiLineDelay = d.line;
      DNCProtocol.asciiCharDelay = d.character;
      return;
    }
    default: return;
  }
}

}  // namespace dnc
