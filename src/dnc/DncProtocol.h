#pragma once
// The file-transfer protocol bound to a serial port: the protocol type
// (ASCII or an Xmodem variant), the ASCII delays and end-of-line character,
// the file to send or receive into, start, cancel, and the status, error and
// finish events. The ASCII protocol runs as a job on the port's I/O thread;
// an Xmodem variant runs on a thread of its own over the port as a byte
// channel. Qt-free.

#include "dnc/AsciiProtocol.h"
#include "dnc/ProtocolEvents.h"
#include "dnc/Xmodem.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

namespace dnc {

class SerialPort;
class SerialPortChannel;
class XmodemSession;

class DncProtocol {
 public:
  enum ProtocolType { ptAscii = 0, ptXmodem = 1, ptXmodemCRC = 2, ptXmodem1K = 3 };

  explicit DncProtocol(SerialPort& port);
  ~DncProtocol();  // cancels a running transfer
  DncProtocol(const DncProtocol&) = delete;
  DncProtocol& operator=(const DncProtocol&) = delete;

  ProtocolType protocolType = ptAscii;
  uint16_t asciiLineDelay = 0;  // ms after each end-of-line character
  uint16_t asciiCharDelay = 0;  // ms after each character
  uint8_t asciiEolChar = '\r';
  std::string fileMask = "*.*";  // the file to send, or to receive into
  // Counts reach the panel at this pace: its times and rate, which tick every
  // second, show the count of that second.
  std::chrono::milliseconds statusInterval{500};
  std::chrono::milliseconds asciiEofTimeout{9890};
  // Waits and retries of the Xmodem variants (their status interval is
  // statusInterval above).
  XmodemSettings xmodem;

  // Events arrive on the thread the transfer runs on (the Qt bridge queues
  // them to the GUI thread).
  void SetEvents(ProtocolEvents* events) { events_ = events; }

  // Start sending fileMask / receiving into it; false when the port is not
  // open, a transfer runs, or the type is not one of the four.
  bool StartTransmit();
  bool StartReceive();
  // Ends the running transfer (finish with ecCancelRequested); nothing when
  // none runs.
  void CancelProtocol();
  // The machine's data have ended (its end-of-data characters came): an
  // ASCII receive ends once the line is quiet for a moment, not after the
  // whole end-of-file time-out. Nothing for the other transfers.
  void EndOfData();
  bool InProgress() const;

  // The protocol's message for an error code.
  static std::string ErrorMessage(int code);

 private:
  AsciiSettings Ascii() const;
  bool StartXmodem(bool send);
  void JoinWorker();

  SerialPort& port_;
  ProtocolEvents* events_ = nullptr;
  std::unique_ptr<SerialPortChannel> channel_;
  std::unique_ptr<XmodemSession> session_;
  std::shared_ptr<std::atomic<bool>> asciiEnded_;  // of the last ASCII receive
  std::thread worker_;
  std::atomic<bool> xmodemRunning_{false};
};

}  // namespace dnc
