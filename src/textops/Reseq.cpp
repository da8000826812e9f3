#include "textops/Reseq.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstring>
#include <map>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include "interp/CallTable.h"
#include "interp/WordTable.h"
#include "ncwords/WordTests.h"
#include "textops/ReaderLimits.h"
#include "textops/SeqnoRefs.h"
#include "textops/TextLines.h"

namespace textops {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The text split into lines (without their ends) and their ends ("\r\n",
// "\n", "\r" or "" for a last line without a break).
struct Lines {
  std::vector<std::string_view> text;
  std::vector<std::string_view> ends;
};

Lines SplitLines(std::string_view s) {
  Lines l;
  const size_t n = s.size();
  l.text.reserve(n / 16 + 1);
  l.ends.reserve(n / 16 + 1);
  const char* base = s.data();
  size_t lineStart = 0;
  while (lineStart < n) {
    // The next CR or LF: LF ends almost every line, a lone CR is rare.
    const void* lf = std::memchr(base + lineStart, '\n', n - lineStart);
    size_t i = lf ? static_cast<size_t>(static_cast<const char*>(lf) - base) : n;
    const void* cr = std::memchr(base + lineStart, '\r', i - lineStart);
    size_t endLen = 1;
    if (cr) {
      const size_t at = static_cast<size_t>(static_cast<const char*>(cr) - base);
      endLen = (at + 1 == i) ? 2 : 1;
      i = at;
    } else if (i == n) {
      break;
    }
    l.text.push_back(s.substr(lineStart, i - lineStart));
    l.ends.push_back(s.substr(i, endLen));
    lineStart = i + endLen;
  }
  if (lineStart < n) {
    l.text.push_back(s.substr(lineStart));
    l.ends.push_back(std::string_view());
  }
  return l;
}

// Value of the digits of a number text ("N0010" -> 10, "N 10" -> 10), -1
// when it has none.
int64_t DigitsValue(std::string_view s) {
  int64_t v = -1;
  for (char c : s) {
    if (!IsDigit(c)) continue;
    if (v < 0) v = 0;
    if (v < INT64_MAX / 10 - 10) v = v * 10 + (c - '0');
  }
  return v;
}

class Numberer {
 public:
  explicit Numberer(const ReseqOptions& o) : o_(o) {
    const int digits = std::clamp(o.digits, 1, 18);
    width_ = digits;
    largest_ = 1;
    for (int i = 0; i < digits; ++i) largest_ *= 10;
    largest_ -= 1;
    next_ = o.start;
  }
  int64_t Next() const { return next_; }
  void Format(std::string& out) const {
    if (!o_.withoutN) out += 'N';
    char buf[24];
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, next_);
    const int len = static_cast<int>(p - buf);
    if (!o_.suppressZeros && next_ >= 0)
      for (int i = len; i < width_; ++i) out += '0';
    out.append(buf, p);
  }
  void Restart(int64_t next) { next_ = next; }
  void Advance() {
    next_ += o_.increment;
    if (next_ > largest_) next_ = o_.start;
  }

 private:
  const ReseqOptions& o_;
  int width_ = 4;
  int64_t largest_ = 9999;
  int64_t next_ = 10;
};

// A piece of a line replaced: characters taken out at pos, others put in.
struct Splice {
  int pos = -1;
  int removed = 0;
  int inserted = 0;
};

// Per treated line: where the number went, the further N words of the block
// that took it too, and how the line's offsets moved.
struct LineEdit {
  int pos = -1;      // insertion point (-1: line unchanged)
  int removed = 0;   // characters taken out at pos
  int inserted = 0;  // characters put in at pos
  std::vector<Splice> later;  // behind pos, in order, in the line's old offsets
  int MapOffset(int p) const {
    if (pos < 0 || p < pos) return p;
    int q = p - removed + inserted;
    for (const Splice& s : later)
      if (p >= s.pos + s.removed) q += s.inserted - s.removed;
    return q;
  }
};

// The N words of a block behind its head number take the block's new number
// (`digits`): the reader names a block by its last N word and a jump finds it
// by any, so only one number for all of them keeps every reference to the
// block right. The line is out[lineStart, end of out); its words from
// tailStart on come from the old line's offset oldTail. The splices are put
// in `later` in old offsets.
void RenumberLaterNWords(std::string& out, size_t lineStart, size_t tailStart, int oldTail, std::string_view digits,
                         const NcWordContext& words, parseBlockEx& w, std::vector<Splice>& later) {
  later.clear();
  const std::string_view tail = std::string_view(out).substr(tailStart);
  if (tail.find_first_of("Nn") == std::string_view::npos) return;
  const std::string line = out.substr(lineStart);
  interp::TokenizeLine(w, line, words);
  const int from = static_cast<int>(tailStart - lineStart);
  const int n = static_cast<int>(line.size());
  std::vector<Splice> found;  // in offsets of the new line
  for (int j = 1; j <= w.count; ++j) {
    if ((w.letter[j] != 'N' && w.letter[j] != 'n') || w.pos[j] < from) continue;
    int b = w.pos[j] + 1;
    while (b < n && line[b] == ' ') ++b;
    if (b >= n || !IsDigit(line[b])) continue;  // "N-5", "NB": no sequence number
    int e = b;
    while (e < n && (IsDigit(line[e]) || line[e] == '.')) ++e;
    found.push_back({b, e - b, static_cast<int>(digits.size())});
  }
  if (found.empty()) return;
  for (auto it = found.rbegin(); it != found.rend(); ++it)
    out.replace(lineStart + static_cast<size_t>(it->pos), static_cast<size_t>(it->removed), digits);
  for (Splice& s : found) s.pos = s.pos - from + oldTail;
  later = std::move(found);
}

bool OnlyBlankOrControl(std::string_view a, std::string_view b) {
  for (std::string_view s : {a, b})
    for (char c : s)
      if (static_cast<unsigned char>(c) > ' ') return false;
  return true;
}

bool StartsWithAny(std::string_view a, std::string_view b, std::string_view starters) {
  for (std::string_view s : {a, b})
    for (char c : s) {
      if (starters.find(c) != std::string_view::npos) return true;
      if (c != ' ') return false;
    }
  return false;
}

// Whether the block (the text before and after its old number) is a tape
// mark, a line of only "%", or begins with a program number ("O1000",
// ":1000"): no control takes a sequence number in front of either.
bool TapeMarkOrProgramStart(std::string_view a, std::string_view b) {
  std::string_view rest;
  size_t k = a.find_first_not_of(" \t");
  if (k != std::string_view::npos) {
    rest = a.substr(k);
  } else {
    k = b.find_first_not_of(" \t");
    if (k == std::string_view::npos) return false;
    rest = b.substr(k);
  }
  const char c = rest[0];
  if (c == 'O' || c == 'o' || c == ':') {
    size_t i = 1;
    while (i < rest.size() && (rest[i] == ' ' || rest[i] == '\t')) ++i;
    return i < rest.size() && IsDigit(rest[i]);
  }
  return c == '%' && ((IsTapeMark(a) && OnlyBlankOrControl(b, {})) || (OnlyBlankOrControl(a, {}) && IsTapeMark(b)));
}

// Whether a number span of a line is written as this number ("20", "0020",
// "20.", "+20").
bool SpanHoldsNumber(std::string_view span, double number) {
  if (!span.empty() && span[0] == '+') span.remove_prefix(1);
  if (span.empty() || !(IsDigit(span[0]) || span[0] == '.' || span[0] == '-')) return false;
  double v = 0;
  const auto [p, ec] = std::from_chars(span.data(), span.data() + span.size(), v);
  return ec == std::errc() && p == span.data() + span.size() && v == number;
}

// The N words with digits of a target line after the run: the number text
// of the first (without the N; "" when the line has none: a leading number
// names no block, the reader gives it no value) and the values of all.
struct TargetNumbers {
  std::string first;
  std::vector<double> values;
};

TargetNumbers NewNumbers(std::string_view line, const NcWordContext& words, parseBlockEx& w) {
  interp::TokenizeLine(w, line, words);
  TargetNumbers t;
  for (int j = 1; j <= w.count; ++j) {
    const std::string& s = w.text[j];
    if (w.letter[j] != 'N' || s.size() < 2 || !IsDigit(s[1])) continue;
    if (t.first.empty()) t.first = s.substr(1);
    t.values.push_back(w.value[j]);
  }
  return t;
}

}  // namespace

namespace {

struct StarterSet {
  explicit StarterSet(std::string_view s) {
    for (char c : s) is[static_cast<unsigned char>(c)] = true;
  }
  bool operator()(char c) const { return is[static_cast<unsigned char>(c)]; }
  bool is[256] = {};
};

// The bare number at the head of a line: digits behind spaces only, or in a
// G-code text also behind a block-skip slash there ("/10 X1"): the slash
// stays the block's first character, or the block would no longer be skipped.
// A single digit right behind that slash is the skip level ("/2 X5"): it
// stays, and the number stands behind it and its blanks ("/2 0120 X5").
// Without digits the span is empty and sits where a new number goes.
SeqnoSpan FindBareSeqno(std::string_view line, bool behindSlash) {
  const int n = static_cast<int>(line.size());
  int i = 0;
  while (i < n && line[i] == ' ') ++i;
  if (behindSlash && i < n && line[i] == '/') {
    ++i;
    if (i + 1 < n && IsDigit(line[i]) && !IsDigit(line[i + 1])) {
      ++i;  // the skip level
      while (i < n && line[i] == ' ') ++i;
    } else if (i + 1 == n && IsDigit(line[i])) {
      return SeqnoSpan{n, 0};
    }
    const int at = i;
    while (i < n && IsDigit(line[i])) ++i;
    return SeqnoSpan{at, i - at};
  }
  const int at = i;
  while (i < n && IsDigit(line[i])) ++i;
  return i > at ? SeqnoSpan{at, i - at} : SeqnoSpan{};
}

SeqnoSpan FindSeqno(std::string_view line, const StarterSet& starters, bool withoutN, bool gcode) {
  if (withoutN) return FindBareSeqno(line, gcode);
  enum State { kOther, kN, kSlash, kComment };
  bool inComment = false, significant = false, digitAfterN = false;
  State state = kOther;
  SeqnoSpan span;
  const int n = static_cast<int>(line.size());
  for (int i = 0; i < n; ++i) {
    const char c = line[i];
    if (starters(c)) {
      inComment = true;
    } else if (c == ')' && inComment) {
      inComment = false;
    } else if (!significant && !digitAfterN && !inComment && (c == 'N' || c == 'n')) {
      state = kN;
    } else if (IsDigit(c) && state == kN) {
      digitAfterN = true;
    } else if (c == '/') {
      state = kSlash;
    } else if (IsDigit(c) && state == kSlash) {
    } else {
      state = kOther;
    }
    if (inComment) state = kComment;
    if (state == kN) {
      if (span.len == 0) span.pos = i;
      ++span.len;
    }
    if (c != ' ' && state != kSlash) significant = true;
    // No number starts once a significant character has passed.
    if (state != kN && significant) break;
  }
  // "N 10" is one number, as the tokenizer reads it: an N that no digit
  // follows directly takes the digits behind its blanks. An N without digits
  // ("NB", "N-5", "N#1") is no sequence number: the reader takes it as a
  // word of its own.
  if (span.len == 1) {
    int i = span.pos + 1;
    while (i < n && line[i] == ' ') ++i;
    if (i > span.pos + 1 && i < n && IsDigit(line[i])) {
      while (i < n && IsDigit(line[i])) ++i;
      span.len = i - span.pos;
    } else {
      span = SeqnoSpan{};
    }
  }
  return span;
}

// Whether the text begins with an N word that has a number ("N10", "n 20").
bool NWordAhead(std::string_view text) {
  if (text.empty() || (text[0] != 'N' && text[0] != 'n')) return false;
  size_t i = 1;
  while (i < text.size() && text[i] == ' ') ++i;
  return i < text.size() && IsDigit(text[i]);
}

// Whether the tokenizer takes the line as a block under block skip.
bool IsBlockSkip(std::string_view line, const NcWordContext& words, parseBlockEx& w) {
  if (line.find('/') == std::string_view::npos) return false;
  interp::TokenizeLine(w, line, words);
  return w.hasSlash;
}

// The lines of a text whose N word or leading number has one of the numbers
// that the references name: the part of the call table's indexes that the
// check after the repair asks for, found without tokenizing every line. Each
// entry knows whether its line is under block skip, for the lookups of a read
// that passes over those lines.
class TargetIndex {
 public:
  TargetIndex(const std::vector<std::string_view>& lines, const std::unordered_set<double>& numbers,
              const NcWordContext& words) {
    parseBlockEx w;
    const bool zero = numbers.count(0.0) > 0;
    for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
      if (!MayHoldNumber(lines[i], numbers, zero)) continue;
      interp::TokenizeLine(w, lines[i], words);
      for (int j = 1; j <= w.count; ++j) {
        const int L = w.letter[j];
        if ((L != 'N' && L != kLetterLeadingNumber) || !numbers.count(w.value[j])) continue;
        Add(nOrLead_, w.value[j], i, w.hasSlash);
        if (L == 'N') Add(n_, w.value[j], i, w.hasSlash);
      }
    }
  }
  int NLine(double v, int first, int last, bool skipSlash) const { return Last(n_, v, first, last, skipSlash); }
  int NOrLeadLine(double v, int first, int last, bool skipSlash) const {
    return Last(nOrLead_, v, first, last, skipSlash);
  }

 private:
  struct Entry {
    int line;
    bool skip;
  };
  using Map = std::unordered_map<double, std::vector<Entry>>;
  static void Add(Map& m, double v, int line, bool skip) {
    std::vector<Entry>& l = m[v];
    if (l.empty() || l.back().line != line) l.push_back({line, skip});
  }
  static int Last(const Map& m, double v, int first, int last, bool skipSlash) {
    auto it = m.find(v);
    if (it == m.end()) return -1;
    auto up = std::upper_bound(it->second.begin(), it->second.end(), last,
                               [](int l, const Entry& e) { return l < e.line; });
    while (up != it->second.begin() && (up - 1)->line >= first) {
      --up;
      if (!skipSlash || !up->skip) return up->line;
    }
    return -1;
  }
  // A line that may give such a word: it starts with a number character, or
  // an N in it is followed (behind blanks) by one of the numbers.
  static bool MayHoldNumber(std::string_view s, const std::unordered_set<double>& numbers, bool zero) {
    if (s.empty()) return false;
    const char f = s[0];
    if (IsDigit(f) || f == '.' || f == '+' || f == '-') return true;
    const size_t n = s.size();
    for (size_t i = 0; i < n; ++i) {
      if (s[i] != 'N' && s[i] != 'n') continue;
      if (zero) return true;
      size_t k = i + 1;
      while (k < n && (s[k] == ' ' || s[k] == '\t')) ++k;
      if (k < n && (s[k] == '+' || s[k] == '-')) return true;
      size_t e = k;
      while (e < n && (IsDigit(s[e]) || s[e] == '.')) ++e;
      double v = 0;
      if (e > k && std::from_chars(s.data() + k, s.data() + e, v).ec == std::errc() && numbers.count(v)) return true;
    }
    return false;
  }
  Map n_, nOrLead_;
};

}  // namespace

SeqnoSpan FindExistingSeqno(std::string_view line, std::string_view starters, bool withoutN, ProgramKind kind) {
  return FindSeqno(line, StarterSet(starters), withoutN, kind == ProgramKind::GCode);
}

std::string UnkeptBlockList(const std::vector<int>& lines, size_t limit) {
  std::vector<int> sorted(lines);
  std::sort(sorted.begin(), sorted.end());
  sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
  std::string s = sorted.size() == 1 ? "Block " : "Blocks ";
  for (size_t i = 0; i < sorted.size() && i < limit; ++i) {
    if (i) s += ", ";
    s += std::to_string(sorted[i] + 1);
  }
  if (sorted.size() > limit) s += ", ...";
  return s;
}

ReseqResult ResequenceText(std::string_view text, const ReseqOptions& o, const NcWordContext& words,
                           platform::ProgressSink* progress) {
  ReseqResult result;
  const Lines lines = SplitLines(text);
  const int count = static_cast<int>(lines.text.size());
  platform::ProgressSteps steps(progress, text.size() + 1);
  if (!steps.Step(0)) {
    result.stopped = true;
    return result;
  }

  // The references of the text as it is now are collected while the
  // numbering pass runs: the two only read the text.
  interp::CallTable before;
  std::vector<SeqnoIntegrityBlock> refs;
  std::thread collector;
  if (o.checkReferences)
    collector = std::thread([&] {
      before.Build(lines.text, CallTableFlags(o.macroOpts), words, nullptr, 0);
      refs = CollectSeqnoReferences(lines.text, words, o.macroOpts, before,
                                    o.lathe ? CycleRefs::kTurning : CycleRefs::kByProgram);
    });
  struct Join {
    std::thread& t;
    ~Join() {
      if (t.joinable()) t.join();
    }
  } join{collector};
  const StarterSet starters(words.comments);
  const bool gcode = words.kind == ProgramKind::GCode;
  parseBlockEx w;

  // The numbering pass.
  std::string out;
  out.reserve(text.size() + text.size() / 4 + 16);
  std::vector<size_t> newStart(static_cast<size_t>(count) + 1, 0);
  std::vector<LineEdit> edits(o.checkReferences ? count : 0);
  std::vector<int> changedBefore;  // count of lines with a changed number before each line
  if (o.checkReferences) changedBefore.assign(static_cast<size_t>(count) + 1, 0);

  Numberer number(o);
  int everyCounter = 0;
  bool firstNumbered = false;
  size_t done = 0;
  std::string ins;
  for (int i = 0; i < count; ++i) {
    newStart[i] = out.size();
    const std::string_view line = lines.text[i];
    done += line.size() + lines.ends[i].size();
    if ((i & 1023) == 0 && !steps.Step(done)) {
      return ReseqResult{std::string(), true, 0, {}};
    }
    const bool inRange = i >= o.firstLine && (o.lastLine < 0 || i <= o.lastLine);
    bool changed = false;
    if (!inRange) {
      out += line;
      out += lines.ends[i];
    } else {
      const SeqnoSpan old = FindSeqno(line, starters, o.withoutN, gcode);
      const bool had = old.len > 0;
      int removed = old.len;
      const int at = old.pos;
      const bool noNumber = TapeMarkOrProgramStart(line.substr(0, at), line.substr(at + removed));
      if (had && (!o.currentOnly || noNumber) && old.pos + old.len < static_cast<int>(line.size()) &&
          line[old.pos + old.len] == ' ')
        ++removed;
      const std::string_view head = line.substr(0, at);
      const std::string_view tail = line.substr(at + removed);
      ins.clear();
      const int64_t numberBefore = number.Next();
      const int everyBefore = everyCounter;
      const bool firstBefore = firstNumbered;
      if (o.removeOnly || noNumber) {
      } else if (o.currentOnly) {
        if (had) {
          number.Format(ins);
          changed = DigitsValue(line.substr(old.pos, old.len)) != number.Next();
          number.Advance();
        }
      } else {
        bool skip = (o.noEmpty && OnlyBlankOrControl(head, tail)) ||
                    (o.noComments && IsCommentBlock(line, " ", words)) ||
                    (o.toolChangesOnly && !IsToolChangeLine(words, line)) ||
                    (o.skipListed && StartsWithAny(head, tail, o.letterList));
        if (!skip && o.every >= 2) {
          ++everyCounter;
          if (everyCounter < o.every && firstNumbered) {
            skip = true;
          } else {
            everyCounter = 0;
            firstNumbered = true;
          }
        }
        if (!skip) {
          number.Format(ins);
          if (o.blankAfter && (!had || tail.empty() || tail[0] != ' ')) ins += ' ';
          // A bare number never runs into an N word behind it ("0040N10"
          // would read as one number glued to another).
          else if (o.withoutN && NWordAhead(tail)) ins += ' ';
          changed = !had || DigitsValue(line.substr(old.pos, old.len)) != number.Next();
          number.Advance();
        } else {
          changed = had;
        }
      }
      if (ins.empty()) changed = had;
      // Behind a skip level ("/2X5") a blank keeps the number apart from it.
      if (!ins.empty() && o.withoutN && !head.empty() && IsDigit(head.back())) ins.insert(ins.begin(), ' ');
      out += head;
      out += ins;
      out += tail;
      std::vector<Splice> later;
      if (!ins.empty() && gcode && !o.withoutN) {
        std::string_view digits = std::string_view(ins).substr(1);
        if (!digits.empty() && digits.back() == ' ') digits.remove_suffix(1);
        RenumberLaterNWords(out, newStart[i], newStart[i] + head.size() + ins.size(), at + removed, digits, words,
                            w, later);
      }
      // A number never makes a block skipped or takes its skip away (a
      // slash behind digits that become part of an N word, "10/X1"): such a
      // line keeps its text.
      if ((had || !ins.empty()) && gcode &&
          IsBlockSkip(line, words, w) != IsBlockSkip(std::string_view(out).substr(newStart[i]), words, w)) {
        out.resize(newStart[i]);
        out += line;
        changed = false;
        number.Restart(numberBefore);
        everyCounter = everyBefore;
        firstNumbered = firstBefore;
      } else if (o.checkReferences) {
        edits[i] = LineEdit{at, removed, static_cast<int>(ins.size()), std::move(later)};
      }
      if (gcode && ChangedPastReaderLimit(line, std::string_view(out).substr(newStart[i]), words, w))
        result.pastLimit.push_back(i);
      AppendLineEnd(out, lines.ends[i]);
    }
    if (o.checkReferences) changedBefore[i + 1] = changedBefore[i] + (changed ? 1 : 0);
  }
  newStart[count] = out.size();
  if (collector.joinable()) collector.join();
  result.references = static_cast<int>(refs.size());
  if (refs.empty()) {
    result.text = std::move(out);
    return result;
  }

  // The repair: each reference word gets the new number of its own target.
  auto newLine = [&](int i) {
    std::string_view s = std::string_view(out).substr(newStart[i], newStart[i + 1] - newStart[i]);
    return s.substr(0, s.find_first_of("\r\n"));
  };
  struct Rewrite {
    size_t start, end;
    std::string text;
  };
  std::vector<Rewrite> rewrites;
  std::vector<double> numberAfter(refs.size());
  std::vector<char> unkept(refs.size(), 0);
  std::map<int, TargetNumbers> numberOfLine;  // target line -> its numbers after the run
  for (size_t r = 0; r < refs.size();) {
    // The entries of one word (several for an M99 P with several callers).
    size_t e = r + 1;
    while (e < refs.size() && refs[e].line == refs[r].line && refs[e].wordPos == refs[r].wordPos) ++e;
    bool allFound = true;
    std::string text;   // the number the word gets
    bool keep = false;  // the word keeps its number
    bool differ = false, first = true;
    for (size_t k = r; k < e; ++k) {
      numberAfter[k] = refs[k].number;
      if (refs[k].target < 0 || refs[k].undecided) {
        allFound = false;
        continue;
      }
      const int t = refs[k].target;
      auto it = numberOfLine.find(t);
      if (it == numberOfLine.end()) it = numberOfLine.emplace(t, NewNumbers(newLine(t), words, w)).first;
      // A target whose N words the run left (numbers without N, a number
      // removed, a line out of the range) may still hold the number the word
      // names in another N word than its first: the word then stays, for the
      // reader may go by that one (a cycle by the block's last N word).
      const bool renumbered = !o.withoutN && edits[t].inserted > 0;
      const std::vector<double>& values = it->second.values;
      const bool stays = !renumbered && !values.empty() && values.front() != refs[k].number &&
                         std::find(values.begin(), values.end(), refs[k].number) != values.end();
      if (!stays && it->second.first.empty()) {
        unkept[k] = 1;  // the target lost its number
        allFound = false;
        continue;
      }
      const std::string& want = stays ? std::string() : it->second.first;
      if (first) {
        keep = stays;
        text = want;
        first = false;
      } else if (keep != stays || text != want) {
        differ = true;
      }
    }
    if (differ) {
      for (size_t k = r; k < e; ++k) unkept[k] = 1;
    } else if (allFound && !first && !keep) {
      const SeqnoIntegrityBlock& ref = refs[r];
      const std::string_view oldLine = lines.text[ref.line];
      int start = 0, end = 0;
      SeqnoNumberSpan(oldLine, ref, start, end);
      // Only the number the reference was read from is ever rewritten.
      if (!SpanHoldsNumber(oldLine.substr(start, end - start), ref.number)) {
        for (size_t k = r; k < e; ++k) unkept[k] = 1;
        r = e;
        continue;
      }
      const LineEdit& ed = edits[ref.line];
      const size_t base = newStart[ref.line];
      rewrites.push_back({base + ed.MapOffset(start), base + ed.MapOffset(end), text});
      double v = 0;
      std::from_chars(text.data(), text.data() + text.size(), v);
      for (size_t k = r; k < e; ++k) numberAfter[k] = v;
    }
    r = e;
  }
  if (!rewrites.empty()) {
    std::sort(rewrites.begin(), rewrites.end(), [](const Rewrite& a, const Rewrite& b) { return a.start < b.start; });
    std::string fixed;
    fixed.reserve(out.size() + rewrites.size() * 4);
    size_t from = 0;
    for (const Rewrite& rw : rewrites) {
      if (rw.start < from) continue;
      fixed.append(out, from, rw.start - from);
      fixed += rw.text;
      from = rw.end;
    }
    fixed.append(out, from, std::string::npos);
    out.swap(fixed);
  }

  // Every reference must lead where it led before, in a read that runs the
  // "/" blocks and in one that passes over them. The program bounds stay
  // (numbering never adds or removes an O word).
  std::unordered_set<double> numbers, numbersBefore;
  for (size_t k = 0; k < refs.size(); ++k)
    if (refs[k].target == SeqnoIntegrityBlock::kCarried) unkept[k] = 1;
  for (size_t k = 0; k < refs.size(); ++k)
    if (!unkept[k] && refs[k].target != -2) {
      numbers.insert(numberAfter[k]);
      numbersBefore.insert(refs[k].number);
    }
  const TargetIndex index(SplitLines(out).text, numbers, words);
  const TargetIndex indexBefore(lines.text, numbersBefore, words);
  parseBlockEx refLine;
  for (size_t k = 0; k < refs.size(); ++k) {
    const SeqnoIntegrityBlock& ref = refs[k];
    if (unkept[k]) continue;
    if (ref.target == -2) {
      int first = 0, last = 0;
      before.FindProgramBounds(ref.line, first, last);
      last = std::min(last, count - 1);
      if (changedBefore[last + 1] - changedBefore[first] > 0) unkept[k] = 1;
      continue;
    }
    int first = 0, last = INT_MAX;
    if (ref.lookup != SeqnoIntegrityBlock::kNInText) before.FindProgramBounds(ref.boundsLine, first, last);
    auto lookUp = [&](const TargetIndex& in, double v, bool skipSlash) {
      return ref.lookup == SeqnoIntegrityBlock::kNOrLeadInProgram ? in.NOrLeadLine(v, first, last, skipSlash)
                                                                 : in.NLine(v, first, last, skipSlash);
    };
    if (ref.undecided) {
      // Left as written: told when it names a block, before or after.
      if (ref.target >= 0 || lookUp(index, ref.number, false) >= 0)
        unkept[k] = 1;
    } else if (lookUp(index, numberAfter[k], false) != ref.target) {
      unkept[k] = 1;
    } else if (!IsBlockSkip(lines.text[ref.line], words, refLine) &&
               lookUp(index, numberAfter[k], true) != lookUp(indexBefore, ref.number, true)) {
      unkept[k] = 1;
    }
  }
  for (size_t k = 0; k < refs.size(); ++k)
    if (unkept[k]) {
      result.unkept.push_back(refs[k].line);
      if (refs[k].reader >= 0) result.unkept.push_back(refs[k].reader);
    }
  std::sort(result.unkept.begin(), result.unkept.end());
  result.unkept.erase(std::unique(result.unkept.begin(), result.unkept.end()), result.unkept.end());
  result.text = std::move(out);
  return result;
}

}  // namespace textops
