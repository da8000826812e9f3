/*
 * Sends a text in memory or an open file on the port's I/O thread, in writes with pauses between
 * them. SendPlan cuts the bytes into writes at the end-of-block byte; SendLoopJob carries them out
 * in Step as a small state machine, which after Start picks a write, waits for the port to drain,
 * pauses, and then queues the bytes. A file is read piece by piece, when the plan lacks bytes for
 * its next write. Both Step and Abort end the job through Finish.
 */
#include "dnc/SendLoop.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dnc {

namespace {
constexpr auto kDrainPoll = std::chrono::milliseconds(1);
}

SendPacing SendPacing::For(int delay, int cDelay, bool dripFeed) {
  SendPacing p;
  // The 1 ms of drip feed causes no pause in SendPlan::Next, which pauses between blocks from 2 ms
  // on; it does limit each write to one block.
  p.lineDelayMs = delay == 0 && dripFeed ? 1 : std::max(0, delay);
  p.charDelayMs = std::max(0, cDelay);
  return p;
}

SendPlan::SendPlan(const uint8_t* data, size_t size, uint8_t eob, SendPacing pacing)
    : data_(data), size_(size), eob_(eob), pacing_(pacing) {}

// Positions are kept as offsets, so the buffer may have moved, but the bytes already planned must
// still be at the same place in it.
void SendPlan::Extend(const uint8_t* data, size_t size, bool final) {
  data_ = data;
  size_ = size;
  final_ = final;
}

// With a character delay each write is one byte. Otherwise the first write is one block and later
// ones one block with a line delay, up to five without. Without delays "A\nB\nC", ended by "\n",
// gives the bytes 0-2, then 2-4, then the rest 4-5 with no block counted.
bool SendPlan::Next(SendWrite& w) {
  if (pos_ >= size_) return false;
  w = SendWrite{};
  w.begin = pos_;
  if (pacing_.charDelayMs > 0) {
    const bool end = data_[pos_] == eob_;
    w.end = pos_ + 1;
    w.pauseMs = pacing_.charDelayMs + (end ? pacing_.lineDelayMs : 0);
    w.blocks = end ? 1 : 0;
  } else {
    const int wanted = first_ ? 1 : (pacing_.lineDelayMs != 0 ? 1 : 5);
    size_t end = pos_;
    for (size_t p = pos_; p < size_ && w.blocks < wanted; ++p) {
      const void* hit = std::memchr(data_ + p, eob_, size_ - p);
      if (!hit) break;
      p = static_cast<size_t>(static_cast<const uint8_t*>(hit) - data_);
      end = p + 1;
      ++w.blocks;
    }
    // Nothing has advanced yet, so the same call can be repeated after Extend. Without this test
    // the cuts would depend on how much of the file had been read.
    if (!final_ && w.blocks < wanted) return false;  // the rest of the write is still to come
    w.end = w.blocks ? end : size_;  // no end of block left: the rest at once
    w.pauseMs = !first_ && w.blocks && pacing_.lineDelayMs >= 2 ? pacing_.lineDelayMs : 0;
  }
  first_ = false;
  pos_ = w.end;
  return true;
}

std::vector<SendWrite> SendPlan::All(const std::string& data, uint8_t eob, SendPacing pacing) {
  std::vector<SendWrite> out;
  SendPlan plan(reinterpret_cast<const uint8_t*>(data.data()), data.size(), eob, pacing);
  SendWrite w;
  while (plan.Next(w)) out.push_back(w);
  return out;
}

int OpenSendFile(const std::string& path, int64_t& size) {
  size = 0;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0) {
    if (fd >= 0) ::close(fd);
    return -1;
  }
  size = static_cast<int64_t>(st.st_size);
  return fd;
}

SendLoopJob::SendLoopJob(std::shared_ptr<const std::string> data, uint8_t eob, SendPacing pacing,
                         SendLoopEvents* events)
    : data_(std::move(data)),
      plan_(reinterpret_cast<const uint8_t*>(data_->data()), data_->size(), eob, pacing),
      events_(events) {}

SendLoopJob::SendLoopJob(int fd, int64_t size, uint8_t eob, SendPacing pacing, SendLoopEvents* events)
    : fd_(fd), plan_(nullptr, 0, eob, pacing), events_(events) {
  // Room for the whole file at once: the planned bytes never move.
  read_.reserve(static_cast<size_t>(std::max<int64_t>(0, size)));
  plan_.Extend(Bytes(), 0, false);
}

SendLoopJob::~SendLoopJob() {
  if (fd_ >= 0) ::close(fd_);
}

const uint8_t* SendLoopJob::Bytes() const {
  return reinterpret_cast<const uint8_t*>(data_ ? data_->data() : read_.data());
}

bool SendLoopJob::ReadMore() {
  // Into the room reserved for the file; past it (the file grew) a piece at a
  // time, which also finds the end of the file.
  const size_t old = read_.size();
  const size_t room = read_.capacity() - old;
  // Reading no bytes marks the data as final; a failed read returns false and leaves the plan
  // unchanged.
  ssize_t n;
  if (room > 0) {
    read_.resize(old + std::min(room, std::max<size_t>(readChunk, 1)));
    do {
      n = ::read(fd_, read_.data() + old, read_.size() - old);
    } while (n < 0 && errno == EINTR);
    read_.resize(old + static_cast<size_t>(std::max<ssize_t>(0, n)));
  } else {
    char piece[4096];
    do {
      n = ::read(fd_, piece, sizeof piece);
    } while (n < 0 && errno == EINTR);
    if (n > 0) read_.append(piece, static_cast<size_t>(n));
  }
  if (n < 0) return false;
  // The append may have moved the buffer, so the plan gets the pointer anew.
  plan_.Extend(Bytes(), read_.size(), n == 0);
  return true;
}

void SendLoopJob::Start(PortJobContext&, Clock::time_point now) {
  nextReport_ = now;
  state_ = State::Write;
}

int64_t SendLoopJob::Sent(PortJobContext& port) const {
  // With 500 bytes queued and 120 pending, 380 are sent. Pending bytes may include some queued
  // before this job, hence the floor of 0.
  return std::max<int64_t>(0, queued_ - static_cast<int64_t>(port.OutputPending()));
}

void SendLoopJob::Report(PortJobContext& port, Clock::time_point now, bool force) {
  if (!events_ || (!force && now < nextReport_)) return;
  events_->sendLoopProgress(Sent(port), blocks_);
  nextReport_ = now + progressInterval;
}

void SendLoopJob::Finish(bool stopped, int64_t sent) {
  // Keeps the finish report to one, however often the end is reached.
  if (done_) return;
  done_ = true;
  if (events_) events_->sendLoopFinished(stopped, sent);
}

std::optional<PortJob::Clock::time_point> SendLoopJob::Step(PortJobContext& port, Clock::time_point now) {
  if (done_) return std::nullopt;
  Report(port, now, false);
  while (true) {
    switch (state_) {
      case State::Write:
        if (!haveWrite_) {
          if (!plan_.Next(write_)) {
            // An unfinished plan only lacks bytes: ReadMore adds some and the loop asks the plan
            // again. A read error ends the job as stopped.
            if (plan_.Complete()) {
              state_ = State::Finishing;
            } else if (!ReadMore()) {
              Finish(true, Sent(port));
              return std::nullopt;
            }
            break;
          }
          // The write is only chosen here. Its bytes are queued on the next visit to Write, after
          // the drain and the pause, so pauseMs is silence in front of them.
          haveWrite_ = true;
          queuedInWrite_ = 0;
          state_ = State::WaitDrain;
          break;
        } else {
          const size_t size = write_.end - write_.begin;
          const auto* p = Bytes() + write_.begin;
          const size_t n = port.QueueOutput(p + queuedInWrite_, size - queuedInWrite_);
          // The queue may take only part; the count lets a later Step go on from there, and the
          // blocks are added once the whole write is queued.
          queuedInWrite_ += n;
          queued_ += static_cast<int64_t>(n);
          if (queuedInWrite_ < size) return nextReport_;  // the queue is full: its writes wake us
          blocks_ += write_.blocks;
          haveWrite_ = false;
          break;
        }
      case State::WaitDrain:
        if (!port.OutputDrained()) return now + kDrainPoll;
        // Counted from the moment the port has drained, so transmission time does not shorten the
        // pause.
        pauseUntil_ = now + std::chrono::milliseconds(write_.pauseMs);
        state_ = State::Pause;
        break;
      case State::Pause:
        if (now < pauseUntil_) return pauseUntil_;
        state_ = State::Write;
        break;
      case State::Finishing:
        if (!port.OutputDrained()) return now + kDrainPoll;
        Report(port, now, true);
        // The port has drained, so everything queued counts as sent.
        Finish(false, queued_);
        return std::nullopt;
    }
  }
}

void SendLoopJob::Abort(PortJobContext& port, AbortReason why) {
  // Stopped: the rest of the write in flight stays off the line, so the
  // count is what went out.
  const int64_t sent = Sent(port);
  if (why == AbortReason::Cancel) port.DiscardOutput();
  Finish(true, sent);
}

}  // namespace dnc
