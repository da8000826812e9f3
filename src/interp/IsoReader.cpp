#include "interp/IsoReader.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "interp/CheckedInt.h"
#include "interp/LatheCorner.h"
#include "ncwords/ArcCenterMode.h"
#include "interp/PeckGrooveThread.h"
#include "interp/RotateRecords.h"
#include "interp/TurningCycles.h"
#include "platform/Progress.h"

namespace interp {

namespace {

// Records handed on at a time: a run that stays in the processor's cache
// between the reader's writing and the consumer's reading.
constexpr size_t kHandOnRun = 1024;

}  // namespace

int ReadISOProgram(const IsoReadInput& in, RecordStream& out, int& outFlags) {
  outFlags = 0;
  if (!in.source || !in.variables) return 0;
  IsoReader reader(in, out);
  return reader.Run(outFlags);
}

IsoReader::IsoReader(const IsoReadInput& in, RecordStream& out)
    : in_(in),
      set_(in.settings),
      out_(out),
      flags_(in.flags),
      vars_(*in.variables),
      eval_(in.variables, in.settings.texts) {
  std::fill(std::begin(callSave_), std::end(callSave_), kVacant);
  std::fill(std::begin(modalArgs_), std::end(modalArgs_), kVacant);
}

std::string IsoReader::Text(int number, const char* english) const {
  return set_.texts.Get(number, english);
}

void IsoReader::Message(const std::string& text, int line) {
  AddBlockMessage(in_.messages, set_.texts, text, line);
}

bool IsoReader::Ask(const std::string& question) {
  return in_.prompts ? in_.prompts->AskContinue(question) : false;
}

int IsoReader::Run(int& outFlags) {
  outFlags_ = 0;
  int r = SetUp();
  if (r == 0) {
    BlockLoop();
    if (ahead_) ahead_->Stop();
    r = result_;
  }
  if (r != -2 && r != -3 && r != -4) {
    // The expansions may not grow the stream past the read's hard limit.
    const size_t cap = static_cast<size_t>(2 * std::max<long long>(set_.maxRecords, 0));
    if (wantTurningPass_)
      ExpandTurningCycles(out_, in_.messages, set_.texts, in_.axisDecimals, (flags_ & rf::Diameter) != 0, cap);
    if (wantGroovePass_) ExpandPeckGrooveThreadCycles(out_, in_.messages, set_.texts, cap);
    if (wantRotationPass_ && !handOn_) RotateRecords(out_.Records());
  }
  if (handOn_) HandOn();
  StopPrefault();
  vars_ = saved_;
  outFlags = outFlags_;
  return r == -4 ? -1 : r;
}

// The kernel clears every fresh page of the record stream on its first write;
// for a million records that is most of a read's time. Helper threads map
// the reserved room in ahead of the writes, so that the clearing runs beside
// the read; together they keep ahead of a fast read. They touch no byte of
// the records and end with the read.
void IsoReader::StartPrefault(int threads) {
  const RecordVector& records = out_.Records();
  const size_t room = (records.capacity() - records.size()) * sizeof(neutralformatRec);
  // Small reads gain nothing.
  prefault_ = std::make_unique<platform::PrefaultAhead>(
      std::vector<platform::PrefaultAhead::Range>{{const_cast<neutralformatRec*>(records.data() + records.size()), room}},
      threads, size_t{64} << 20);
}

void IsoReader::StopPrefault() { prefault_.reset(); }

int IsoReader::SetUp() {
  if (flags_ & rf::Conversion) flags_ &= ~rf::SkipSlash;
  saved_ = vars_;
  vars_.Clear();
  callDepth_ = 0;

  lineCount_ = in_.source->LineCount();
  if (set_.korvMode) {
    korvLines_.reserve(static_cast<size_t>(lineCount_));
    for (int i = 0; i < lineCount_; ++i) korvLines_.push_back(in_.source->Line(i));
  }

  caretLine_ = -1;
  selFirst_ = selLast_ = -1;
  if (set_.korvMode) {
    caretLine_ = 1;
    if (int r = ReadKorvHeader(); r != 0) return r;
  }

  // Helper threads for the scans before the read and the tokenizing during
  // it, over a line source that several threads may read.
  const bool concurrent = !set_.korvMode && in_.source->ConcurrentLines();
  const int threads = !concurrent ? 0
                      : set_.tokenizerThreads < 0 ? TokenizeAhead::AutomaticThreads(lineCount_)
                                                  : set_.tokenizerThreads;

  // How the program gives its arc centres. Most programs have no I, J or K
  // letter at all; the call-table scan looks for them as it passes.
  const bool detectArcs = !(flags_ & (rf::IjkRelative | rf::IjkAbsolute | rf::IjkInverted));
  std::atomic<bool> centreLetters{OnePass()};

  if (!OnePass()) {
    auto ask = [this] { return Ask(Text(1538, "Possible infinite loop dectected. Continue?")); };
    CallTable::ScanOptions scan;
    scan.threads = threads + 1;
    // Only the table's entries search for sequence numbers (see FlowStep).
    scan.numbersOnlyForEntries = true;
    if (detectArcs) {
      scan.alongside = [this, &centreLetters](int first, int end) {
        for (int i = first; i < end && !centreLetters.load(std::memory_order_relaxed); ++i)
          if (MayHaveArcCentreWords(LineAt(i))) centreLetters = true;
      };
    }
    if (!table_.Build(lineCount_, [this](int i) { return LineAt(i); }, flags_, set_.words, ask,
                      set_.loopQuestionSeconds, scan))
      return -4;
    tableBuilt_ = true;
    if (table_.Empty()) table_.DropNumberIndex();
  }

  const int arcMode = detectArcs && centreLetters
                          ? DetectArcCenterMode(
                                lineCount_, [this](int i) { return LineAt(i); },
                                (flags_ & (rf::Lathe | rf::Diameter)) != 0, set_.words)
                          : kArcCentersNone;
  if (arcMode == 1) flags_ |= rf::IjkRelative;
  else if (arcMode == 2) flags_ |= rf::IjkAbsolute;

  if (!set_.korvMode) {
    caretLine_ = in_.source->CaretLine();
    int a = -1, b = -1;
    if (in_.source->SelectionLines(a, b)) {
      selFirst_ = std::min(a, b);
      selLast_ = std::max(a, b);
    }
  }

  handOn_ = out_.HandsOn() && !Lathe();
  if (handOn_) {
    // One run's room, written again and again.
    out_.Reserve(kHandOnRun);
  } else {
    // Most programs write about one record per line: room for them at once
    // spares the stream its copies while it grows.
    out_.Reserve(out_.Records().size() +
                 static_cast<size_t>(std::min<long long>(static_cast<long long>(lineCount_) + 16,
                                                         set_.maxRecords)));
    StartPrefault(threads > 0 ? 2 : 1);
  }
  if (threads > 0)
    ahead_ = std::make_unique<TokenizeAhead>(
        threads, lineCount_, [source = in_.source](int i) { return source->Line(i); }, set_.words);
  rec_ = StartRecord();
  plane_ = (flags_ & rf::StartG18) ? 18 : 17;
  incremental_ = (flags_ & rf::StartIncremental) != 0;
  blockLimit_ = set_.maxBlocksVisited;
  recordLimit_ = set_.maxRecords;
  return 0;
}

int IsoReader::ReadAssignedInt(const std::string& text) {
  const size_t eq = text.find('=');
  int value = 0;
  if (eq != std::string::npos) {
    const char* b = text.data() + eq + 1;
    const char* e = text.data() + text.size();
    auto [p, ec] = std::from_chars(b, e, value);
    if (ec == std::errc() && p == e && b != e) return value;
  }
  if (in_.prompts)
    in_.prompts->ShowMessage("Error - Should be value = number. Found: " + text);
  return -2;
}

int IsoReader::ReadKorvHeader() {
  auto trimmed = [](std::string_view s) {
    size_t a = s.find_first_not_of(" \t");
    if (a == std::string_view::npos) return std::string_view();
    size_t b = s.find_last_not_of(" \t");
    return s.substr(a, b - a + 1);
  };
  std::vector<std::string_view>& lines = korvLines_;
  const int n = static_cast<int>(lines.size());
  for (int i = 0; i < n; ++i) {
    if (trimmed(lines[i]) != "KORVHEADERSTART") continue;
    int j = i + 1;
    for (; j < n && trimmed(lines[j]) != "KORVHEADEREND"; ++j) {
      std::string t;
      for (char c : lines[j])
        if (c != ' ') t += c;
      if (t.find('C') != std::string::npos) caretLine_ = ReadAssignedInt(t);
      else if (t.find('S') != std::string::npos) selFirst_ = ReadAssignedInt(t);
      else if (t.find('E') != std::string::npos) selLast_ = ReadAssignedInt(t);
      if (caretLine_ == -2 || selFirst_ == -2 || selLast_ == -2) return -3;
      if (t.find('B') != std::string::npos) {
        const int b = ReadAssignedInt(t);
        if (b == -2) return -3;
        in_.source->AddMark(b);
      }
    }
    // Without an end line the header runs to the end of the text; all of it
    // is removed.
    const int removeTo = std::min(j, n - 1);
    lines.erase(lines.begin(), lines.begin() + removeTo + 1);
    lineCount_ = static_cast<int>(lines.size());
    break;
  }
  return 0;
}

void IsoReader::ResetBlockFields(int line) {
  if (rec_.cycleCodes & cc::SpeedLimit) rec_.S = speed_;
  rec_.errors = 0;
  rec_.letters = 0;
  rec_.mCodes = 0;
  rec_.gCodes2 = 0;
  rec_.gCodes = 0;
  rec_.repeatMark = kVacant;
  rec_.cycleCodes = cc::Base;
  rec_.status = 0;
  rec_.seqNo = kVacant;
  // The marks go on the block that stands on the caret's (selection's) own
  // line; a Korv document names the source line by its block number.
  const int own = set_.korvMode ? blockCounter_ - 1 : line;
  if (own == caretLine_) rec_.cycleCodes |= cc::CaretLine;
  if (own == selFirst_) rec_.cycleCodes |= cc::SelFirst;
  if (own == selLast_) rec_.cycleCodes |= cc::SelLast;
  dwell_ = false;
  g50_ = false;
  pWord_ = false;
  macroCallInBlock_ = false;
  ifThenBlock_ = false;
  assignNumber_ = 0;
}

bool IsoReader::CheckWorkLimits() {
  auto over = [this](long long count, long long& limit, long long base) {
    if (count < limit) return false;
    if (limit < 2 * base && Ask(Text(1538, "Possible infinite loop dectected. Continue?"))) {
      limit += base;
      return false;
    }
    return true;
  };
  if (over(blocksVisited_, blockLimit_, set_.maxBlocksVisited) ||
      over(static_cast<long long>(out_.Count()), recordLimit_, set_.maxRecords)) {
    result_ = -1;
    return false;
  }
  return true;
}

void IsoReader::WriteRecord(const neutralformatRec& rec) {
  out_.Append(rec);
  ++rec_.recNo;
  if (handOn_ && out_.Records().size() >= kHandOnRun) HandOn();
}

// G52 moves the origin to its values and leaves the tool where it is: its
// position in the shifted frame moves the other way, and the records after
// the G52 carry that position on an axis they do not name, not the shift.
void IsoReader::CarryIntoShiftedFrame() {
  double* at[3] = {&curX_, &curY_, &curZ_};
  double* start[3] = {&startX_, &startY_, &startZ_};
  double* carried[3] = {&rec_.X, &rec_.Y, &rec_.Z};
  for (int k = 0; k < 3; ++k) {
    if (!(rec_.letters & lt::Bit(static_cast<char>('X' + k))) || IsVacant(*carried[k])) continue;
    const double moved = *carried[k] - localShift_[k];
    localShift_[k] = *carried[k];
    *at[k] -= moved;
    *start[k] -= moved;
    *carried[k] = *at[k];
  }
}

// Read for a conversion, an incremental cycle block with a repeat has one
// record, its first hole; the tool ends at its last hole, one step further
// for each hole after the first. The blocks after it build on that place
// (their increments, their relative centres), which the records after it
// carry on an axis they do not name.
void IsoReader::CarryToLastHole(double stepX, double stepY) {
  if (!drilling_ || !incremental_ || (rec_.mCodes & mc::M98) || IsVacant(rec_.repeatMark) || rec_.repeatMark <= 1)
    return;
  const double further = rec_.repeatMark - 1;
  curX_ += further * stepX;
  curY_ += further * stepY;
  startX_ = rec_.X = curX_;
  startY_ = rec_.Y = curY_;
}

void IsoReader::HandOn() {
  rotation_.Apply(out_.Records());
  out_.HandOn();
}

void IsoReader::SetCallStatus(neutralformatRec& rec) const {
  rec.status = callDepth_ > 0 ? (rec.status | st::InCall) : (rec.status & ~st::InCall);
}

int IsoReader::OwnBlockNo(int line) const { return set_.korvMode ? blockCounter_ : line + 1; }

void IsoReader::BlockLoop() {
  platform::ProgressSteps steps(set_.progress, static_cast<uint64_t>(lineCount_));
  while (lineIndex_ < lineCount_) {
    if (!CheckWorkLimits()) return;
    if (set_.progress && (blocksVisited_ & 0x3FF) == 0 && !steps.Step(static_cast<uint64_t>(lineIndex_))) {
      result_ = -1;
      return;
    }
    int line = lineIndex_;
    if (line != prevLine_) repeatTaken_ = false;
    prevLine_ = line;
    ++blockCounter_;
    ++blocksVisited_;

    if (set_.korvMode) {
      std::string_view& l = korvLines_[static_cast<size_t>(line)];
      const size_t colon = l.find(':');
      if (colon != std::string::npos) {
        int number = 0;
        bool any = false;
        for (size_t k = 0; k < colon; ++k) {
          if (l[k] >= '0' && l[k] <= '9') {
            any = true;
            if (number < 100000000) number = number * 10 + (l[k] - '0');
          }
        }
        if (any) blockCounter_ = number;
        l.remove_prefix(colon + 1);
      }
    }

    if (!ReadBlock(line)) continue;
    if (result_ == -2) return;
  }
}

// One block: returns false when the block wrote no record and takes no part
// in the flow (lineIndex_ is then already set).
bool IsoReader::ReadBlock(int line) {
  std::string_view text = LineAt(line);
  std::string cut;  // the block without its IF..THEN part, for a pass that reads it again
  for (int pass = 0;; ++pass) {
    ResetBlockFields(line);
    blockText_ = text.substr(0, kLatheCornerChars);
    if (pass > 0 || !ahead_ || !ahead_->Take(line, w_)) TokenizeLine(w_, text, set_.words);
    if (w_.cut && pass == 0)
      Message("The block holds more than " + std::to_string(parseBlockEx::kMaxWords) +
                  " words: the words after the " + std::to_string(parseBlockEx::kMaxWords) + "th were not read",
              line);
    if (w_.hasSlash) {
      rec_.letters |= lt::BlockSkip;
      outFlags_ |= 0x1;
      if (flags_ & rf::SkipSlash) {
        lineIndex_ = line + 1;
        return false;
      }
    }
    MacroPreScan();
    if (!ifThenBlock_) break;
    const int r = IfThen(line, text, cut);
    if (r == 0) {
      lineIndex_ = line + 1;
      return false;
    }
    if (r == 2) break;
  }

  if (macroCallInBlock_) {
    MacroCallArguments(line);
  } else if (modalCall_) {
    for (int k = 0; k < 34; ++k) vars_[k] = modalArgs_[k];
  }

  DecodeWords(line);
  DwellAndSpeedLimit();
  IncrementalHoleLevels();
  if (result_ == -2) {
    out_.Clear();
    lineIndex_ = lineCount_;
    return true;
  }

  int blockLine = line;
  const double fromX = curX_, fromY = curY_;
  if (ResolveBlock(blockLine)) {
    SetCallStatus(rec_);
    rec_.blockNo = OwnBlockNo(blockLine);
    WriteRecord(rec_);
    if (rec_.gCodes & gc::G52) CarryIntoShiftedFrame();
    if (OnePass()) CarryToLastHole(curX_ - fromX, curY_ - fromY);
  }

  lineIndex_ = FlowStep(blockLine);

  const bool ends = (rec_.mCodes & (mc::M30 | mc::M2)) ||
                    ((rec_.mCodes & mc::Percent) && rec_.blockNo >= 11);
  if (ends && !OnePass()) lineIndex_ = lineCount_;
  return true;
}

}  // namespace interp
