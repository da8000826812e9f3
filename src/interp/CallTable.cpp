#include "interp/CallTable.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "interp/CheckedInt.h"
#include "interp/WordTable.h"
#include "platform/ParallelFor.h"

namespace interp {

namespace {

constexpr int kMarkerGoto = 3, kMarkerWhile = 4, kMarkerEnd = 5, kSyntaxError = -99;

bool IsCallValue(double v, int letter) {
  if (letter == 'G') return v == 65 || v == 66;
  if (letter == 'M') return v == 98 || v == 97 || v == 198;
  return false;
}

// What one line asks for, before its target is looked up.
struct Pending {
  int entry;
  double targetNumber;
  bool byN;
  int marker;
};

// A line of address words only ("N120 G1 X10.5 Y-3 F500."): upper-case
// letters each followed by a plain number, blanks between, none of the words
// that the table looks at but N. Such a line makes no entry and marks no
// program; its N number (plain digits) goes to the indexes. False for any
// other line, which the tokenizer then reads word by word. Sparing the
// tokenizer here halves the work of a read on a plain program.
bool PlainLine(std::string_view line, double& n, bool& hasN) {
  hasN = false;
  const char* p = line.data();
  const char* const end = p + line.size();
  int words = 0;
  while (p < end) {
    if (*p == ' ') {
      ++p;
      continue;
    }
    const char letter = *p++;
    if (letter < 'A' || letter > 'Z' || letter == 'O') return false;
    if (++words > 60) return false;
    if (p < end && (*p == '+' || *p == '-')) {
      if (letter == 'N' || letter == 'G' || letter == 'M') return false;
      ++p;
    }
    long value = 0;
    int digits = 0, points = 0;
    for (; p < end; ++p) {
      if (*p >= '0' && *p <= '9') {
        if (++digits > 9) return false;
        value = value * 10 + (*p - '0');
      } else if (*p == '.') {
        ++points;
      } else {
        break;
      }
    }
    if (digits == 0 || points > 1) return false;
    if (p < end && *p != ' ' && (*p < 'A' || *p > 'Z')) return false;
    if (letter == 'N' || letter == 'G' || letter == 'M') {
      if (points) return false;
      if (letter == 'G' && value >= 65 && value <= 67) return false;
      if (letter == 'M' && (value == 97 || value == 98 || value == 198)) return false;
      if (letter == 'N') {
        if (hasN) return false;
        hasN = true;
        n = static_cast<double>(value);
      }
    }
  }
  return true;
}

// The fast path above relies on none of its characters starting a comment.
bool PlainLinesPossible(const NcWordContext& words) {
  for (const char c : words.comments)
    if (c == ' ' || c == '+' || c == '-' || c == '.' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'))
      return false;
  return words.nulSubstitute == 0 || words.nulSubstitute >= 128;
}

}  // namespace

int CallTable::EntryOfLine(int line) const {
  // The entries are in line order, one at most per line.
  auto it = std::lower_bound(entries_.begin(), entries_.end(), line,
                             [](const CallReturnBlock& e, int l) { return e.line < l; });
  return (it != entries_.end() && it->line == line) ? static_cast<int>(it - entries_.begin()) : -1;
}

void CallTable::FindProgramBounds(int line, int& first, int& last) const {
  // first: the nearest O line in [1, line], else 0.
  auto up = std::upper_bound(oLines_.begin(), oLines_.end(), line);
  first = 0;
  if (up != oLines_.begin()) {
    const int o = *(up - 1);
    if (o >= 1) first = o;
  }
  if (first < 0) first = 0;
  // last: the nearest O line in [line, count - 1], else count - 1.
  auto lo = std::lower_bound(oLines_.begin(), oLines_.end(), line);
  last = (lo != oLines_.end()) ? *lo : lineCount_ - 1;
}

void CallTable::LineIndex::Sort() {
  // Numbered programs mostly count upwards: nothing to do then.
  if (std::is_sorted(pairs_.begin(), pairs_.end(), Pair::Before))
    return;
  std::sort(pairs_.begin(), pairs_.end(), Pair::Before);
}

int CallTable::LineIndex::LastIn(double number, int first, int last, bool nWordsOnly) const {
  auto it = std::upper_bound(pairs_.begin(), pairs_.end(), Pair{number, last, false},
                             Pair::Before);
  while (it != pairs_.begin()) {
    --it;
    if (it->number != number || it->line < first) return -1;
    if (!nWordsOnly || it->nWord) return it->line;
  }
  return -1;
}

int CallTable::LineIndex::FirstFrom(double number, int from, int to) const {
  auto it = std::lower_bound(pairs_.begin(), pairs_.end(), Pair{number, from, false},
                             Pair::Before);
  return (it != pairs_.end() && it->number == number && it->line <= to) ? it->line : -1;
}

int CallTable::FindNLine(double n, int first, int last) const {
  return nOrLead_.LastIn(n, first, last, true);
}

int CallTable::FindCallTarget(double number, bool byN, int line) const {
  if (!byN) return programs_.LastIn(number, 0, lineCount_ - 1);
  int first, last;
  FindProgramBounds(line, first, last);
  return nOrLead_.LastIn(number, first, last);
}

int CallTable::FindEnd(double doNumber, int from, int to) const {
  return ends_.FirstFrom(doNumber, from, to);
}

bool CallTable::Build(const std::vector<std::string_view>& lines, int flags,
                      const NcWordContext& words, const std::function<bool()>& askContinue,
                      double questionSeconds) {
  return Build(static_cast<int>(lines.size()), [&lines](int i) { return lines[static_cast<size_t>(i)]; },
               flags, words, askContinue, questionSeconds, {});
}

namespace {

// Runs work(chunk, first, end) over the lines [0, count) in chunks of
// kScanChunk lines, on `threads` threads (the caller's included); each chunk
// goes to one thread.
constexpr int kScanChunk = 1024;

void ForEachChunk(int count, int threads, const std::function<void(int, int, int)>& work) {
  const int chunks = (count + kScanChunk - 1) / kScanChunk;
  platform::ParallelFor(chunks, threads,
                        [&](int c) { work(c, c * kScanChunk, std::min(count, (c + 1) * kScanChunk)); });
}

}  // namespace

bool CallTable::Build(int count, const std::function<std::string_view(int)>& lineAt, int flags,
                      const NcWordContext& words, const std::function<bool()>& askContinue,
                      double questionSeconds, const ScanOptions& options) {
  entries_.clear();
  lineCount_ = count;
  oLines_.clear();
  programs_.Clear();
  nOrLead_.Clear();
  ends_.Clear();

  const bool skipSlash = (flags & kSkipSlash) != 0;
  using Clock = std::chrono::steady_clock;
  auto start = Clock::now();
  const int threads = std::max(options.threads, 1);

  // Lines of plain address words make no entry and give the indexes only
  // their N number; every other line is read word by word below. Which lines
  // are which is found first, on several threads when the lines allow.
  const bool plainPossible = PlainLinesPossible(words);
  const int chunks = (count + kScanChunk - 1) / kScanChunk;
  std::vector<std::vector<int>> others(static_cast<size_t>(chunks));  // per chunk, in line order
  if (plainPossible || options.alongside) {
    ForEachChunk(count, threads, [&](int c, int first, int end) {
      if (plainPossible) {
        std::vector<int>& o = others[static_cast<size_t>(c)];
        double n;
        bool hasN;
        for (int i = first; i < end; ++i)
          if (!PlainLine(lineAt(i), n, hasN)) o.push_back(i);
      }
      if (options.alongside) options.alongside(first, end);
    });
  }

  std::vector<Pending> pending;
  bool modalCall = false;
  double targetNumber = 0;
  // The word that set the target number: its line and slot (-1: none).
  int numberLine = -1, numberWord = 0;
  auto setNumber = [&](double v, int line, int word) {
    targetNumber = v;
    numberLine = line;
    numberWord = word;
  };
  parseBlockEx w;
  std::vector<std::pair<int, double>> otherNumbers;  // N words and leading numbers of the other lines
  std::vector<bool> otherNWord;

  // One line read word by word; `plain`: a line of address words read so
  // only for a modal macro call, whose N number the plain lines give below.
  auto readLine = [&](int i, bool plain) {
    const std::string_view line = lineAt(i);
    TokenizeLine(w, line, words);

    // Indexes. Program bounds count every line; targets skip "/" lines when
    // the read skips them.
    bool hasO = false;
    for (int j = 1; j <= w.count; ++j) hasO |= (w.letter[j] == 'O');
    if (hasO) oLines_.push_back(i);
    const bool slashSkipped = skipSlash && w.hasSlash;
    if (!slashSkipped && !plain) {
      for (int j = 1; j <= w.count; ++j) {
        const int L = w.letter[j];
        if (L == 'O' || L == ':') {
          programs_.Add(ProgramNumberOf(w, j), i);
        } else if (L == 'N' || L == kLetterLeadingNumber) {
          if (w.value[j] == w.value[j]) {
            otherNumbers.emplace_back(i, w.value[j]);
            otherNWord.push_back(L == 'N');
          }
        } else if (IsKeyword(w, j, kKeywordEnd)) {
          ends_.Add(w.value[j], i);
        }
      }
    }
    if (slashSkipped) return;
    // The scan of the line.
    bool callFlag = false;
    int kind = 0;
    bool byN = false;
    int repeat = 1;
    std::string condition, gotoText;
    int marker = 0;
    double pendingP = -1.0;
    int pendingPWord = 0;
    double callValue = 0;

    bool modalBlock = false;
    if (modalCall) {
      for (int j = 1; j <= w.count && !modalBlock; ++j) {
        const int L = w.letter[j];
        if (L < 128 && std::string_view("XYZIJKABCUVW").find(static_cast<char>(L)) !=
                           std::string_view::npos)
          modalBlock = !IsWordInComment(words.comments, line, w, j);
      }
    }

    for (int j = 1; j <= w.count; ++j) {
      const int L = w.letter[j];
      const double v = w.value[j];
      const unsigned f = w.flags[j];
      const bool hasNext = j < w.count;
      if (L == 'G' && v == 67) modalCall = false;
      if (IsCallValue(v, L) || (modalBlock && modalCall)) {
        callValue = v;
        callFlag = true;
        if ((v == 98 && (flags & kMacroPIsN)) || v == 97) byN = true;
        if ((v == 98 || v == 97) && pendingP > 0) setNumber(pendingP, i, pendingPWord);
        if (L == 'G' && v == 65) {
          kind = callkind::Macro;
        } else if (L == 'G' && v == 66) {
          kind = callkind::Macro;
          modalCall = true;
        } else if (modalCall) {
          kind = callkind::Macro;
        } else if (L == 'M') {
          kind = callkind::Subprogram;
        }
      }
      if (L == 'P') {
        if (callFlag) {
          setNumber(v, i, j);
        } else {
          pendingP = v;
          pendingPWord = j;
        }
      }
      if (L == 'H' && callFlag && callValue == 98 && (flags & kMacroHIsN)) {
        byN = true;
        setNumber(v, i, j);
      }
      if (L == 'L' && callFlag) {
        int n = 0;
        if (!TruncToInt(v, n) || n <= 0) {
          callFlag = false;  // L0 (or a count that is no count) makes no call
        } else {
          repeat = n;
        }
      }
      if (L == 3 && (f & kKeywordIf)) {
        if (hasNext && (w.flags[j + 1] & kWordExpression)) condition = w.text[j + 1];
        else marker = kSyntaxError;
      }
      if (L == 3 && (f & kKeywordGoto)) {
        kind = callkind::Goto;
        if (hasNext) {
          if (w.letter[j + 1] == 4) {
            setNumber(w.value[j + 1], i, j + 1);
          } else if (w.flags[j + 1] & kWordVariable) {
            gotoText = w.text[j + 1];
            setNumber(-2, i, j + 1);
          }
        }
        byN = true;
        callFlag = true;
        if (marker == kSyntaxError) setNumber(kSyntaxError, -1, 0);
        marker = kMarkerGoto;
      }
      if (L == 3 && (f & kKeywordWhile)) {
        marker = kMarkerWhile;
        kind = callkind::While;
        condition.clear();
        if (hasNext) {
          if (w.flags[j + 1] & kWordExpression) condition = w.text[j + 1];
          else marker = kSyntaxError;
        }
        if (j + 2 <= w.count) {
          if (w.letter[j + 2] == 3 && (w.flags[j + 2] & kKeywordDo)) setNumber(w.value[j + 2], i, j + 2);
          else marker = kSyntaxError;
        }
        if (!condition.empty() && marker == kMarkerWhile) callFlag = true;
        else setNumber(kSyntaxError, -1, 0);
      }
      if (L == 3 && (f & kKeywordEnd)) {
        marker = kMarkerEnd;
        kind = callkind::End;
        callFlag = true;
      }
    }
    if (!callFlag) return;

    CallReturnBlock e;
    e.line = i;
    e.kind = kind;
    e.numberLine = numberLine;
    e.numberWord = numberWord;
    e.byN = byN;
    if (marker == 0 && targetNumber > 0 && (kind == 1 || kind == 2)) {
      e.count = repeat;
    } else if (marker == kMarkerGoto && (targetNumber == -2 || targetNumber > 0 ||
                                         targetNumber == kSyntaxError)) {
      e.kind = callkind::Goto;
      e.count = 1;
      e.gotoText = gotoText;
      e.condition = condition;
      if (targetNumber == -2) e.target = -2;
      if (targetNumber == kSyntaxError) e.target = kSyntaxError;
    } else if (marker == kMarkerWhile && targetNumber > 0) {
      e.kind = callkind::While;
      e.count = 0;
      e.condition = condition;
    } else if (marker == kMarkerEnd) {
      e.kind = callkind::End;
      e.count = 0;
    } else {
      return;
    }
    pending.push_back({static_cast<int>(entries_.size()), targetNumber, byN, marker});
    entries_.push_back(std::move(e));
  };

  // The lines in order: the other lines word by word; plain lines too while a
  // modal macro call is on. The question is asked as the lines pass by.
  int asked = 0;  // lines up to which the time was looked at
  auto lookAtTime = [&](int upTo) {
    if (!askContinue) return true;
    for (int i = (asked + 99) / 100 * 100; i < upTo; i += 100) {
      const double secs = std::chrono::duration<double>(Clock::now() - start).count();
      if (std::floor(secs) > questionSeconds) {
        if (!askContinue()) return false;
        start = Clock::now();
      }
    }
    asked = std::max(asked, upTo);
    return true;
  };
  int next = 0;  // first line not yet read
  auto plainRun = [&](int end) {
    for (; next < end; ++next) {
      if (!modalCall) {
        if (!lookAtTime(end)) return false;
        next = end;
        break;
      }
      if (!lookAtTime(next + 1)) return false;
      readLine(next, true);
    }
    return true;
  };
  for (int c = 0; c < chunks; ++c) {
    const int chunkEnd = std::min(count, (c + 1) * kScanChunk);
    if (plainPossible) {
      for (const int i : others[static_cast<size_t>(c)]) {
        if (!plainRun(i) || !lookAtTime(i + 1)) return false;
        readLine(i, false);
        next = i + 1;
      }
      if (!plainRun(chunkEnd)) return false;
    } else {
      for (; next < chunkEnd; ++next) {
        if (!lookAtTime(next + 1)) return false;
        readLine(next, false);
      }
    }
  }

  // The N numbers of the plain lines, merged in line order with those of the
  // other lines; a read that searches numbers only for its entries needs
  // none when there are none.
  if (!options.numbersOnlyForEntries || !entries_.empty()) {
    std::vector<std::vector<std::pair<int, double>>> plainNumbers(static_cast<size_t>(chunks));
    if (plainPossible) {
      ForEachChunk(count, threads, [&](int c, int first, int end) {
        const std::vector<int>& o = others[static_cast<size_t>(c)];
        std::vector<std::pair<int, double>>& numbers = plainNumbers[static_cast<size_t>(c)];
        numbers.reserve(static_cast<size_t>(end - first) - o.size());
        size_t k = 0;
        double n;
        bool hasN;
        for (int i = first; i < end; ++i) {
          if (k < o.size() && o[k] == i) {
            ++k;
            continue;
          }
          if (PlainLine(lineAt(i), n, hasN) && hasN) numbers.emplace_back(i, n);
        }
      });
    }
    size_t total = otherNumbers.size();
    for (const auto& numbers : plainNumbers) total += numbers.size();
    nOrLead_.Reserve(total);
    size_t k = 0;
    for (const auto& numbers : plainNumbers) {
      for (const auto& [line, n] : numbers) {
        for (; k < otherNumbers.size() && otherNumbers[k].first < line; ++k)
          nOrLead_.Add(otherNumbers[k].second, otherNumbers[k].first, otherNWord[k]);
        nOrLead_.Add(n, line, true);
      }
    }
    for (; k < otherNumbers.size(); ++k)
      nOrLead_.Add(otherNumbers[k].second, otherNumbers[k].first, otherNWord[k]);
  }

  programs_.Sort();
  nOrLead_.Sort();
  ends_.Sort();

  // Targets, now that every index is complete: calls, GOTOs and WHILEs first,
  // then the ENDs, which look for the WHILE that ends at them.
  std::unordered_map<int, int> whileEndingAt;
  for (const Pending& p : pending) {
    CallReturnBlock& e = entries_[p.entry];
    if (e.kind == callkind::Subprogram || e.kind == callkind::Macro) {
      e.target = FindCallTarget(p.targetNumber, p.byN, e.line);
    } else if (e.kind == callkind::Goto) {
      if (e.target == -2 || e.target == kSyntaxError) continue;
      int first, last;
      FindProgramBounds(e.line, first, last);
      e.target = FindNLine(p.targetNumber, first, last);
    } else if (e.kind == callkind::While) {
      int first, last;
      FindProgramBounds(e.line, first, last);
      const int from = (e.line > first && e.line < last) ? e.line : first;
      e.target = FindEnd(p.targetNumber, from, last);
      if (e.target >= 0) whileEndingAt.emplace(e.target, p.entry);
    }
  }
  for (const Pending& p : pending) {
    CallReturnBlock& e = entries_[p.entry];
    if (e.kind != callkind::End) continue;
    auto it = whileEndingAt.find(e.line);
    if (it == whileEndingAt.end()) {
      e.target = -1;
    } else {
      e.whileIndex = it->second;
      e.target = entries_[it->second].line;
    }
  }
  MarkGotosIntoLoops();
  return true;
}

void CallTable::MarkGotosIntoLoops() {
  std::vector<const CallReturnBlock*> loops;
  for (const auto& e : entries_)
    if (e.kind == callkind::While) loops.push_back(&e);
  if (loops.empty()) return;
  for (auto& g : entries_) {
    if (g.kind != callkind::Goto) continue;
    for (const CallReturnBlock* w : loops) {
      if (w->line < g.target && g.target < w->target &&
          !(g.line >= w->line && g.line <= w->target)) {
        g.target = -3;
        break;
      }
    }
  }
}

}  // namespace interp
