/*
 * Runs a serial device on a dedicated I/O thread. Callers put bytes into out_ and take them from
 * in_ under the mutex m_, then signal an eventfd so that the thread's poll returns and it looks at
 * the shared state again. Each pass of the thread takes up commands, steps the job, polls, reads,
 * writes, and then checks lines and lights. Waiters sleep on cv_, which the thread notifies after
 * it has changed something. Sink events and job callbacks run with m_ released, because both may
 * call methods that lock it.
 */
#include "dnc/SerialPort.h"

#include "dnc/TtyDevice.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <poll.h>
#include <pthread.h>
#include <time.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <vector>

namespace dnc {

namespace {

constexpr uint8_t kXon = 0x11, kXoff = 0x13;
constexpr auto kLightTime = std::chrono::milliseconds(60);
constexpr auto kLineCheckInterval = std::chrono::milliseconds(100);
// A device without a line speed of its own (a pty) takes writes of this size.
constexpr size_t kPtyChunk = 256;

PortEvent Ev(PortEvent::Kind kind, int value = 0) {
  PortEvent e;
  e.kind = kind;
  e.value = value;
  return e;
}

// Rounds up, so that poll does not return just before the time and spin: 1500 us gives (1500 +
// 999) / 1000 = 2 ms. A time already past gives 0. The cap of 60000 ms merely causes one extra
// pass of the loop, which then computes the rest.
int MsUntil(PortJob::Clock::time_point t, PortJob::Clock::time_point now) {
  if (t <= now) return 0;
  auto us = std::chrono::duration_cast<std::chrono::microseconds>(t - now).count();
  return static_cast<int>(std::min<long long>((us + 999) / 1000, 60000));
}

}  // namespace

// The job's view of the port; every call comes from the I/O thread.
class SerialPort::Context : public PortJobContext {
 public:
  explicit Context(SerialPort& p) : p_(p) {}
  // Takes what fits and returns that count, so the job must keep the remainder. No wake is needed:
  // the I/O thread itself makes this call and looks at out_ again before its next poll.
  size_t QueueOutput(const uint8_t* data, size_t size) override {
    std::lock_guard<std::mutex> g(p_.m_);
    // The comparison comes before the subtraction because both sizes are unsigned: a queue above
    // its cap would otherwise wrap to a huge room.
    size_t n = std::min(size, p_.outCap_ > p_.out_.size() ? p_.outCap_ - p_.out_.size() : 0);
    p_.out_.insert(p_.out_.end(), data, data + n);
    p_.queuedEnd_ += n;
    return n;
  }
  size_t OutputRoom() override {
    std::lock_guard<std::mutex> g(p_.m_);
    return p_.outCap_ > p_.out_.size() ? p_.outCap_ - p_.out_.size() : 0;
  }
  size_t OutputPending() override {
    std::lock_guard<std::mutex> g(p_.m_);
    return p_.out_.size() + (p_.device_ ? static_cast<size_t>(p_.device_->DriverOutQueue()) : 0);
  }
  bool OutputDrained() override {
    std::lock_guard<std::mutex> g(p_.m_);
    return p_.DrainedLocked();
  }
  void SetTransparent(bool on) override { p_.SetTransparent(on); }
  void DiscardOutput() override { p_.FlushOutBuffer(); }

 private:
  SerialPort& p_;
};

// Non-blocking, so the loops that empty the counter end with EAGAIN instead of hanging once it is
// zero.
SerialPort::SerialPort() { wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC); }

SerialPort::~SerialPort() {
  // Joins the thread first; the thread polls wakeFd_, so the descriptor has to outlive it.
  Close();
  if (wakeFd_ >= 0) close(wakeFd_);
}

bool SerialPort::Open(const std::string& path, const LineSettings& line, PortOpenError* error) {
  // The old device is released before the new one is opened, which matters when both are the same
  // path. The Close in the other Open then finds nothing to do.
  Close();
  PortOpenError scratch;
  auto device = TtyDevice::Open(path, line, lockDir, error ? error : &scratch);
  if (!device) return false;
  return Open(std::move(device), line);
}

// Takes ownership of the device. An open port is closed even when `device` is null. No I/O thread
// exists between Close and the thread's start below, so the whole state can be reset here.
bool SerialPort::Open(std::unique_ptr<SerialDevice> device, const LineSettings& line) {
  Close();
  if (!device) return false;
  {
    std::lock_guard<std::mutex> g(m_);
    device_ = std::move(device);
    line_ = line;
    stop_ = false;
    held_ = false;
    transparent_ = 0;
    out_.clear();
    in_.clear();
    // Byte numbers start again at 0 with each opening, so a mark from an earlier opening means
    // nothing in this one.
    queuedEnd_ = sentEnd_ = dropFrom_ = dropTo_ = 0;
    // A configured size of 0 becomes 1; with a cap of 0 no byte could ever be queued.
    outCap_ = std::max<size_t>(outSize, 1);
    inCap_ = std::max<size_t>(inSize, 1);
    triggers_.Clear();
    // The present lines and counters become the baseline, so later checks report just what changes
    // after the opening.
    modemLines_ = device_->ModemLines();
    haveCounters_ = device_->Counters(counters_);
    lastFlow_ = FlowStateLocked();
    job_.reset();
    newJob_.reset();
    lostReason_.clear();
    cancelJob_ = false;
    jobRunning_ = false;
    readerWoken_ = false;
  }
  availPending_ = false;
  lights_ = (modemLines_ & kLineDsr) ? static_cast<unsigned>(kLightDsr) : 0u;
  // Raised before the thread starts and after the previous one was joined, so an event from either
  // thread carries the number of its own opening.
  ++generation_;
  uint64_t drop;
  // Uses up wakes left from the previous opening.
  while (read(wakeFd_, &drop, sizeof drop) > 0) {
  }
  thread_ = std::thread(&SerialPort::Run, this);
  return true;
}

void SerialPort::Close() {
  // Tests the thread, not device_: after a device loss the port already reads as closed, but the
  // ended thread must still be joined. For the same reason this must not be called on the I/O
  // thread, which would be joining itself.
  if (!thread_.joinable()) return;
  if (JobRunning()) CancelJob();
  // Queued output goes out first: bounded by its time on the line plus a margin.
  const auto bound = std::chrono::duration_cast<std::chrono::milliseconds>(
                         CharTime() * static_cast<long>(OutBuffUsed())) +
                     std::chrono::milliseconds(500);
  // At 9600 baud with 8 data bits, no parity and 1 stop bit a character takes 1041 us, so 4096
  // waiting bytes give 4263 ms plus the 500 ms margin. Output held by flow control is given up
  // when that time is over.
  Drain(bound);
  StopThread();
}

void SerialPort::StopThread() {
  {
    std::lock_guard<std::mutex> g(m_);
    stop_ = true;
  }
  Wake();
  thread_.join();
  // The thread has ended, but other threads may still wait on cv_. They are notified once device_
  // is null, which is how they learn of the closing.
  std::lock_guard<std::mutex> g(m_);
  device_.reset();
  // Records the unsent bytes as dropped, so OutputSent does not later count them as sent.
  DropOutputLocked();
  in_.clear();
  triggers_.Clear();
  job_.reset();
  newJob_.reset();
  jobRunning_ = false;
  held_ = false;
  cv_.notify_all();
}

bool SerialPort::IsOpen() const {
  std::lock_guard<std::mutex> g(m_);
  return device_ != nullptr;
}

std::string SerialPort::DeviceName() const {
  std::lock_guard<std::mutex> g(m_);
  return device_ ? device_->Name() : std::string();
}

void SerialPort::Wake() {
  uint64_t one = 1;
  if (write(wakeFd_, &one, sizeof one) < 0) {
    // the counter is already set: the thread wakes anyway
  }
}

// Calls the sink directly in the calling thread. Callers release m_ first, since a sink that calls
// back into the port would otherwise deadlock on it.
void SerialPort::Post(PortEvent e) {
  e.generation = generation_.load();
  if (PortEventSink* sink = sink_.load()) sink->PortEventArrived(e);
}

// ---------------------------------------------------------------- flow

void SerialPort::SetSoftwareFlow(bool on) {
  {
    std::lock_guard<std::mutex> g(m_);
    swFlow_ = on;
    // An XON is no longer looked for once flow control is off, so a hold left standing would never
    // end.
    if (!on) held_ = false;
  }
  Wake();
}

bool SerialPort::SoftwareFlow() const {
  std::lock_guard<std::mutex> g(m_);
  return swFlow_;
}

void SerialPort::SetTransparent(bool on) {
  {
    std::lock_guard<std::mutex> g(m_);
    // Counts nested requests: on, on, off leaves 1 and the mode still on. The floor of 0 keeps a
    // surplus off from cancelling a later on.
    transparent_ = std::max(0, transparent_ + (on ? 1 : -1));
    // XON is plain data in this mode and could not release an earlier hold, so the hold is ended
    // here.
    if (transparent_ > 0) held_ = false;
  }
  Wake();
}

FlowControlState SerialPort::FlowState() const {
  std::lock_guard<std::mutex> g(m_);
  return FlowStateLocked();
}

// Needs m_ held. An XOFF hold is reported ahead of a CTS hold. CTS off counts as a hold only when
// bytes wait in out_ or in the driver, so an idle port with CTS off still gives fcOn. driverQueue_
// is the value taken at the start of the thread's current pass.
FlowControlState SerialPort::FlowStateLocked() const {
  if (!swFlow_ && !line_.hardwareFlow) return FlowControlState::fcOff;
  if (held_) return FlowControlState::fcXOutHold;
  if (line_.hardwareFlow && !(modemLines_ & kLineCts) && (!out_.empty() || driverQueue_ > 0))
    return FlowControlState::fcCtsHold;
  return FlowControlState::fcOn;
}

// ---------------------------------------------------------------- output

bool SerialPort::PutBlock(const void* data, size_t size) {
  {
    std::lock_guard<std::mutex> g(m_);
    // All or nothing: with a cap of 4096 and 4090 bytes queued, 6 more fit and 7 are refused
    // whole. A block larger than the cap is refused even when the queue is empty.
    if (!device_ || out_.size() + size > outCap_) return false;
    auto p = static_cast<const uint8_t*>(data);
    out_.insert(out_.end(), p, p + size);
    queuedEnd_ += size;
  }
  Wake();
  return true;
}

size_t SerialPort::PutSome(const void* data, size_t size) {
  size_t n;
  {
    std::lock_guard<std::mutex> g(m_);
    if (!device_) return 0;
    n = std::min(size, outCap_ > out_.size() ? outCap_ - out_.size() : 0);
    auto p = static_cast<const uint8_t*>(data);
    out_.insert(out_.end(), p, p + n);
    queuedEnd_ += n;
  }
  if (n) Wake();
  return n;
}

bool SerialPort::WaitOutputRoom(Clock::time_point deadline) {
  std::unique_lock<std::mutex> lock(m_);
  // The wait also ends when the device goes; the final test, still under the lock, turns that case
  // into false.
  return cv_.wait_until(lock, deadline, [this] { return !device_ || out_.size() < outCap_; }) && device_;
}

bool SerialPort::PutChar(uint8_t c) { return PutBlock(&c, 1); }
bool SerialPort::PutString(std::string_view s) { return PutBlock(s.data(), s.size()); }

size_t SerialPort::OutBuffUsed() const {
  std::lock_guard<std::mutex> g(m_);
  if (!device_) return 0;
  return out_.size() + static_cast<size_t>(device_->DriverOutQueue());
}

size_t SerialPort::OutBuffFree() const {
  std::lock_guard<std::mutex> g(m_);
  if (!device_) return 0;
  return outCap_ > out_.size() ? outCap_ - out_.size() : 0;
}

void SerialPort::FlushOutBuffer() {
  std::lock_guard<std::mutex> g(m_);
  DropOutputLocked();
  // Tells a write in flight, made from a copy outside the lock, that its bytes are no longer at
  // the front of out_. See the epoch test in Run.
  ++outEpoch_;
  if (device_) device_->DiscardOutput();
  cv_.notify_all();
}

// Needs m_ held. With queuedEnd_ at 100 and 30 bytes unsent, the dropped range is [70, 100). An
// empty queue leaves the range of the previous drop in place.
void SerialPort::DropOutputLocked() {
  if (out_.empty()) return;
  dropFrom_ = queuedEnd_ - out_.size();
  dropTo_ = queuedEnd_;
  out_.clear();
}

uint64_t SerialPort::OutputMark() const {
  std::lock_guard<std::mutex> g(m_);
  return queuedEnd_;
}

bool SerialPort::OutputSent(uint64_t mark) const {
  std::lock_guard<std::mutex> g(m_);
  if (mark == 0) return true;
  // The byte before the mark: taken by the device, and not one of those
  // dropped since.
  const uint64_t last = mark - 1;
  // Both tests are needed: after a drop, newer bytes push sentEnd_ past the dropped numbers. With
  // [70, 100) dropped and sentEnd_ later at 120, mark 100 looks at byte 99 and stays false.
  return sentEnd_ > last && !(last >= dropFrom_ && last < dropTo_);
}

// Needs m_ held. Bytes pass through out_, the driver's queue and the transmitter, and all three
// must be empty. A closed port counts as drained here; Drain itself returns false for it.
bool SerialPort::DrainedLocked() {
  if (!out_.empty()) return false;
  if (!device_) return true;
  return device_->DriverOutQueue() == 0 && device_->TransmitterEmpty();
}

bool SerialPort::Drain(std::chrono::milliseconds limit) {
  const auto deadline = Clock::now() + limit;
  std::unique_lock<std::mutex> lock(m_);
  while (device_ && !DrainedLocked()) {
    if (Clock::now() >= deadline) return false;
    // The driver's queue is only polled: look again after a few characters.
    cv_.wait_until(lock, std::min(deadline, Clock::now() + std::chrono::milliseconds(5)));
  }
  return device_ != nullptr;
}

std::chrono::microseconds SerialPort::CharTime() const {
  // One start bit, the data bits, an optional parity bit and the stop bits: 7 data bits with
  // parity and 2 stop bits make 11, or 1145 us at 9600 baud. The lower limits of 1 prevent a
  // division by zero and a character time of zero.
  const int bits = 1 + line_.dataBits + (line_.parity ? 1 : 0) + line_.stopBits;
  const long baud = std::max<long>(line_.baud, 1);
  return std::chrono::microseconds(std::max<long>(1, 1000000L * bits / baud));
}

double SerialPort::IoThreadCpuSeconds() {
  if (!thread_.joinable()) return 0;
  clockid_t clock;
  timespec ts{};
  if (pthread_getcpuclockid(thread_.native_handle(), &clock) != 0 || clock_gettime(clock, &ts) != 0) return 0;
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// Needs m_ held. At 115200 baud this gives 23 bytes; at 9600 the division gives 1, which is raised
// to 2.
size_t SerialPort::DriverChunk() const {
  // A real line: keep the driver's queue to about 2 ms of data so that an
  // XOFF stops us within a few characters.
  if (device_ && device_->HasModemLines()) return std::max<size_t>(2, static_cast<size_t>(line_.baud) / 5000);
  return kPtyChunk;
}

// ---------------------------------------------------------------- input

size_t SerialPort::InBuffUsed() const {
  std::lock_guard<std::mutex> g(m_);
  return in_.size();
}

int SerialPort::GetChar() {
  int c = -1;
  {
    std::lock_guard<std::mutex> g(m_);
    if (in_.empty()) return -1;
    c = in_.front();
    in_.pop_front();
  }
  Wake();  // room again: the thread reads on
  return c;
}

size_t SerialPort::GetBlock(uint8_t* buffer, size_t size) {
  size_t n;
  {
    std::lock_guard<std::mutex> g(m_);
    // Returns fewer bytes than asked for, or 0, instead of waiting.
    n = std::min(size, in_.size());
    std::copy_n(in_.begin(), n, buffer);
    in_.erase(in_.begin(), in_.begin() + static_cast<long>(n));
  }
  if (n) Wake();
  return n;
}

void SerialPort::FlushInBuffer() {
  {
    std::lock_guard<std::mutex> g(m_);
    in_.clear();
    if (device_) device_->DiscardInput();
  }
  Wake();
}

// Data comes first: bytes still buffered when the device went away are reported before Closed. The
// loop also absorbs notifications meant for other waiters on the same cv_.
SerialPort::InputWait SerialPort::WaitInput(Clock::time_point deadline) {
  std::unique_lock<std::mutex> lock(m_);
  while (in_.empty()) {
    // The flag is used up only when no data waits, so a wake raised before this call, or while
    // data was there, ends a later wait.
    if (readerWoken_) {
      readerWoken_ = false;
      return InputWait::Woken;
    }
    if (!device_) return InputWait::Closed;
    // Data or a wake may come just as the deadline passes, so both are tested again; if either is
    // there, the loop goes round and reports it instead of a timeout.
    if (cv_.wait_until(lock, deadline) == std::cv_status::timeout && in_.empty() && !readerWoken_)
      return device_ ? InputWait::Timeout : InputWait::Closed;
  }
  return InputWait::Data;
}

SerialPort::Clock::time_point SerialPort::LastReceived() const {
  std::lock_guard<std::mutex> g(m_);
  return lastRx_;
}

std::string SerialPort::LostReason() const {
  std::lock_guard<std::mutex> g(m_);
  return lostReason_;
}

void SerialPort::WakeReader() {
  std::lock_guard<std::mutex> g(m_);
  readerWoken_ = true;
  cv_.notify_all();
}

// ---------------------------------------------------------------- modem lines

void SerialPort::SetRTS(bool on) {
  std::lock_guard<std::mutex> g(m_);
  if (device_) device_->SetRts(on);
}

bool SerialPort::CTS() const {
  std::lock_guard<std::mutex> g(m_);
  // A closed port, or a device without modem lines, reads as ready. Otherwise the device is asked
  // now, not the copy in modemLines_, which can be about 100 ms old.
  if (!device_ || !device_->HasModemLines()) return true;
  return (device_->ModemLines() & kLineCts) != 0;
}

bool SerialPort::DSR() const {
  std::lock_guard<std::mutex> g(m_);
  if (!device_ || !device_->HasModemLines()) return true;
  return (device_->ModemLines() & kLineDsr) != 0;
}

// ---------------------------------------------------------------- triggers, lights

uint16_t SerialPort::AddDataTrigger(std::string_view text, bool ignoreCase, bool unreadToo) {
  uint16_t handle;
  bool fired = false;
  {
    std::lock_guard<std::mutex> g(m_);
    handle = triggers_.Add(text, ignoreCase);
    // Adding the trigger and scanning the unread bytes happen under one lock, as do feeding and
    // storing in ProcessInput. A byte therefore reaches the new trigger through one of the two
    // ways, not both. A handle of 0 means that none was added.
    if (handle && unreadToo && !in_.empty()) {
      const std::vector<uint8_t> unread(in_.begin(), in_.end());
      fired = triggers_.FeedOne(handle, unread.data(), unread.size());
    }
  }
  if (fired) Post(Ev(PortEvent::Kind::TriggerData, handle));
  return handle;
}

bool SerialPort::RemoveTrigger(uint16_t handle) {
  std::lock_guard<std::mutex> g(m_);
  return triggers_.Remove(handle);
}

void SerialPort::SetMonitoring(bool on) {
  monitoring_ = on;
  Wake();
}

// ---------------------------------------------------------------- jobs

bool SerialPort::StartJob(std::unique_ptr<PortJob> job) {
  {
    std::unique_lock<std::mutex> lock(m_);
    // A job that has just reported its finish is cleared away by the thread
    // right after: a new start from the finish's handler waits for that.
    cv_.wait_for(lock, std::chrono::milliseconds(200), [this] { return !jobRunning_; });
    // A refused job is destroyed along with the argument, without having been started.
    if (!device_ || jobRunning_ || !job) return false;
    // The thread moves the job on into job_ at its next pass. jobRunning_ is set here already, so
    // a second start is refused before the thread has picked up the first.
    newJob_ = std::move(job);
    jobRunning_ = true;
    cancelJob_ = false;
  }
  Wake();
  return true;
}

bool SerialPort::JobRunning() const {
  std::lock_guard<std::mutex> g(m_);
  return jobRunning_;
}

void SerialPort::CancelJob() {
  std::unique_lock<std::mutex> lock(m_);
  if (!jobRunning_) return;
  cancelJob_ = true;
  // Wake needs no lock, and the thread needs m_ to act on the cancel. The job may finish in
  // between; the wait's condition then holds at once. After a second this returns even if the job
  // still runs.
  lock.unlock();
  Wake();
  lock.lock();
  cv_.wait_for(lock, std::chrono::seconds(1), [this] { return !jobRunning_; });
}

// ---------------------------------------------------------------- the I/O thread

void SerialPort::ProcessInput(const uint8_t* data, size_t size, Clock::time_point now) {
  std::vector<uint16_t> fired;
  bool toJob = false;
  FlowControlState flow;
  bool flowChanged = false, announce = false;
  {
    std::lock_guard<std::mutex> g(m_);
    lastRx_ = now;
    if (swFlow_ && transparent_ == 0) {
      // The last control byte of the block decides: XOFF followed by XON leaves the output
      // running.
      for (size_t i = 0; i < size; ++i) {
        if (data[i] == kXoff) held_ = true;
        else if (data[i] == kXon) held_ = false;
      }
    }
    // Triggers see the bytes even when a job takes them.
    triggers_.Feed(data, size, fired);
    toJob = job_ && job_->TakesInput();
    if (!toJob) {
      in_.insert(in_.end(), data, data + size);
      // One announcement stands until DataAvailableDelivered clears the flag, so a fast line does
      // not flood the sink.
      if (!availPending_) {
        availPending_ = true;
        announce = true;
      }
    }
    flow = FlowStateLocked();
    flowChanged = flow != lastFlow_;
    lastFlow_ = flow;
    cv_.notify_all();
  }
  if (flowChanged) Post(Ev(PortEvent::Kind::FlowState, static_cast<int>(flow)));
  for (uint16_t h : fired) Post(Ev(PortEvent::Kind::TriggerData, h));
  if (toJob) {
    // Called without m_, because the job's calls through Context lock it again.
    Context ctx(*this);
    job_->Received(ctx, data, size, now);
  }
  if (announce) Post(Ev(PortEvent::Kind::DataAvailable, static_cast<int>(size)));
}

void SerialPort::CheckCounters() {
  if (!haveCounters_) return;
  LineCounters c;
  unsigned bits = 0;
  {
    std::lock_guard<std::mutex> g(m_);
    if (!device_ || !device_->Counters(c)) return;
    // A counter is tested for being different, not larger, so one that wraps round still counts.
    // Several errors of a kind since the last look give a single bit.
    if (c.bufOverrun != counters_.bufOverrun) bits |= kLineErrorInputOverflow;
    if (c.overrun != counters_.overrun) bits |= kLineErrorOverrun;
    if (c.parity != counters_.parity) bits |= kLineErrorParity;
    if (c.frame != counters_.frame) bits |= kLineErrorFraming;
    if (c.brk != counters_.brk) bits |= kLineErrorBreak;
    counters_ = c;
  }
  if (bits) {
    PortEvent e = Ev(PortEvent::Kind::LineError, static_cast<int>(bits));
    e.lineBreak = (bits & kLineErrorBreak) != 0;
    Post(e);
  }
}

void SerialPort::CheckModemLines() {
  unsigned lines;
  bool changed = false, flowChanged = false;
  FlowControlState flow;
  {
    std::lock_guard<std::mutex> g(m_);
    if (!device_ || !device_->HasModemLines()) return;
    lines = device_->ModemLines();
    // The XOR leaves the lines that differ from the last look, and the mask limits the event to
    // CTS and DSR.
    changed = ((lines ^ modemLines_) & (kLineCts | kLineDsr)) != 0;
    modemLines_ = lines;
    flow = FlowStateLocked();
    flowChanged = flow != lastFlow_;
    lastFlow_ = flow;
  }
  if (changed) Post(Ev(PortEvent::Kind::ModemLines, static_cast<int>(lines)));
  if (flowChanged) Post(Ev(PortEvent::Kind::FlowState, static_cast<int>(flow)));
}

void SerialPort::DeviceGone(const std::string& reason) {
  std::unique_ptr<PortJob> job;
  std::string lost;
  {
    std::lock_guard<std::mutex> g(m_);
    // Known before the job hears of it, so its finish can name the device.
    lostReason_ = "the device " + (device_ ? device_->Name() : std::string("?")) + " is gone: " +
                  (reason.empty() ? std::string("no reason given") : reason);
    lost = lostReason_;
    // Taken out of job_ so that the end of Run does not abort it a second time. It is aborted
    // below with m_ released, while device_ still exists for the calls it makes through Context.
    job = std::move(job_);
    DropOutputLocked();
  }
  if (job && !job->Done()) {
    Context ctx(*this);
    job->Abort(ctx, PortJob::AbortReason::DeviceLost);
  }
  {
    std::lock_guard<std::mutex> g(m_);
    // The port reads as closed before the events go out, so a sink that asks IsOpen gets false.
    // in_ is kept, so bytes already received can still be fetched.
    device_.reset();
    newJob_.reset();
    jobRunning_ = false;
    held_ = false;
    cv_.notify_all();
  }
  PortEvent lineError = Ev(PortEvent::Kind::LineError, static_cast<int>(kLineErrorDeviceLost));
  Post(lineError);
  PortEvent lostEvent = Ev(PortEvent::Kind::DeviceLost);
  lostEvent.text = lost;
  Post(lostEvent);
}

void SerialPort::Run() {
  std::vector<uint8_t> buffer(4096);
  std::vector<uint8_t> chunk;
  Context ctx(*this);
  Clock::time_point jobWake{};
  bool jobWakeSet = false;
  // The lights last told while monitoring; none while it is off, so that
  // monitoring (from the opening or switched on later) starts by telling
  // the present state.
  std::optional<unsigned> shownLights;
  while (true) {
    auto now = Clock::now();
    // Commands of the owner: stop, a new job, a cancel.
    std::unique_ptr<PortJob> starting;
    bool cancel = false;
    int fd;
    bool wantRead, haveOutput, modemDevice, ctsHeld;
    size_t driverQueue = 0, chunkLimit;
    {
      std::lock_guard<std::mutex> g(m_);
      if (stop_ || !device_) break;
      if (newJob_) starting = std::move(newJob_);
      cancel = cancelJob_ && job_;
      cancelJob_ = false;
      fd = device_->Fd();
      modemDevice = device_->HasModemLines();
      // A job that takes input gets it directly, so a full in_ does not stop the reading then.
      wantRead = (job_ && job_->TakesInput()) || in_.size() < inCap_;
      chunkLimit = DriverChunk();
      if (modemDevice) driverQueue = static_cast<size_t>(device_->DriverOutQueue());
      driverQueue_ = driverQueue;
      ctsHeld = line_.hardwareFlow && !(modemLines_ & kLineCts);
    }
    if (starting) {
      job_ = std::move(starting);
      job_->Start(ctx, now);
      // A receive takes over what arrived before it started.
      if (!job_->Done() && job_->TakesInput()) {
        // These bytes are older than anything still to be read, so the job gets them before the
        // next read to keep the order.
        std::vector<uint8_t> waiting;
        {
          std::lock_guard<std::mutex> g(m_);
          waiting.assign(in_.begin(), in_.end());
          in_.clear();
        }
        if (!waiting.empty()) job_->Received(ctx, waiting.data(), waiting.size(), now);
      }
    }
    if (cancel) {
      job_->Abort(ctx, PortJob::AbortReason::Cancel);
    }
    jobWakeSet = false;
    if (job_ && !job_->Done()) {
      // A returned time limits the next poll; without one the job is stepped again when something
      // else wakes the thread.
      if (auto when = job_->Step(ctx, now)) {
        jobWake = *when;
        jobWakeSet = true;
      }
    }
    if (job_ && job_->Done()) {
      std::lock_guard<std::mutex> g(m_);
      job_.reset();
      jobRunning_ = false;
      jobWakeSet = false;
      cv_.notify_all();
    }

    // What to wait for, and until when.
    const bool driverRoom = !modemDevice || driverQueue < chunkLimit;
    {
      std::lock_guard<std::mutex> g(m_);
      // While held, POLLOUT must not be asked for: a writable device would make poll return at
      // once, over and over.
      haveOutput = !out_.empty() && !held_;
    }
    int timeout = -1;
    auto consider = [&](Clock::time_point t) {
      int ms = MsUntil(t, now);
      timeout = timeout < 0 ? ms : std::min(timeout, ms);
    };
    if (jobWakeSet) consider(jobWake);
    // Line changes and error counters are found by looking, not by a wake. A device with neither
    // needs no regular wake-up and can sleep until something happens.
    if (modemDevice || haveCounters_) consider(nextLineCheck_);
    if (driverQueue > 0 && !ctsHeld) {
      // Refill the driver (or tell drain waiters) when about half has gone;
      // while CTS holds the driver, the modem-line check looks again.
      consider(now + std::chrono::duration_cast<Clock::duration>(CharTime() * std::max<size_t>(1, driverQueue / 2)));
    }
    // Wakes the thread to put out a light when nothing else is going on.
    if (monitoring_ && (lights_ & (kLightTx | kLightRx))) {
      consider(std::max(lastTx_, lastRx_) + kLightTime);
    }

    // POLLIN is left out while in_ is full, as unread bytes would make poll return at once. A
    // hang-up or error is reported even when not asked for.
    pollfd fds[2] = {{fd, static_cast<short>((wantRead ? POLLIN : 0) | (haveOutput && driverRoom ? POLLOUT : 0)), 0},
                     {wakeFd_, POLLIN, 0}};
    int r = poll(fds, 2, timeout);
    now = Clock::now();
    if (r < 0 && errno != EINTR) {
      DeviceGone(std::strerror(errno));
      break;
    }
    if (fds[1].revents & POLLIN) {
      uint64_t drop;
      while (read(wakeFd_, &drop, sizeof drop) > 0) {
      }
    }
    const short rev = fds[0].revents;
    if (rev & POLLNVAL) {
      DeviceGone("invalid descriptor");
      break;
    }
    bool gone = false;
    std::string reason;
    // A hang-up also leads to a read, so the bytes received before it are delivered first; the
    // read that then gives 0 or an error ends the port.
    if (rev & (POLLIN | POLLHUP | POLLERR)) {
      size_t room = buffer.size();
      {
        std::lock_guard<std::mutex> g(m_);
        // Keeps in_ within its cap: with 8000 of 8192 bytes used, at most 192 are read.
        if (!(job_ && job_->TakesInput())) room = std::min(room, inCap_ > in_.size() ? inCap_ - in_.size() : 0);
      }
      if (room > 0) {
        long n = device_->Read(buffer.data(), room);
        if (n > 0) {
          ProcessInput(buffer.data(), static_cast<size_t>(n), now);
          CheckCounters();
        } else if (n == 0) {
          gone = true;
          reason = "the line was hung up";
        } else if (errno != EAGAIN && errno != EINTR) {
          gone = true;
          reason = std::strerror(errno);
        }
      } else if (rev & (POLLHUP | POLLERR)) {
        gone = true;  // nobody reads what is left: the hang-up alone decides
        reason = "the line was hung up";
      }
    }
    if (gone) {
      DeviceGone(reason);
      break;
    }
    if ((rev & POLLOUT) && haveOutput) {
      uint64_t epoch;
      {
        std::lock_guard<std::mutex> g(m_);
        // Tops the driver up to the limit: with a limit of 23 and 20 bytes in the driver, 3 are
        // written. out_ is looked at afresh because a flush during the poll may have emptied it.
        size_t n = std::min(out_.size(), modemDevice ? chunkLimit - std::min(chunkLimit, driverQueue) : chunkLimit);
        chunk.assign(out_.begin(), out_.begin() + static_cast<long>(n));
        epoch = outEpoch_;
      }
      if (!chunk.empty()) {
        long w = device_->Write(chunk.data(), chunk.size());
        if (w > 0) {
          std::lock_guard<std::mutex> g(m_);
          // If a flush came during the write, out_ may hold newer bytes, and erasing w of them
          // would lose output that was never sent.
          if (epoch == outEpoch_) {
            // queuedEnd_ less the size of out_ is the number of the first unsent byte: 100 queued,
            // 30 waiting and 3 written give 73. Bytes added during the write raise both terms and
            // cancel out. After a partial write the rest stays at the front.
            sentEnd_ = queuedEnd_ - out_.size() + static_cast<uint64_t>(w);
            out_.erase(out_.begin(), out_.begin() + w);
          }
          lastTx_ = now;
          cv_.notify_all();
        } else if (w < 0 && errno != EAGAIN && errno != EINTR) {
          DeviceGone(std::strerror(errno));
          break;
        }
      }
    }
    if (now >= nextLineCheck_) {
      nextLineCheck_ = now + kLineCheckInterval;
      CheckModemLines();
      CheckCounters();
      std::lock_guard<std::mutex> g(m_);
      cv_.notify_all();  // drain waiters look at the driver's queue again
    }
    // The lights.
    unsigned lights = 0;
    if (now - lastTx_ < kLightTime) lights |= kLightTx;
    if (now - lastRx_ < kLightTime) lights |= kLightRx;
    {
      std::lock_guard<std::mutex> g(m_);
      if (modemLines_ & kLineDsr) lights |= kLightDsr;
    }
    lights_ = lights;
    if (!monitoring_) {
      shownLights.reset();
    } else if (shownLights != lights) {
      // An empty shownLights differs even from 0, so the first pass with monitoring on posts an
      // event with all lights off too.
      shownLights = lights;
      Post(Ev(PortEvent::Kind::Lights, static_cast<int>(lights)));
    }
  }
  // A job still running when the thread stops is cancelled.
  if (job_ && !job_->Done()) job_->Abort(ctx, PortJob::AbortReason::Cancel);
  job_.reset();
  // Releases a CancelJob or StartJob that still waits for the job to end.
  std::lock_guard<std::mutex> g(m_);
  jobRunning_ = false;
  cv_.notify_all();
}

}  // namespace dnc
