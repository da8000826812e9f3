#pragma once
// A serial port with its own I/O thread: the output queue, the input buffer,
// XON/XOFF on our output, data triggers, line errors, the line lights and a
// job (a file transfer) that runs on the thread. Qt-free; events go to a sink
// on the I/O thread, and the Qt bridge (qt/SerialBridge) queues them to the
// GUI thread.
//
// Software flow control acts on our output only: a DC3 in the received data
// holds our output within the write in flight, a DC1 releases it, and both stay
// in the data (receives and binary transfers carry them as data and switch
// the watching off through the transparent mode). The port never sends
// XON/XOFF itself. With hardware flow the driver sends only while CTS is on
// and drops RTS while its input is full (the port stops reading while its
// input buffer is full).
//
// A device that goes away (read gives end of data or an error, or poll
// reports a hang-up) ends a running job with a device-lost error, gives a line
// error with kLineErrorDeviceLost, and closes the port.
//
// All members are for the owner's thread (the GUI thread) unless marked.

#include "dnc/DataTriggers.h"
#include "dnc/PortError.h"
#include "dnc/PortJob.h"
#include "dnc/SerialDevice.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace dnc {

// Line error bits of a LineError event.
enum LineErrorBits : unsigned {
  kLineErrorInputOverflow = 0x01,  // the driver's input overflowed
  kLineErrorOverrun = 0x02,
  kLineErrorParity = 0x04,
  kLineErrorFraming = 0x08,
  kLineErrorBreak = 0x10,
  kLineErrorDeviceLost = 0x8000,
};

// Where the port's output stands.
enum class FlowControlState { fcOff, fcOn, fcDsrHold, fcCtsHold, fcDcdHold, fcXOutHold, fcXInHold, fcXBothHold };

// Light bits of a Lights event.
enum LightBits : unsigned { kLightTx = 1, kLightRx = 2, kLightDsr = 4 };

struct PortEvent {
  enum class Kind {
    TriggerData,    // value: the trigger's handle
    LineError,      // value: LineErrorBits; lineBreak when a break was seen
    DataAvailable,  // bytes wait in the input buffer (one event until delivered)
    FlowState,      // value: FlowControlState
    Lights,         // value: LightBits (only while monitoring)
    ModemLines,     // value: the ModemLine bits after a change of CTS or DSR
    DeviceLost,     // the port has closed itself; text: LostReason()
  };
  Kind kind = Kind::TriggerData;
  uint32_t generation = 0;  // the opening the event belongs to
  int value = 0;
  bool lineBreak = false;
  std::string text;
};

// Receives the port's events on the I/O thread.
class PortEventSink {
 public:
  virtual ~PortEventSink() = default;
  virtual void PortEventArrived(const PortEvent& event) = 0;
};

class SerialPort {
 public:
  using Clock = std::chrono::steady_clock;

  SerialPort();
  ~SerialPort();
  SerialPort(const SerialPort&) = delete;
  SerialPort& operator=(const SerialPort&) = delete;

  // --- settings, taken at the next opening ---
  size_t outSize = 4096;    // output queue
  size_t inSize = 8192;     // input buffer
  std::string lockDir = "/var/lock";

  // --- opening and closing ---
  // Opens the device at `path`; false with `error` filled when it cannot (the
  // port then stays closed). An open port is closed first.
  bool Open(const std::string& path, const LineSettings& line, PortOpenError* error = nullptr);
  // Runs the port on a device the caller has opened (a test's fake device).
  bool Open(std::unique_ptr<SerialDevice> device, const LineSettings& line);
  // Lets queued output drain, bounded by the time the bytes left need at the
  // line speed plus half a second, then closes. A running job is cancelled.
  // Closing a closed port does nothing.
  void Close();
  // Thread-safe. False after Close and after the device went away.
  bool IsOpen() const;
  // Thread-safe. Counts the openings; events carry it.
  uint32_t Generation() const { return generation_.load(); }
  std::string DeviceName() const;
  const LineSettings& Line() const { return line_; }
  // Events go to `sink` (null: nowhere); change it only while the port is closed.
  void SetEventSink(PortEventSink* sink) { sink_ = sink; }

  // --- flow control ---
  // XON/XOFF on our output; may change while open. Off releases a hold.
  void SetSoftwareFlow(bool on);
  bool SoftwareFlow() const;
  bool HardwareFlow() const { return line_.hardwareFlow; }
  FlowControlState FlowState() const;
  // Thread-safe. While on (nested), DC1/DC3 are plain data.
  void SetTransparent(bool on);

  // --- output ---
  // Each queues all of its bytes or, when they do not fit, none (false).
  bool PutChar(uint8_t c);
  bool PutString(std::string_view s);
  bool PutBlock(const void* data, size_t size);
  // Thread-safe. Queues what fits of the bytes; returns how many.
  size_t PutSome(const void* data, size_t size);
  // Thread-safe. Waits until the queue has room; false when the deadline
  // passed first or the port closed.
  bool WaitOutputRoom(Clock::time_point deadline);
  // Bytes waiting (our queue plus the driver's) / room left in our queue.
  size_t OutBuffUsed() const;
  size_t OutBuffFree() const;
  // Discards what is queued and what the driver has not sent.
  void FlushOutBuffer();
  // Waits until everything queued has left the port; false when `limit`
  // passed first or the port closed.
  bool Drain(std::chrono::milliseconds limit);
  // Thread-safe. A mark of what has been queued so far in this opening, and
  // whether the device has taken everything up to a mark (output flushed,
  // or dropped by a failed write or a lost device, never is).
  uint64_t OutputMark() const;
  bool OutputSent(uint64_t mark) const;

  // --- input ---
  size_t InBuffUsed() const;
  bool CharReady() const { return InBuffUsed() > 0; }
  // The next received byte, -1 when none.
  int GetChar();
  size_t GetBlock(uint8_t* buffer, size_t size);
  void FlushInBuffer();
  // Thread-safe. Waits until input is there, the deadline passes, the port
  // closes or WakeReader is called (one wake ends one wait, or the next).
  enum class InputWait { Data, Timeout, Woken, Closed };
  InputWait WaitInput(Clock::time_point deadline);
  void WakeReader();
  // Why the device went away, naming it ("the device /dev/ttyUSB0 is gone:
  // Input/output error"; "" while it has not).
  std::string LostReason() const;
  // Thread-safe. When the last bytes were read (the clock's start when none
  // have been).
  Clock::time_point LastReceived() const;
  // The bridge calls this when it delivered a DataAvailable event.
  void DataAvailableDelivered() { availPending_ = false; }

  // --- modem lines (a device without them: CTS and DSR on) ---
  void SetRTS(bool on);
  bool CTS() const;
  bool DSR() const;

  // --- data triggers ---
  // A trigger watches the bytes read after it was added; with `unreadToo`
  // also those already in the input buffer and not yet taken (a TriggerData
  // event follows at once when they hold the text).
  uint16_t AddDataTrigger(std::string_view text, bool ignoreCase, bool unreadToo = false);
  bool RemoveTrigger(uint16_t handle);

  // --- lights: Lights events while on ---
  void SetMonitoring(bool on);
  bool Monitoring() const { return monitoring_.load(); }
  unsigned Lights() const { return lights_.load(); }

  // --- a job on the I/O thread ---
  // False when the port is closed or a job runs (a job that is finishing
  // is waited for, briefly).
  bool StartJob(std::unique_ptr<PortJob> job);
  bool JobRunning() const;
  // Ends the running job (it reports its finish with the cancel error) and
  // waits, at most a second, until it has.
  void CancelJob();
  // Thread-safe. The job looks again at once (something it watches changed).
  void WakeJob() { Wake(); }

  // CPU time the I/O thread has used in this opening (0 when closed).
  double IoThreadCpuSeconds();

  // Time one character takes on the line at the current settings.
  std::chrono::microseconds CharTime() const;

 private:
  class Context;
  friend class Context;

  void Run();
  void Wake();
  void Post(PortEvent e);
  void ProcessInput(const uint8_t* data, size_t size, Clock::time_point now);
  void CheckCounters();
  void CheckModemLines();
  void DeviceGone(const std::string& reason);
  // Drops the queued output (its bytes are never sent); with m_ held.
  void DropOutputLocked();
  void StopThread();
  bool DrainedLocked();
  size_t DriverChunk() const;
  FlowControlState FlowStateLocked() const;

  mutable std::mutex m_;
  std::condition_variable cv_;
  std::thread thread_;
  int wakeFd_ = -1;
  std::atomic<uint32_t> generation_{0};
  std::atomic<PortEventSink*> sink_{nullptr};

  std::unique_ptr<SerialDevice> device_;  // guarded by m_; null when closed
  LineSettings line_;
  bool stop_ = false;
  bool swFlow_ = false;
  int transparent_ = 0;
  bool held_ = false;
  FlowControlState lastFlow_ = FlowControlState::fcOff;
  std::deque<uint8_t> out_, in_;
  uint64_t outEpoch_ = 0;
  // Bytes queued in this opening; the number after the last byte the device
  // took; the numbers of the bytes last dropped unsent, [dropFrom_, dropTo_).
  uint64_t queuedEnd_ = 0, sentEnd_ = 0, dropFrom_ = 0, dropTo_ = 0;
  size_t outCap_ = 4096, inCap_ = 8192;
  DataTriggers triggers_;
  std::atomic<bool> availPending_{false};
  std::atomic<bool> monitoring_{false};
  std::atomic<unsigned> lights_{0};
  unsigned modemLines_ = kLineCts | kLineDsr;
  size_t driverQueue_ = 0;
  LineCounters counters_;
  bool haveCounters_ = false;
  Clock::time_point lastTx_{}, lastRx_{}, nextLineCheck_{};
  bool readerWoken_ = false;
  std::string lostReason_;

  std::unique_ptr<PortJob> job_, newJob_;
  bool cancelJob_ = false;
  bool jobRunning_ = false;
};

}  // namespace dnc
