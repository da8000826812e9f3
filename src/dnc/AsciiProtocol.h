#pragma once
// The ASCII protocol as jobs on a serial port's I/O thread. Qt-free.
//
// Send: the file's bytes go out as they are. With a character delay, each
// byte waits until the one before has left the port and then that many
// milliseconds; with a line delay, the byte after each end-of-line character
// waits until the line has left the port and then the line delay (plus the
// character delay). Without delays the output queue is kept full. A psOK
// status goes out every status interval; once the last byte has drained the
// status is psEndFile and the finish code 0.
//
// Receive: every byte received goes into the file (DC1 and DC3 too: software
// flow is suspended while receiving) until the line has been silent for the
// end-of-file time-out, or, once told that the machine's data have ended,
// for the (short) end quiet; then the last status is psOK and the finish
// code 0.
//
// A cancel ends either with ecCancelRequested, a vanished device with
// ecPortLost; an unreadable file (send) gives ecFileRead, a file that cannot
// be written (receive) ecFileWrite. Every failure reports the error before
// the finish.

#include "dnc/PortJob.h"
#include "dnc/ProtocolEvents.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace dnc {

struct AsciiSettings {
  uint16_t lineDelayMs = 0;
  uint16_t charDelayMs = 0;
  uint8_t eolChar = '\r';
  std::chrono::milliseconds statusInterval{1978};  // 36 ticks of 1/18.2 s
  std::chrono::milliseconds eofTimeout{9890};      // 180 ticks
  // After the end of the data: what follows at once (a line end, a trailer)
  // still belongs to the file.
  std::chrono::milliseconds endQuiet{500};
};

class AsciiSendJob : public PortJob {
 public:
  AsciiSendJob(std::string path, const AsciiSettings& settings, ProtocolEvents* events);
  ~AsciiSendJob() override;

  void Start(PortJobContext& port, Clock::time_point now) override;
  bool TakesInput() const override { return false; }
  void Received(PortJobContext&, const uint8_t*, size_t, Clock::time_point) override {}
  std::optional<Clock::time_point> Step(PortJobContext& port, Clock::time_point now) override;
  bool Done() const override { return done_; }
  void Abort(PortJobContext& port, AbortReason why) override;

 private:
  enum class State { Feeding, WaitDrain, Pause, Finishing };
  bool Refill();
  int64_t Sent(PortJobContext& port);
  void Finish(int code, int status, int64_t bytes);

  std::string path_;
  AsciiSettings settings_;
  ProtocolEvents* events_;
  std::FILE* file_ = nullptr;
  std::vector<uint8_t> buffer_;
  size_t pos_ = 0, len_ = 0;
  bool eof_ = false;
  int64_t total_ = 0, queued_ = 0;
  State state_ = State::Feeding;
  std::chrono::milliseconds pause_{0};
  Clock::time_point pauseUntil_{}, nextStatus_{};
  bool done_ = false;
};

class AsciiReceiveJob : public PortJob {
 public:
  // `ended` (any thread sets it, then wakes the port's job): the data have
  // ended, the receive ends after the end quiet.
  AsciiReceiveJob(std::string path, const AsciiSettings& settings, ProtocolEvents* events,
                  std::shared_ptr<const std::atomic<bool>> ended = nullptr);
  ~AsciiReceiveJob() override;

  void Start(PortJobContext& port, Clock::time_point now) override;
  bool TakesInput() const override { return !done_; }
  void Received(PortJobContext& port, const uint8_t* data, size_t size, Clock::time_point now) override;
  std::optional<Clock::time_point> Step(PortJobContext& port, Clock::time_point now) override;
  bool Done() const override { return done_; }
  void Abort(PortJobContext& port, AbortReason why) override;

 private:
  void Finish(PortJobContext& port, int code);
  std::chrono::milliseconds Quiet() const;

  std::string path_;
  AsciiSettings settings_;
  ProtocolEvents* events_;
  std::shared_ptr<const std::atomic<bool>> ended_;
  std::FILE* file_ = nullptr;
  bool writeFailed_ = false;
  bool transparent_ = false;
  int64_t count_ = 0;
  Clock::time_point lastByte_{}, nextStatus_{};
  bool done_ = false;
};

}  // namespace dnc
