/*
 * Puts one SerialPort behind the ByteChannel interface, mostly by plain forwarding; the port is
 * held by reference and must outlive the channel. Waits take an absolute deadline, and the wait's
 * outcome rather than a byte count decides the read status.
 */
#include "dnc/SerialPortChannel.h"

#include "dnc/SerialPort.h"

namespace dnc {

ByteChannel::ReadResult SerialPortChannel::read(std::uint8_t* buffer, std::size_t size,
                                                Clock::time_point deadline) {
  ReadResult r;
  switch (port_.WaitInput(deadline)) {
    case SerialPort::InputWait::Data:
      r.status = ReadStatus::Data;
      r.count = port_.GetBlock(buffer, size);
      break;
    case SerialPort::InputWait::Timeout: r.status = ReadStatus::Timeout; break;
    case SerialPort::InputWait::Woken: r.status = ReadStatus::Woken; break;
    case SerialPort::InputWait::Closed: r.status = ReadStatus::Lost; break;
  }
  return r;
}

bool SerialPortChannel::write(const std::uint8_t* data, std::size_t size, Clock::time_point deadline) {
  // PutSome may take only part of the data, so the loop moves past what it took and waits for
  // room. A failed wait returns false although earlier bytes were already handed to the port.
  while (size > 0) {
    const size_t n = port_.PutSome(data, size);
    data += n;
    size -= n;
    if (size > 0 && !port_.WaitOutputRoom(deadline)) return false;
  }
  return port_.IsOpen();
}

bool SerialPortChannel::drain(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  // A deadline already past becomes a wait of 0 ms, not a negative one.
  return port_.Drain(std::max(left, std::chrono::milliseconds(0)));
}

std::uint64_t SerialPortChannel::outputMark() { return port_.OutputMark(); }
bool SerialPortChannel::outputSent(std::uint64_t mark) { return port_.OutputSent(mark); }

void SerialPortChannel::discardInput() { port_.FlushInBuffer(); }
void SerialPortChannel::discardOutput() { port_.FlushOutBuffer(); }
void SerialPortChannel::wake() { port_.WakeReader(); }
void SerialPortChannel::setTransparent(bool on) { port_.SetTransparent(on); }

std::string SerialPortChannel::lostReason() const {
  std::string reason = port_.LostReason();
  return reason.empty() ? "the port is closed" : reason;
}

}  // namespace dnc
