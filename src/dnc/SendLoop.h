#pragma once
// The program's own send loop for machines with Xon/Xoff: the prepared send
// file goes out in writes that follow the machine's delays, each into an
// empty output queue so an XOFF from the machine stops the flow within one
// write. The plan says which bytes each write holds and how long to pause
// before it; the job runs the plan on the port's I/O thread, timing the
// pauses from the moment the previous write has left the port. Qt-free.

#include "dnc/PortJob.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace dnc {

// How the loop paces a machine: the line delay is `delay` ms, or 1 ms with
// drip feed when `delay` is 0; the character delay is `cDelay` ms.
struct SendPacing {
  int lineDelayMs = 0;
  int charDelayMs = 0;
  static SendPacing For(int delay, int cDelay, bool dripFeed);
};

// One write of the loop: bytes [begin, end) of the data, after a pause of
// `pauseMs` from the moment the previous write left the port; `blocks` is the
// number of end-of-block bytes in it.
struct SendWrite {
  size_t begin = 0, end = 0;
  int pauseMs = 0;
  int blocks = 0;
};

// Character mode (a character delay): one byte per write, the character delay
// before each, plus the line delay before an end-of-block byte. Block mode:
// the first write holds the first block, every later one the next five (one
// with a line delay or drip feed), a line delay of 2 ms or more before each;
// bytes after the last end of block go in one final write.
class SendPlan {
 public:
  SendPlan(const uint8_t* data, size_t size, uint8_t eob, SendPacing pacing);
  // The next write; false when the data are all planned, or while more data
  // are to come (see Extend) and the next write's bytes are not all there.
  bool Next(SendWrite& w);
  // The data are now `size` bytes at `data` (the planned ones unchanged);
  // unless `final`, more will follow. A plan is final from its construction.
  void Extend(const uint8_t* data, size_t size, bool final);
  // Every byte of final data is planned.
  bool Complete() const { return final_ && pos_ >= size_; }
  // The whole plan at once (tests, small data).
  static std::vector<SendWrite> All(const std::string& data, uint8_t eob, SendPacing pacing);

 private:
  const uint8_t* data_;
  size_t size_;
  uint8_t eob_;
  SendPacing pacing_;
  size_t pos_ = 0;
  bool first_ = true;
  bool final_ = true;
};

// What the loop reports, on the I/O thread.
class SendLoopEvents {
 public:
  virtual ~SendLoopEvents() = default;
  // At most every `progressInterval`: bytes that have left the port and the
  // end-of-block bytes among the bytes queued so far.
  virtual void sendLoopProgress(int64_t sent, int64_t blocks) = 0;
  // Once: the whole file has left the port (stopped false), or the loop was
  // stopped or lost its port (stopped true); `sent` is what left the port
  // (a stop drops what was still queued).
  virtual void sendLoopFinished(bool stopped, int64_t sent) = 0;
};

// Opens a send file for a SendLoopJob: its descriptor (-1 on failure) and size.
int OpenSendFile(const std::string& path, int64_t& size);

class SendLoopJob : public PortJob {
 public:
  SendLoopJob(std::shared_ptr<const std::string> data, uint8_t eob, SendPacing pacing, SendLoopEvents* events);
  // Sends the open file `fd` (of about `size` bytes), read on the I/O thread
  // a piece at a time as the writes need it; the job closes it. A failed
  // read ends the loop as stopped.
  SendLoopJob(int fd, int64_t size, uint8_t eob, SendPacing pacing, SendLoopEvents* events);
  ~SendLoopJob() override;
  SendLoopJob(const SendLoopJob&) = delete;
  SendLoopJob& operator=(const SendLoopJob&) = delete;

  std::chrono::milliseconds progressInterval{50};
  // Bytes of the file read at a time.
  size_t readChunk = 1 << 20;

  void Start(PortJobContext& port, Clock::time_point now) override;
  bool TakesInput() const override { return false; }
  void Received(PortJobContext&, const uint8_t*, size_t, Clock::time_point) override {}
  std::optional<Clock::time_point> Step(PortJobContext& port, Clock::time_point now) override;
  bool Done() const override { return done_; }
  void Abort(PortJobContext& port, AbortReason why) override;

 private:
  enum class State { WaitDrain, Pause, Write, Finishing };
  int64_t Sent(PortJobContext& port) const;
  void Report(PortJobContext& port, Clock::time_point now, bool force);
  void Finish(bool stopped, int64_t sent);
  const uint8_t* Bytes() const;
  bool ReadMore();

  std::shared_ptr<const std::string> data_;
  int fd_ = -1;
  std::string read_;
  SendPlan plan_;
  SendLoopEvents* events_;
  State state_ = State::Write;
  SendWrite write_{};
  bool haveWrite_ = false;
  size_t queuedInWrite_ = 0;
  int64_t queued_ = 0, blocks_ = 0;
  Clock::time_point pauseUntil_{}, nextReport_{};
  bool done_ = false;
};

}  // namespace dnc
