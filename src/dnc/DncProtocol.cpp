#include "dnc/DncProtocol.h"

#include "dnc/SerialPort.h"

namespace dnc {

AsciiSettings DncProtocol::Ascii() const {
  AsciiSettings s;
  s.lineDelayMs = asciiLineDelay;
  s.charDelayMs = asciiCharDelay;
  s.eolChar = asciiEolChar;
  s.statusInterval = statusInterval;
  s.eofTimeout = asciiEofTimeout;
  return s;
}

bool DncProtocol::StartTransmit() {
  if (protocolType != ptAscii) return false;
  return port_.StartJob(std::make_unique<AsciiSendJob>(fileMask, Ascii(), events_));
}

bool DncProtocol::StartReceive() {
  if (protocolType != ptAscii) return false;
  return port_.StartJob(std::make_unique<AsciiReceiveJob>(fileMask, Ascii(), events_));
}

void DncProtocol::CancelProtocol() { port_.CancelJob(); }

bool DncProtocol::InProgress() const { return port_.JobRunning(); }

}  // namespace dnc
