/*
 * Turns finish codes, byte counts and clock readings into the texts and numbers of a transfer
 * display. Most of it depends on its arguments alone; TransferTimes keeps the start time that
 * Reset sets, and BlockLineCursor keeps its place in a list between calls. Both finish functions
 * test the code before the status, so a nonzero code wins even over psEndFile.
 */
#include "dnc/TransferState.h"

#include "dnc/ProtocolEvents.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace dnc {

FinishOutcome SendFinishOutcome(int code, int status, int protocol) {
  FinishOutcome o;
  if (code == ecTimeout) {
    // The status only refines a timeout here: one during the handshake of a non-ASCII protocol
    // gets its own text.
    if (protocol != 0 && status == psProtocolHandshake)
      o.text = {1033, "Unable to handshake with machine tool"};
    else
      o.text = {1034, "Send stopped due to fatal time out"};
  } else if (code == ecCancelRequested) {
    o.text = {1021, "Send cancelled"};
    o.clearProgress = true;
  } else if (code != 0) {
    // The trailing space separates the text from the protocol's message that follows it.
    o.text = {1032, "Send stopped "};
    o.withMessage = true;
  } else if (status == psEndFile) {
    o.kind = FinishOutcome::Kind::SendComplete;
    o.text = {1018, "Send complete"};
    o.clearProgress = true;
  } else if (status == psTimeout) {
    o.text = {1031, "Send stopped due to timeout"};
  } else {
    o.text = {1032, "Send stopped"};
  }
  return o;
}

FinishOutcome ReceiveFinishOutcome(int code, int status, bool endOfData, bool autoSave) {
  FinishOutcome o;
  if (code == ecTimeout) {
    o.text = {1038, "Receive stopped due to fatal timeout"};
  } else if (code == ecCancelRequested) {
    o.text = {1022, "Received cancelled"};
    o.clearProgress = true;
  } else if (code != 0) {
    o.text = {1039, "Receive stopped "};
    o.withMessage = true;
  } else if (status == psEndFile) {
    o.kind = FinishOutcome::Kind::ReceiveStore;
    o.text = {1029, "Receive complete"};
    o.clearProgress = true;
  } else if (status == psTimeout) {
    o.text = {1035, "Receive stopped due to timeout"};
  } else if (!endOfData && !autoSave) {
    // Reached with code 0 and a status that is neither end of file nor timeout. Data waits for
    // Stop only if no trigger came and no name is set; either one is enough to store it.
    o.kind = FinishOutcome::Kind::ReceivePending;
    o.text = {1036, "Sender has stopped transmitting - Probable end of data - Press Stop to store file"};
  } else {
    o.kind = FinishOutcome::Kind::ReceiveStore;
    o.text = {1037, "End-of-data received - File stored in editor"};
  }
  return o;
}

std::string SentCount(int64_t sent, int64_t total) {
  std::string s = std::to_string(sent);
  if (total > 0) s += " of " + std::to_string(total);
  return s + " characters sent";
}

std::string KeptCount(int64_t received, const std::string& savedAs) {
  return std::to_string(received) + " characters received, " +
         (savedAs.empty() ? std::string("stored in a new window") : "saved as " + savedAs);
}

namespace {

// Minutes and seconds wrap at 60, hours do not: 90061 s gives "25:01:01".
std::string HoursMinutesSeconds(int64_t s) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", static_cast<long long>(s / 3600),
                static_cast<long long>(s / 60 % 60), static_cast<long long>(s % 60));
  return buf;
}

}  // namespace

TransferTimes::Display TransferTimes::Update(int64_t total, int64_t done, bool send, Clock::time_point now) const {
  Display d;
  // The second nearest to the time elapsed: a tick that comes a moment early
  // (timers do) counts as the second it stands for.
  const int64_t ms =
      std::max<int64_t>(0, std::chrono::duration_cast<std::chrono::milliseconds>(now - start_).count());
  // Rounds to the nearest second: 1480 ms counts as 1, 1500 ms as 2. The clamp above keeps a clock
  // set back from giving a negative time.
  const int64_t s = (ms + 500) / 1000;
  d.elapsed = HoursMinutesSeconds(s);
  // Also keeps the division below from dividing by zero.
  if (s < 1) return d;
  const int64_t rate = done / s;
  d.rate = rate;
  // Returns with finish at Keep, so the estimate on display is left alone.
  if (!send || s < 2 || done <= 0) return d;
  // Whole-number division: 3000 of 10000 done after 3 s is a rate of 1000, leaving 7000 / 1000 = 7
  // s. A rate of 0, or less than one second's worth left, gives 0 and clears the estimate.
  const int64_t remaining = rate > 0 ? std::max<int64_t>(0, total - done) / rate : 0;
  d.finish = remaining > 0 ? Display::Finish::Show : Display::Finish::Clear;
  d.remainingSeconds = remaining;
  return d;
}

TransferTimes::Display TransferTimes::Final(int64_t done, Clock::time_point now) const {
  Display d;
  const int64_t ms = std::max<int64_t>(0, std::chrono::duration_cast<std::chrono::milliseconds>(now - start_).count());
  d.elapsed = HoursMinutesSeconds(ms / 1000);
  // 500 characters in 250 ms give 500 * 1000 / 250 = 2000 per second. With no measurable time the
  // count itself stands as the rate.
  d.rate = ms > 0 ? done * 1000 / ms : done;
  d.finish = Display::Finish::Clear;
  return d;
}

int BlockLineCursor::Line(int64_t n) {
  if (n < lastBlock_) index_ = 0;  // a new count: start over
  lastBlock_ = n;
  int64_t line = n + static_cast<int64_t>(index_);
  if (skipped_) {
    // Every skipped line at or before the line reached moves it on by one.
    while (index_ < skipped_->size() && (*skipped_)[index_] <= line) {
      ++index_;
      ++line;
    }
  }
  return static_cast<int>(line);
}

int ImmediateSendMachine(const std::string& path, int lines, const std::vector<MEntry>& machines) {
  if (lines < 2 || path.empty() || path.rfind("^~^", 0) == 0) return -1;
  const size_t slash = path.find_last_of('/');
  const size_t dot = path.find_last_of('.');
  // A dot before the last slash belongs to a directory: "/a.b/prog" has no extension.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return -1;
  std::string ext = path.substr(dot + 1);
  if (ext.empty()) return -1;
  auto upper = [](std::string s) {
    // The cast to unsigned char is needed because toupper is undefined for negative char values.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
  };
  ext = upper(ext);
  int chosen = -1;
  for (size_t i = 0; i < machines.size(); ++i) {
    std::string e = machines[i].extDn;
    if (!e.empty() && e[0] == '.') e.erase(0, 1);
    // ".nc" and "NC" both compare as "NC". An entry with an empty extension cannot match, as ext
    // is not empty here.
    if (upper(e) == ext && (machines[i].funct & 4)) chosen = static_cast<int>(i);
  }
  return chosen;
}

}  // namespace dnc
