/*
 * Sends a file to a port and writes incoming port bytes to a file, both as raw bytes with no
 * framing or checksum. Each job is driven from outside: Start opens the file, then Step does what
 * it can without blocking and returns the time it next wants to run, or nullopt once finished.
 * Sending is a small state machine inside Step, while receiving collects bytes in Received and
 * lets Step decide when the line has gone quiet. Both jobs end through their own Finish, which
 * closes the file, sets done_ and reports status, then any error, then the finish event.
 */
#include "dnc/AsciiProtocol.h"

#include "dnc/Xmodem.h"

#include <algorithm>

namespace dnc {

namespace {

constexpr auto kDrainPoll = std::chrono::milliseconds(1);
constexpr size_t kReadSize = 65536;

int AbortCode(PortJob::AbortReason why) {
  return why == PortJob::AbortReason::Cancel ? ecCancelRequested : ecPortLost;
}

}  // namespace

// ---------------------------------------------------------------- send

AsciiSendJob::AsciiSendJob(std::string path, const AsciiSettings& settings, ProtocolEvents* events)
    : path_(std::move(path)), settings_(settings), events_(events) {}

AsciiSendJob::~AsciiSendJob() {
  if (file_) std::fclose(file_);
}

void AsciiSendJob::Start(PortJobContext&, Clock::time_point now) {
  file_ = std::fopen(path_.c_str(), "rb");
  if (!file_ || std::fseek(file_, 0, SEEK_END) != 0) {
    Finish(ecFileRead, psOK, 0);
    return;
  }
  total_ = std::ftell(file_);
  std::rewind(file_);
  buffer_.resize(kReadSize);
  nextStatus_ = now + settings_.statusInterval;
  if (events_) events_->protocolStatus(psOK, 0, total_);
}

// Returns true while buffer_ holds unsent bytes and reads the next block only when they are used
// up. A read error also yields zero bytes and sets eof_, so callers must check ferror before
// treating false as the end of the file.
bool AsciiSendJob::Refill() {
  if (pos_ < len_) return true;
  if (eof_) return false;
  len_ = std::fread(buffer_.data(), 1, buffer_.size(), file_);
  pos_ = 0;
  if (len_ == 0) eof_ = true;
  return len_ > 0;
}

// Bytes accepted by the queue minus those still pending there. With 1000 queued and 300 pending,
// 700 are reported; the clamp keeps the figure from going negative.
int64_t AsciiSendJob::Sent(PortJobContext& port) {
  return std::max<int64_t>(0, queued_ - static_cast<int64_t>(port.OutputPending()));
}

void AsciiSendJob::Finish(int code, int status, int64_t bytes) {
  if (file_) {
    std::fclose(file_);
    file_ = nullptr;
  }
  // Set before the events go out, so an Abort arriving from a handler finds the job already
  // finished and does not report twice.
  done_ = true;
  if (!events_) return;
  events_->protocolStatus(status, bytes, total_);
  if (code != 0) events_->protocolError(code);
  events_->protocolFinish(code);
}

std::optional<PortJob::Clock::time_point> AsciiSendJob::Step(PortJobContext& port, Clock::time_point now) {
  if (done_) return std::nullopt;
  if (now >= nextStatus_) {
    if (events_) events_->protocolStatus(psOK, Sent(port), total_);
    nextStatus_ = now + settings_.statusInterval;
  }
  const bool paced = settings_.charDelayMs > 0 || settings_.lineDelayMs > 0;
  while (true) {
    switch (state_) {
      case State::Feeding:
        if (!paced) {
          while (Refill()) {
            size_t n = port.QueueOutput(buffer_.data() + pos_, len_ - pos_);
            pos_ += n;
            queued_ += static_cast<int64_t>(n);
            if (pos_ < len_) return nextStatus_;  // the queue is full: the writes wake us
          }
          if (std::ferror(file_)) {
            Finish(ecFileRead, psOK, Sent(port));
            return std::nullopt;
          }
          state_ = State::Finishing;
          break;
        }
        // One byte (character delay) or up to the end of the line (line delay).
        while (true) {
          if (!Refill()) {
            if (std::ferror(file_)) {
              Finish(ecFileRead, psOK, Sent(port));
              return std::nullopt;
            }
            state_ = State::Finishing;
            break;
          }
          const uint8_t b = buffer_[pos_];
          // A refused byte is not counted and pos_ stays put, so the next Step offers the same
          // byte again.
          if (port.QueueOutput(&b, 1) == 0) return nextStatus_;
          ++pos_;
          ++queued_;
          const bool eol = b == settings_.eolChar;
          if (settings_.charDelayMs > 0 || (eol && settings_.lineDelayMs > 0)) {
            // The delays add up at a line end: with 5 ms per character and 100 ms per line, the
            // eolChar byte is followed by 105 ms and other bytes by 5 ms.
            pause_ = std::chrono::milliseconds(settings_.charDelayMs + (eol ? settings_.lineDelayMs : 0));
            state_ = State::WaitDrain;
            break;
          }
        }
        break;
      case State::WaitDrain:
        if (!port.OutputDrained()) return std::min(nextStatus_, now + kDrainPoll);
        // The pause is timed from the Step that sees the output drained, not from queueing, so
        // transmission time does not eat into the delay.
        pauseUntil_ = now + pause_;
        state_ = State::Pause;
        break;
      case State::Pause:
        if (now < pauseUntil_) return std::min(nextStatus_, pauseUntil_);
        state_ = State::Feeding;
        break;
      case State::Finishing:
        if (!port.OutputDrained()) return std::min(nextStatus_, now + kDrainPoll);
        Finish(0, psEndFile, total_);
        return std::nullopt;
    }
  }
}

void AsciiSendJob::Abort(PortJobContext& port, AbortReason why) {
  if (!done_) Finish(AbortCode(why), psOK, Sent(port));
}

// ---------------------------------------------------------------- receive

AsciiReceiveJob::AsciiReceiveJob(std::string path, const AsciiSettings& settings, ProtocolEvents* events,
                                 std::shared_ptr<const std::atomic<bool>> ended)
    : path_(std::move(path)), settings_(settings), events_(events), ended_(std::move(ended)) {}

// The silence that ends a reception. Once the shared ended_ flag is set the shorter limit applies:
// with eofTimeout 20 s and endQuiet 2 s, it drops from 20 s to 2 s.
std::chrono::milliseconds AsciiReceiveJob::Quiet() const {
  return ended_ && ended_->load() ? std::min(settings_.endQuiet, settings_.eofTimeout) : settings_.eofTimeout;
}

AsciiReceiveJob::~AsciiReceiveJob() {
  if (file_) std::fclose(file_);
}

void AsciiReceiveJob::Start(PortJobContext& port, Clock::time_point now) {
  file_ = std::fopen(path_.c_str(), "wb");
  if (!file_) {
    done_ = true;
    if (events_) {
      events_->protocolStatus(psOK, 0, 0);
      events_->protocolError(ecFileWrite);
      events_->protocolFinish(ecFileWrite);
    }
    return;
  }
  port.SetTransparent(true);
  transparent_ = true;
  // Silence is counted from here until data arrives, so a reception that gets nothing still ends
  // normally, leaving an empty file.
  lastByte_ = now;
  nextStatus_ = now + settings_.statusInterval;
  if (events_) events_->protocolStatus(psOK, 0, 0);
}

void AsciiReceiveJob::Received(PortJobContext&, const uint8_t* data, size_t size, Clock::time_point now) {
  if (done_ || !file_) return;
  // A short write is only noted here; the next Step ends the job with ecFileWrite.
  if (std::fwrite(data, 1, size, file_) != size) writeFailed_ = true;
  count_ += static_cast<int64_t>(size);
  lastByte_ = now;
}

std::optional<PortJob::Clock::time_point> AsciiReceiveJob::Step(PortJobContext& port, Clock::time_point now) {
  if (done_) return std::nullopt;
  if (writeFailed_) {
    Finish(port, ecFileWrite);
    return std::nullopt;
  }
  // Recomputed on each Step because ended_ can change during the transfer.
  const auto quiet = Quiet();
  if (now - lastByte_ >= quiet) {
    Finish(port, 0);
    return std::nullopt;
  }
  if (now >= nextStatus_) {
    if (events_) events_->protocolStatus(psOK, count_, 0);
    nextStatus_ = now + settings_.statusInterval;
  }
  return std::min(nextStatus_, lastByte_ + quiet);
}

void AsciiReceiveJob::Finish(PortJobContext& port, int code) {
  if (file_) {
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    // Closing flushes buffered data, so a failure there turns success into ecFileWrite. A code
    // that is already nonzero, such as a cancel, is kept.
    if (code == 0 && (!closed || writeFailed_)) code = ecFileWrite;
  }
  if (transparent_) port.SetTransparent(false);
  transparent_ = false;
  done_ = true;
  if (!events_) return;
  events_->protocolStatus(psOK, count_, 0);
  if (code != 0) events_->protocolError(code);
  events_->protocolFinish(code);
}

void AsciiReceiveJob::Abort(PortJobContext& port, AbortReason why) {
  if (!done_) Finish(port, AbortCode(why));
}

}  // namespace dnc
