#pragma once
// One opened serial device as the port's I/O thread drives it: a pollable file
// descriptor for the data, plus the line's control operations. The real device
// is a tty on termios (TtyDevice); tests put a fake device with scripted modem
// lines and error counters under the port. Qt-free.
//
// Read, Write, DriverOutQueue, TransmitterEmpty, ModemLines and Counters are
// called from the I/O thread; SetRts, DiscardInput and DiscardOutput may be
// called from any thread.

#include <cstddef>
#include <cstdint>
#include <string>

namespace dnc {

// Modem line bits (the values of the TIOCM_* constants).
enum ModemLine : unsigned {
  kLineDtr = 0x002,
  kLineRts = 0x004,
  kLineCts = 0x020,
  kLineCd = 0x040,
  kLineRi = 0x080,
  kLineDsr = 0x100,
};

// Running totals of the receive errors the driver has counted.
struct LineCounters {
  uint32_t frame = 0, overrun = 0, parity = 0, brk = 0, bufOverrun = 0;
};

// Line settings taken at each opening.
struct LineSettings {
  int32_t baud = 9600;
  int32_t dataBits = 8;  // 5-8
  int32_t stopBits = 1;  // 1 or 2
  int32_t parity = 0;    // 0 none, 1 odd, 2 even
  bool hardwareFlow = false;  // the driver sends only while CTS is on and drops RTS while its input is full
};

class SerialDevice {
 public:
  virtual ~SerialDevice() = default;

  // The device as it was named at the opening, and its resolved path.
  virtual const std::string& Name() const = 0;
  virtual const std::string& ResolvedPath() const = 0;

  // Non-blocking descriptor: POLLIN when data waits, POLLOUT when the driver
  // takes more, POLLHUP/POLLERR when the device is gone.
  virtual int Fd() const = 0;
  // As read(2)/write(2): bytes moved, 0 for end of data (device gone on a
  // tty), -1 with errno (EAGAIN: nothing now).
  virtual long Read(uint8_t* buffer, size_t size) = 0;
  virtual long Write(const uint8_t* data, size_t size) = 0;

  // Bytes the driver still has to send (0 where the driver cannot tell, as
  // on a pty).
  virtual int DriverOutQueue() = 0;
  // The transmitter has sent its last bit (true where the driver cannot tell).
  virtual bool TransmitterEmpty() = 0;

  // A device without modem lines (a pty) reports false; its CTS and DSR
  // then count as on and SetRts does nothing.
  virtual bool HasModemLines() const = 0;
  virtual unsigned ModemLines() = 0;
  virtual void SetRts(bool on) = 0;

  // False when the driver keeps no counters.
  virtual bool Counters(LineCounters& out) = 0;

  virtual void DiscardInput() = 0;
  virtual void DiscardOutput() = 0;
};

}  // namespace dnc
