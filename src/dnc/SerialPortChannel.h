#pragma once
// A serial port as the byte channel a file-transfer protocol engine runs
// over (from a thread of its own): reads wait on the port's input buffer,
// writes on room in its output queue, drain on the port having sent
// everything. Transparent mode switches the port's XON/XOFF watching off.
// Qt-free.

#include "dnc/ByteChannel.h"

namespace dnc {

class SerialPort;

class SerialPortChannel : public ByteChannel {
 public:
  explicit SerialPortChannel(SerialPort& port) : port_(port) {}

  ReadResult read(std::uint8_t* buffer, std::size_t size, Clock::time_point deadline) override;
  bool write(const std::uint8_t* data, std::size_t size, Clock::time_point deadline) override;
  bool drain(Clock::time_point deadline) override;
  std::uint64_t outputMark() override;
  bool outputSent(std::uint64_t mark) override;
  void discardInput() override;
  void discardOutput() override;
  void wake() override;
  void setTransparent(bool on) override;
  std::string lostReason() const override;

 private:
  SerialPort& port_;
};

}  // namespace dnc
