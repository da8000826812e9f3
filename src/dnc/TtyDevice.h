#pragma once
// A serial device on termios: opened non-blocking without becoming the
// controlling terminal, raw, CLOCAL, any speed through termios2/BOTHER, the
// data bits, stop bits and parity asked for, RTS/CTS by CRTSCTS. The driver's
// own software flow control stays off (IXON would hide DC1/DC3 from the reader
// and IXOFF would send them unasked): the port watches XON/XOFF itself. Locked
// with flock and a lock file for as long as it is open. Qt-free.

#include "dnc/PortError.h"
#include "dnc/SerialDevice.h"

#include <memory>
#include <string>

namespace dnc {

class PortLock;

class TtyDevice : public SerialDevice {
 public:
  // Opens `path` with `line`; null with `error` filled when it cannot. A device
  // this program has open already gives AlreadyOpen.
  static std::unique_ptr<TtyDevice> Open(const std::string& path, const LineSettings& line,
                                         const std::string& lockDir, PortOpenError* error);
  ~TtyDevice() override;

  const std::string& Name() const override { return name_; }
  const std::string& ResolvedPath() const override { return resolved_; }
  int Fd() const override { return fd_; }
  long Read(uint8_t* buffer, size_t size) override;
  long Write(const uint8_t* data, size_t size) override;
  int DriverOutQueue() override;
  bool TransmitterEmpty() override;
  bool HasModemLines() const override { return modemLines_; }
  unsigned ModemLines() override;
  void SetRts(bool on) override;
  bool Counters(LineCounters& out) override;
  void DiscardInput() override;
  void DiscardOutput() override;

  // The setting checks an opening makes before it touches the device: a
  // speed of 0 (hang-up) or below, data bits outside 5-8, stop bits other than
  // 1 and 2, parity outside 0-2 give the refused value ("Speed 0").
  static std::string RefusedSetting(const LineSettings& line);

 private:
  TtyDevice() = default;

  std::string name_, resolved_;
  int fd_ = -1;
  bool modemLines_ = false;
  bool lsrKnown_ = true;
  bool ptySlave_ = false;
  bool registered_ = false;
  std::unique_ptr<PortLock> lock_;
};

// The device exists and is a present serial device, also while another
// program holds it: a node that opens (or refuses us as busy or for lack of
// rights) and is a tty, except a /dev/ttyS node without a UART behind it
// (open fails with EIO, or the driver reports an unknown UART type).
bool IsDevicePresent(const std::string& path);

}  // namespace dnc
