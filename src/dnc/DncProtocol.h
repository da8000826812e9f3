#pragma once
// The file-transfer protocol bound to a serial port: the protocol type
// (ASCII or an Xmodem variant), the ASCII delays and end-of-line character,
// the file to send or receive into, start, cancel, and the status, error and
// finish events. The ASCII protocol runs as a job on the port's I/O thread.
// Qt-free.

#include "dnc/AsciiProtocol.h"
#include "dnc/ProtocolEvents.h"

#include <chrono>
#include <cstdint>
#include <string>

namespace dnc {

class SerialPort;

class DncProtocol {
 public:
  enum ProtocolType { ptAscii = 0, ptXmodem = 1, ptXmodemCRC = 2, ptXmodem1K = 3 };

  explicit DncProtocol(SerialPort& port) : port_(port) {}

  ProtocolType protocolType = ptAscii;
  uint16_t asciiLineDelay = 0;  // ms after each end-of-line character
  uint16_t asciiCharDelay = 0;  // ms after each character
  uint8_t asciiEolChar = '\r';
  std::string fileMask = "*.*";  // the file to send, or to receive into
  std::chrono::milliseconds statusInterval{1978};
  std::chrono::milliseconds asciiEofTimeout{9890};

  // Events arrive on the port's I/O thread (the Qt bridge queues them).
  void SetEvents(ProtocolEvents* events) { events_ = events; }

  // Start sending fileMask / receiving into it; false when the port is not
  // open, a transfer runs, or the protocol type has no engine here.
  bool StartTransmit();
  bool StartReceive();
  // Ends the running transfer (finish with ecCancelRequested); nothing when none runs.
  void CancelProtocol();
  bool InProgress() const;

 private:
  AsciiSettings Ascii() const;

  SerialPort& port_;
  ProtocolEvents* events_ = nullptr;
};

}  // namespace dnc
