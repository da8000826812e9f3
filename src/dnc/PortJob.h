#pragma once
// Work that runs on a serial port's I/O thread: a file transfer whose timing
// must follow the wire (the ASCII protocol's character and line delays are
// measured from the moment the port has drained). The thread calls the job
// between its reads and writes; a job never blocks. Qt-free.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace dnc {

// What a job may do with the port, from the I/O thread.
class PortJobContext {
 public:
  using Clock = std::chrono::steady_clock;
  virtual ~PortJobContext() = default;
  // Queues what fits of the bytes; returns how many were queued.
  virtual size_t QueueOutput(const uint8_t* data, size_t size) = 0;
  virtual size_t OutputRoom() = 0;
  // Bytes queued but not yet handed to the driver, plus those the driver
  // still holds.
  virtual size_t OutputPending() = 0;
  // Everything queued has left the port (the driver's queue and the
  // transmitter are empty where the driver can tell).
  virtual bool OutputDrained() = 0;
  // While set, DC1 and DC3 in the received data do not hold our output.
  virtual void SetTransparent(bool on) = 0;
  // Drops what is queued and what the driver has not sent: nothing of it
  // goes to the line.
  virtual void DiscardOutput() = 0;
};

class PortJob {
 public:
  using Clock = std::chrono::steady_clock;
  virtual ~PortJob() = default;

  // Once, before anything else.
  virtual void Start(PortJobContext& port, Clock::time_point now) = 0;
  // True while the job takes the received bytes itself (they then do not
  // go to the port's input buffer; triggers still see them). Such a job gets
  // what waits in the input buffer first, right after Start.
  virtual bool TakesInput() const = 0;
  virtual void Received(PortJobContext& port, const uint8_t* data, size_t size, Clock::time_point now) = 0;
  // Does what is due; returns when it wants to be called again (nullopt:
  // after the next read, write or wake-up of the thread).
  virtual std::optional<Clock::time_point> Step(PortJobContext& port, Clock::time_point now) = 0;
  // The job has ended and reported its finish.
  virtual bool Done() const = 0;
  enum class AbortReason { Cancel, DeviceLost };
  // Ends the job at once; it reports its finish with the matching error.
  // Not called once Done() is true.
  virtual void Abort(PortJobContext& port, AbortReason why) = 0;
};

}  // namespace dnc
