#include "analysis/GeneralAnalysis.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <unordered_set>

#include "analysis/ArcCenters.h"
#include "analysis/NumberText.h"
#include "interp/ConversationalReader.h"
#include "interp/IsoReader.h"
#include "interp/TextLineSource.h"
#include "ncwords/BlockWordGlobals.h"
#include "ncwords/Tokenizer.h"
#include "ncwords/WordTests.h"
#include "platform/Progress.h"

namespace analysis {

using interp::IsVacant;

namespace {

constexpr const char* kGCodeLetters = "XYZABCUVWFSIJKR";
constexpr const char* kConversationalLetters = "XYZFS";
constexpr int kOutOfRangeLetters = 11;  // X..S always listed; I, J, K, R only when out of range

char Upper(int c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : static_cast<char>(c); }

// The line may hold a macro keyword (IF, GOTO, WHILE, DO, END, THEN): only
// then is it split by the full tokenizer.
bool MaybeKeyword(std::string_view line) {
  for (size_t i = 0; i + 1 < line.size(); ++i) {
    const char a = Upper(line[i]), b = Upper(line[i + 1]);
    if ((a == 'I' && b == 'F') || (a == 'G' && b == 'O') || (a == 'W' && b == 'H') || (a == 'D' && b == 'O') ||
        (a == 'E' && b == 'N') || (a == 'T' && b == 'H'))
      return true;
  }
  return false;
}

const char* KeywordName(uint32_t flags) {
  if (flags & kKeywordIf) return "IF";
  if (flags & kKeywordGoto) return "GOTO";
  if (flags & kKeywordWhile) return "WHILE";
  if (flags & kKeywordDo) return "DO";
  if (flags & kKeywordEnd) return "END";
  if (flags & kKeywordThen) return "THEN";
  return nullptr;
}

void AddSorted(std::vector<std::string>& list, const std::string& text) {
  auto less = [](const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return Upper(x) < Upper(y); });
  };
  auto it = std::lower_bound(list.begin(), list.end(), text, less);
  if (it == list.end() || less(text, *it)) list.insert(it, text);
}

// The codes as listed: sorted, with the zero after the letter dropped (G001
// shows as G01, G054.1 as G54.1).
std::string CodeLine(const std::vector<double>& values, char letter) {
  std::vector<std::string> texts;
  for (double v : values) AddSorted(texts, CodeText(letter, v));
  std::string line;
  for (std::string t : texts) {
    if (t.size() > 1 && t[1] == '0') t.erase(1, 1);
    if (!line.empty()) line += ' ';
    line += t;
  }
  return line;
}

std::string Joined(const std::vector<std::string>& list) {
  std::string s;
  for (const std::string& t : list) s += (s.empty() ? "" : ", ") + t;
  return s;
}

// The regular expression of the editor's tool-word search, at position p of
// the line: the change letter (either case) then "0{0,9}" and the change
// number, or "[.\d]+" for any number. The match's length, 0 for none.
size_t ToolWordMatch(std::string_view line, size_t p, char letter, int number, const std::string& digits) {
  if (Upper(line[p]) != Upper(letter)) return 0;
  size_t q = p + 1;
  if (number < 0) {
    while (q < line.size() && (line[q] == '.' || (line[q] >= '0' && line[q] <= '9'))) ++q;
    return q > p + 1 ? q - p : 0;
  }
  size_t zeros = 0;
  while (q + zeros < line.size() && line[q + zeros] == '0') ++zeros;
  // Greedy "0{0,9}" gives back zeros until the number follows.
  for (size_t take = std::min<size_t>(zeros, 9) + 1; take-- > 0;) {
    if (line.substr(q + take, digits.size()) == digits) return 1 + take + digits.size();
  }
  return 0;
}

// The check line of a block the estimate found faulty.
std::string FaultText(const FaultyBlock& f, const interp::ReaderTexts& t) {
  const std::string block = std::to_string(f.block);
  switch (f.fault) {
    case Fault::ArcWithoutCentre: return t.Get(975, "Zero radius arc in block ") + block;
    case Fault::ArcRadiusTooSmall: return t.Get(977, "Start to end distance greater than radius in block ") + block;
    case Fault::NegativeDwell: return t.Get(0, "Negative dwell in block ") + block;
    case Fault::NegativeRepeat: return t.Get(0, "Negative repeat count in block ") + block;
  }
  return block;
}

}  // namespace

std::string_view GeneralAnalysis::Line(int i) const {
  if (i < 0 || static_cast<size_t>(i) >= starts_.size()) return {};
  return std::string_view(text_).substr(starts_[i], ends_[i] - starts_[i]);
}

int GeneralAnalysis::LineOf(size_t position) const {
  auto it = std::upper_bound(starts_.begin(), starts_.end(), position);
  return static_cast<int>(it - starts_.begin()) - 1;
}

bool GeneralAnalysis::Scan(std::string text, int lineCount, const AnalysisInput& in) {
  *this = GeneralAnalysis();
  text_ = std::move(text);
  lineCount_ = lineCount;
  const size_t n = text_.size();
  for (size_t i = 0; i < n;) {
    size_t e = i;
    while (e < n && text_[e] != '\r' && text_[e] != '\n') ++e;
    starts_.push_back(i);
    ends_.push_back(e);
    if (e < n && text_[e] == '\r' && e + 1 < n && text_[e + 1] == '\n') ++e;
    i = e + 1;
  }
  conversational_ = in.words.kind == ProgramKind::Conversational;
  letters_ = conversational_ ? kConversationalLetters : kGCodeLetters;
  if (!conversational_) {
    platform::ProgressSteps progress(in.progress, starts_.size() * 3);
    if (!WordScan(in, progress)) return false;
    ToolWords(in);
  }
  return Read(in);
}

bool GeneralAnalysis::WordScan(const AnalysisInput& in, platform::ProgressSteps& progress) {
  int8_t index[256];
  std::fill(index, index + 256, int8_t(-1));
  for (int i = 0; kGCodeLetters[i]; ++i) {
    index[static_cast<unsigned char>(kGCodeLetters[i])] = static_cast<int8_t>(i);
    index[static_cast<unsigned char>(kGCodeLetters[i] + 32)] = static_cast<int8_t>(i);
  }
  std::unordered_set<double> gSeen, mSeen;
  BlockWordRecord rec;
  parseBlockEx table;
  bool absolute[2] = {true, false};  // the G28 check starting absolute (milling) and incremental (turning)
  int* found[2] = {&g28Absolute_, &g28Incremental_};
  // The arc-centre scan on the same split lines, read both ways: X as written
  // and X as a diameter (a turning program, known only at the end).
  std::vector<int> zero[2], chord[2];
  ArcCentreScan arcs[2] = {ArcCentreScan(false, &zero[0], &chord[0]), ArcCentreScan(true, &zero[1], &chord[1])};
  for (size_t i = 0; i < starts_.size(); ++i) {
    if ((i & 4095) == 0 && !progress.Step(i)) return false;
    const int start = static_cast<int>(starts_[i]);
    if (MaybeKeyword(Line(static_cast<int>(i)))) {
      TokenizeBlock(table, text_, start, in.words);
      for (int k = 1; k <= table.count; ++k)
        if (table.flags[k] & kWordKeyword)
          if (const char* name = KeywordName(table.flags[k])) AddSorted(commands_, name);
    }
    TokenizeBlockToRecord(rec, text_, start, in.words);
    for (ArcCentreScan& a : arcs) a.Block(rec, static_cast<int>(i) + 1);
    for (int k = 1; k <= rec.count; ++k) {
      const char letter = Upper(rec.letter[k]);
      const double v = rec.value[k];
      if (letter == 'G') {
        if (v == 2 || v == 3) circles_ = true;
        if (gSeen.insert(v).second) gValues_.push_back(v);
        // Work coordinate systems: G54 to G59 (G54.1 and the like) and G154, with the block's P words.
        if ((v >= 54 && v < 60) || v == 154) {
          std::string wcs = ShortCodeText('G', v);
          for (int p = 1; p <= rec.count; ++p)
            if (Upper(rec.letter[p]) == 'P') wcs += ShortCodeText('P', rec.value[p]);
          AddSorted(wcs_, wcs);
        }
        for (int t = 0; t < 2; ++t) {
          if (v == 90) absolute[t] = true;
          else if (v == 91) absolute[t] = false;
          else if (v == 28 && absolute[t] && *found[t] == 0)
            for (int x = 1; x <= rec.count; ++x) {
              const char a = Upper(rec.letter[x]);
              if ((a == 'X' || a == 'Y' || a == 'Z') && rec.value[x] == 0) *found[t] = static_cast<int>(i) + 1;
            }
        }
      } else if (letter == 'M') {
        if (mSeen.insert(v).second) mValues_.push_back(v);
      }
      const int idx = index[static_cast<unsigned char>(rec.letter[k])];
      if (idx < 0 || (letter == 'F' && v == 0)) continue;
      ++words_;
      if (rec.flags[k] & kGlobalWordPoint) ++decimalWords_;
      if (idx < 3) {
        const char* point = std::strchr(rec.text[k], '.');
        if (point) finestDecimals_ = std::max(finestDecimals_, static_cast<int>(std::strspn(point + 1, "0123456789")));
        else pointlessAxes_ = true;
      }
      LetterStats& s = stats_[idx];
      if (v < s.min) s.min = v, s.minLine = static_cast<int>(i);
      if (v > s.max) s.max = v, s.maxLine = static_cast<int>(i);
      s.sum += v;
      if (v != 0) ++s.nonZero;
    }
  }
  turning_ = stats_[1].min == 99999999 && stats_[0].min != 99999999 && stats_[2].min != 99999999;
  if (circles_) {
    arcBits_ = arcs[turning_].Result();
    zeroRadius_ = std::move(zero[turning_]);
    longChord_ = std::move(chord[turning_]);
  }
  return true;
}

void GeneralAnalysis::ToolWords(const AnalysisInput& in) {
  const char letter = in.words.toolLetter;
  if (letter == 0) return;
  const int number = in.words.toolNumber;
  const std::string digits = number >= 0 ? std::to_string(number) : std::string();
  BlockWordRecord rec;
  int lastLine = -1;
  for (size_t i = 0; i < starts_.size(); ++i) {
    const std::string_view line = Line(static_cast<int>(i));
    for (size_t p = 0; p < line.size();) {
      const size_t m = ToolWordMatch(line, p, letter, number, digits);
      if (m == 0) {
        ++p;
        continue;
      }
      const size_t end = p + m;
      const bool comment = IsPosInComment(in.words.comments, line, static_cast<int>(end), in.words.kind);
      const bool word = number < 0 || IsToolChangeWordAt(line, static_cast<int>(p) + 1, in.words);
      p = end;
      if (comment || !word || static_cast<int>(i) == lastLine) continue;
      lastLine = static_cast<int>(i);
      ++toolChanges_;
      TokenizeBlockToRecord(rec, text_, static_cast<int>(starts_[i]), in.words);
      std::string seqno;
      for (int k = 1; k <= rec.count; ++k)
        if (Upper(rec.letter[k]) == 'N') seqno = std::string("N") + rec.text[k];
      if (number < 0) {
        for (int k = 1; k <= rec.count; ++k)
          if (Upper(rec.letter[k]) == Upper(letter))
            tools_.push_back({static_cast<int>(i), seqno, static_cast<char>(rec.letter[k]) + std::string(rec.text[k]),
                              "", 0});
      } else {
        tools_.push_back({static_cast<int>(i), seqno, letter + digits, "", 0});
      }
    }
  }
}

bool GeneralAnalysis::Read(const AnalysisInput& in) {
  const auto started = std::chrono::steady_clock::now();
  records_.Clear();
  records_.Reserve(starts_.size() + starts_.size() / 8 + 16);  // one record a block, and room for expansions
  readerMessages_.clear();
  interp::TextLineSource source(text_);
  // The read is the whole pass of a conversational program, else its last 40 %.
  platform::ProgressPart sink(in.progress, conversational_ ? 0 : 60, 100);
  interp::MessageList messages;
  if (conversational_) {
    interp::ConvReadInput r;
    r.source = &source;
    r.texts = in.texts;
    r.progress = sink.sink();
    readerResult_ = interp::ReadHeidenhainProgram(r, records_, outFlags_);
    RecordScan();
  } else {
    interp::MacroVariables variables = in.variables ? *in.variables : interp::MacroVariables();
    interp::IsoReadInput r;
    r.source = &source;
    r.variables = &variables;
    // A milling program is read with block skip on; a turning one from G18
    // with U, V, W incremental. The macro options as the backplotter reads.
    r.flags = turning_ ? interp::rf::UvwIncremental | interp::rf::Lathe | interp::rf::StartG18 |
                             (in.diameterProgramming ? interp::rf::Diameter : 0)
                       : interp::rf::SkipSlash;
    if (in.macroOpts & 0x1) r.flags |= interp::rf::MacroPIsN;
    if (in.macroOpts & 0x2) r.flags |= interp::rf::MacroHIsN;
    r.axisDecimals = turning_ ? in.axisDecimalsLathe : in.axisDecimals;
    readAxisDecimals_ = r.axisDecimals;
    diameterRead_ = (r.flags & interp::rf::Diameter) != 0;
    r.feedDecimals = turning_ ? in.feedDecimalsLathe : in.feedDecimals;
    r.messages = &messages;
    r.prompts = in.prompts;
    r.settings.words = in.words;
    r.settings.texts = in.texts;
    r.settings.progress = sink.sink();
    readerResult_ = interp::ReadISOProgram(r, records_, outFlags_);
    readerMessages_ = std::move(messages.lines);
  }
  readSeconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  // A stop through the sink ends the read with -1 like a No to its question.
  return !sink.stopped();
}

void GeneralAnalysis::RecordScan() {
  for (LetterStats& s : stats_) s = LetterStats();
  tools_.clear();
  toolChanges_ = 0;
  double lastT = interp::kVacant;
  // A record without a line of its own (block number 0, as the conversational
  // reader's cycle records before any other, or a block number past the text)
  // points at the block that caused it: the next record's, else the last
  // one's before it; with none, at no line (-1).
  const size_t count = records_.Count();
  std::vector<int> lineOf(count, -1);
  auto own = [&](size_t i) {
    const int b = records_[i].blockNo;
    return b >= 1 && b <= lineCount_ ? b - 1 : -1;
  };
  for (size_t i = count, next = static_cast<size_t>(-1); i-- > 0;) {
    lineOf[i] = own(i);
    if (lineOf[i] >= 0) next = i;
    else if (next != static_cast<size_t>(-1)) lineOf[i] = lineOf[next];
  }
  for (size_t i = 1; i < count; ++i)
    if (lineOf[i] < 0) lineOf[i] = lineOf[i - 1];
  // X, Y and Z count where the tool goes: positions of moves (and a drilling
  // cycle's hole bottom), not the start record's zeros, a datum shift or a
  // tool call. An axis counts from the first move that names it or leaves
  // the start record's value.
  using namespace interp;
  double motion = kVacant;
  bool known[3] = {false, false, false};
  double start[3] = {0, 0, 0};
  if (count > 0) start[0] = records_[0].X, start[1] = records_[0].Y, start[2] = records_[0].Z;
  constexpr uint32_t kAxisLetters[3] = {lt::Bit('X') | 0x8000000, lt::Bit('Y') | 0x10000000,
                                        lt::Bit('Z') | 0x20000000};  // X or IX, Y or IY, Z or IZ
  auto note = [this](int letter, double v, int line) {
    if (IsVacant(v)) return;
    LetterStats& s = stats_[letter];
    if (v < s.min) s.min = v, s.minLine = line;
    if (v > s.max) s.max = v, s.maxLine = line;
  };
  for (size_t i = 0; i < count; ++i) {
    const neutralformatRec& rec = records_[i];
    const int line = lineOf[i];
    const bool moving = IsMotionRecord(rec, motion);
    if (rec.gCodes & gc::G0) motion = 0;
    if (rec.gCodes & gc::G1) motion = 1;
    if (rec.gCodes & gc::G2) motion = 2;
    if (rec.gCodes & gc::G3) motion = 3;
    if (moving) {
      const double position[3] = {rec.X, rec.Y, rec.Z};
      for (int a = 0; a < 3; ++a) {
        known[a] = known[a] || (rec.letters & kAxisLetters[a]) || position[a] != start[a];
        if (known[a]) note(a, position[a], line);
      }
      if ((rec.gCodes & gc::G81_89) && !IsVacant(rec.cycleZ)) note(2, rec.cycleZ, line);
    }
    note(3, rec.F, line);
    note(4, rec.S, line);
    if (rec.T != lastT) {
      lastT = rec.T;
      ++toolChanges_;
      char seq[64] = "";
      if (!IsVacant(rec.seqNo)) std::snprintf(seq, sizeof seq, "%.15g", rec.seqNo);
      tools_.push_back({line, seq, Fixed("%-1.0f", rec.T), "", 0});
    }
  }
}

std::vector<std::string> GeneralAnalysis::CharTest(const std::string& chars, const interp::ReaderTexts& texts) const {
  std::vector<std::string> lines{""};
  for (char c : chars) {
    const size_t at = text_.find(c);
    if (at == std::string::npos) continue;
    lines.push_back(texts.Get(93, "Failed character test: Found ") + c + texts.Get(806, " (Block ") +
                    std::to_string(LineOf(at) + 1) + ")");
  }
  if (lines.size() == 1) lines.push_back(texts.Get(94, "Passed character test: No unusual characters found"));
  return lines;
}

void GeneralAnalysis::BuildRows(AnalysisReport& r, const PathExtents& path, const EstimateResult& time) const {
  r.mostlyDecimal = !conversational_ && words_ > 0 && static_cast<double>(decimalWords_) / words_ > 0.5;
  // An arc reaches beyond a written value only by more than the program's
  // resolution (its finest word, and at least four decimals): arcs that end
  // on a written value do not show rounding noise.
  const int resolution =
      std::min(9, std::max({4, finestDecimals_, pointlessAxes_ ? readAxisDecimals_ : 0}));
  const double tolerance = 0.5 / std::pow(10.0, resolution);
  for (size_t idx = 0; idx < letters_.size(); ++idx) {
    const LetterStats& s = stats_[idx];
    if (s.min == 99999999) continue;
    GridRow row;
    row.letter = letters_[idx];
    const bool tested = !conversational_ && std::string_view("XYZUVWIJKR").find(row.letter) != std::string::npos;
    if (tested && s.nonZero > 0) {
      const double average = s.sum / s.nonZero;
      row.minRed = std::sqrt(std::fabs(std::fabs(average) - std::fabs(s.min))) > 5;
      row.maxRed = std::sqrt(std::fabs(std::fabs(average) - std::fabs(s.max))) > 5;
    }
    if (static_cast<int>(idx) >= kOutOfRangeLetters && !row.minRed && !row.maxRed) continue;
    r.outOfRange = r.outOfRange || row.minRed || row.maxRed;
    row.minText = CellNumber(s.min, r.mostlyDecimal);
    row.maxText = CellNumber(s.max, r.mostlyDecimal);
    row.minLine = s.minLine;
    row.maxLine = s.maxLine;
    // Where an arc's bulge reaches beyond the written values, the table shows
    // the path's extent and locates the arc.
    // The records hold X as a radius where the program gives diameters: the
    // path is compared and shown in the program's own units.
    if (idx < 3) {
      const double scale = idx == 0 && diameterRead_ ? 2 : 1;
      const bool reachedMin = !IsVacant(path.min[idx]), reachedMax = path.max[idx] != -interp::kVacant;
      if (reachedMin && path.min[idx] * scale < s.min - tolerance) {
        row.minText = CellNumber(path.min[idx] * scale, r.mostlyDecimal);
        row.minLine = time.extentBlocks[idx * 2] - 1;
      }
      if (reachedMax && path.max[idx] * scale > s.max + tolerance) {
        row.maxText = CellNumber(path.max[idx] * scale, r.mostlyDecimal);
        row.maxLine = time.extentBlocks[idx * 2 + 1] - 1;
      }
    }
    r.rows.push_back(row);
  }
}

AnalysisReport GeneralAnalysis::Report(const AnalysisInput& in) const {
  AnalysisReport r;
  const interp::ReaderTexts& t = in.texts;
  r.conversational = conversational_;
  r.turning = turning_;
  r.blocks = lineCount_;
  r.bytes = text_.size();
  r.feetText = Fixed("%.1f", r.bytes * (1.0 / 120), in.decimalSeparator);
  r.metersText = Fixed("%.1f", r.bytes * (1.0 / 393.7), in.decimalSeparator);
  r.readerResult = readerResult_;

  // The estimate, on fresh tool entries.
  r.tools = tools_;
  r.toolChanges = toolChanges_;
  bool lathe = conversational_ ? false : turning_;
  if (in.machineModeOverride == 1) lathe = false;
  if (in.machineModeOverride == 2 && !conversational_) lathe = true;
  EstimateInput e;
  e.lathe = lathe;
  const TimeInputs& mode = lathe ? in.lathe : in.mill;
  e.rapidRate = mode.rapidRate;
  e.toolChangeSeconds = mode.toolChangeSeconds;
  e.forceCss = in.forceCss;
  e.forceIpr = in.forceIpr;
  e.metric = in.metric;
  e.maxRpmOverride = in.maxRpmOverride;
  e.maxRpm = in.maxRpm;
  e.toolChangeCount = toolChanges_;
  PathExtents path;
  r.time = EstimateTime(records_, e, r.tools, &path, [this](int i) { return Line(i); }, in.words);
  r.timeTexts = TimeTexts(r.time, toolChanges_, in.decimalSeparator, t.Get(916, "Tool Change(s)"),
                          t.Get(946, " min "), t.Get(947, " sec)"));
  for (ToolData& entry : r.tools)
    r.toolLines.push_back(ToolListLine(entry, conversational_ ? 31 : 44, in.decimalSeparator));
  BuildRows(r, path, r.time);
  if (conversational_) return r;

  // Codes, commands and arcs.
  r.memo.push_back(t.Get(632, "G and M codes used:"));
  r.memo.push_back(CodeLine(gValues_, 'G'));
  r.memo.push_back(CodeLine(mValues_, 'M'));
  r.memo.push_back("");
  if (!wcs_.empty()) {
    r.memo.push_back(t.Get(1643, "Work coordinate systems used:"));
    r.memo.push_back(Joined(wcs_));
    r.memo.push_back("");
  }
  if (!commands_.empty()) {
    r.memo.push_back(t.Get(1546, "Commands used:"));
    r.memo.push_back(Joined(commands_));
    r.memo.push_back("");
  }
  if (circles_) {
    if (arcBits_ & kArcCentresAbsolute) r.memo.push_back(t.Get(643, "Circle centers are specified in absolute coordinates"));
    if (arcBits_ & kArcCentresRelative) {
      // No arc told which reading is right: the program is read relative,
      // and the report says that this is a guess.
      std::string line = t.Get(642, "Circle centers are specified relative to start point");
      if (arcBits_ & kArcCentresGuessed) line += kArcCentresGuessNote;
      r.memo.push_back(line);
    }
    if (arcBits_ & kArcsByRadius) r.memo.push_back(t.Get(645, "Circle centers are determined by radius (R-word)"));
    if (arcBits_ == 0) {
      r.memo.push_back(t.Get(646, "Unable to determine circle center location method"));
      r.arcMethodUnknown = true;
    }
    for (int b : zeroRadius_) r.memo.push_back(t.Get(975, "Zero radius arc in block ") + std::to_string(b));
    for (int b : longChord_)
      r.memo.push_back(t.Get(977, "Start to end distance greater than radius in block ") + std::to_string(b));
  } else {
    r.memo.push_back(t.Get(644, "No circle commands"));
  }
  // The blocks the estimate found faulty (they add nothing), but for arcs the
  // word checks above listed already.
  for (const FaultyBlock& f : r.time.faultyBlocks) {
    const std::string text = FaultText(f, t);
    if (r.faultyBlockText.empty()) r.faultyBlockText = text;
    const std::vector<int>* listed = f.fault == Fault::ArcRadiusTooSmall ? &longChord_
                                     : f.fault == Fault::ArcWithoutCentre ? &zeroRadius_
                                                                          : nullptr;
    if (!listed || std::find(listed->begin(), listed->end(), f.block) == listed->end()) r.memo.push_back(text);
  }
  r.memo.insert(r.memo.end(), readerMessages_.begin(), readerMessages_.end());
  // Text checks.
  if (text_.find('\t') != std::string::npos) r.memo.push_back(t.Get(936, "File contains tab(s)"));
  if (text_.find(static_cast<char>(in.words.nulSubstitute)) != std::string::npos)
    r.memo.push_back(t.Get(937, "File contains null(s)"));
  if (outFlags_ & 1) r.memo.push_back(t.Get(935, "File contains Opskip(s)"));
  r.charTest = CharTest(in.badChars, t);
  const int g28 = turning_ ? g28Incremental_ : g28Absolute_;
  if (g28 > 0) r.g28Line = t.Get(850, "G28 with zero value issued in absolute mode in block ") + std::to_string(g28);
  return r;
}

}  // namespace analysis
