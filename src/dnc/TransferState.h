#pragma once
// The rules of a DNC transfer that the panel shows: the outcome of a finished
// protocol transfer, the elapsed time, rate and estimated finish, the block
// a send is at, and the machine Immediate Send picks. Qt-free.

#include "dnc/MachineEntry.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace dnc {

// A status text: UI text `number` when the language table has it, else `english`.
struct StatusText {
  int number = 0;
  const char* english = "";
};

// What the panel does when a protocol transfer finishes.
struct FinishOutcome {
  enum class Kind {
    Show,           // show `text` (plus the protocol's message when withMessage)
    SendComplete,   // the send's completion sequence
    ReceiveStore,   // store the received file (then show `text`)
    ReceivePending, // show `text`; Stop stores the data
  };
  Kind kind = Kind::Show;
  StatusText text;
  bool withMessage = false;  // text is a prefix: "<text><protocol's message>"
  bool clearProgress = false;
};

// `code` the finish code, `status` the protocol's last status, `protocol`
// the machine's protocol (0 ASCII).
FinishOutcome SendFinishOutcome(int code, int status, int protocol);
// `endOfData` the end-of-data trigger arrived; `autoSave` a name is set.
FinishOutcome ReceiveFinishOutcome(int code, int status, bool endOfData, bool autoSave);

// How far a transfer that ended early got: "1234 of 5000 characters sent"
// ("1234 characters sent" without a total).
std::string SentCount(int64_t sent, int64_t total);
// What became of the data of a receive that ended early: "190000 characters
// received, stored in a new window", or "..., saved as got.nc" when
// `savedAs` names the file.
std::string KeptCount(int64_t received, const std::string& savedAs);

// Elapsed time, rate and estimated finish of a transfer.
class TransferTimes {
 public:
  using Clock = std::chrono::system_clock;
  struct Display {
    std::string elapsed;                  // "hh:mm:ss" (hours go past 24)
    std::optional<int64_t> rate;          // set when the rate display changes
    enum class Finish { Keep, Clear, Show } finish = Finish::Keep;
    int64_t remainingSeconds = 0;         // with Finish::Show
  };
  void Reset(Clock::time_point now) { start_ = now; }
  // While the transfer runs (every second): the rate from the first second
  // on, the estimate of a send from the second second on, in the whole
  // seconds nearest to the time elapsed. `send` false: a receive (no
  // estimate).
  Display Update(int64_t total, int64_t done, bool send, Clock::time_point now) const;
  // At its end: the elapsed time and the average rate over the whole
  // transfer (to the millisecond, so a transfer shorter than a second has one).
  Display Final(int64_t done, Clock::time_point now) const;

 private:
  Clock::time_point start_{};
};

// Turns the count of sent blocks into the line of the prepared text by
// stepping over the lines the preparation dropped. Counts only grow during a
// send, so the lookup moves forward once over the list.
class BlockLineCursor {
 public:
  explicit BlockLineCursor(const std::vector<int>* skipped = nullptr) : skipped_(skipped) {}
  // Block n (from 1) -> line of the prepared text (from 1).
  int Line(int64_t n);

 private:
  const std::vector<int>* skipped_;
  size_t index_ = 0;
  int64_t lastBlock_ = 0;
};

// The machine Immediate Send uses for the document at `path` with `lines`
// lines: the last one whose extension matches (case and a leading dot
// ignored) and that allows Immediate Send; -1 for none.
int ImmediateSendMachine(const std::string& path, int lines, const std::vector<MEntry>& machines);

}  // namespace dnc
