#include "textops/GCodeWriter.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

#include "ncwords/Geometry.h"
#include "ncwords/NcNumber.h"
#include "ncwords/WordTests.h"
#include "textops/ConvertWriterFrame.h"
#include "textops/RecordBits.h"
#include "textops/SpeedFeedModes.h"

namespace textops {

using interp::IsVacant;
using interp::kVacant;
using interp::neutralformatRec;
namespace gc = interp::gc;
namespace gc2 = interp::gc2;
namespace lt = interp::lt;

namespace {

bool Differs(double a, double b) { return a != b; }
double Milliseconds(double seconds) { return IsVacant(seconds) ? kVacant : seconds * 1000.0; }

// G and M codes whose words the writer writes itself; a rewritten arc block
// drops them from the source words it keeps.
bool WriterGCode(double v) {
  static constexpr int kCodes[] = {0,  1,  2,  3,  4,  17, 18, 19, 20, 21, 28, 40, 41, 42, 53,
                                   54, 55, 56, 57, 58, 59, 70, 71, 72, 73, 74, 75, 76, 77, 78,
                                   79, 80, 81, 82, 83, 84, 85, 86, 87, 88, 89, 90, 91, 92, 98, 99};
  for (int c : kCodes)
    if (v == c) return true;
  return false;
}
bool WriterMCode(double v) {
  static constexpr int kCodes[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  13,
                                   14, 19, 20, 25, 26, 30, 97, 98, 99, 198};
  for (int c : kCodes)
    if (v == c) return true;
  return false;
}
bool IsAlpha(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

class GCodeWriter : public ConvertWriterFrame {
 public:
  GCodeWriter(const interp::RecordStream& records, const interp::LineSource& source,
              const ConvertSettings& settings, InputKind input)
      : ConvertWriterFrame(records, source, settings, input), d_(settings.outputDecimals) {}

 protected:
  int DocType() const override { return kDocGCode; }
  // One closed comment: a parenthesis of the name would end it early or
  // open another, so they become brackets.
  void Header() override { PutLine("( " + set_.markers.convertedFrom + Bracketed(HeaderName()) + " )"); }
  void Record(size_t index, const neutralformatRec& rec, int line) override;
  void Trailer() override {
    if (input_ == InputKind::GCode) CopyLinesTo(source_.LineCount() - 1);
  }

 private:
  bool GCodeIn() const { return input_ == InputKind::GCode; }
  bool AptIn() const { return input_ == InputKind::AptCl; }
  bool ConvIn() const { return input_ == InputKind::Conversational; }
  void Word(std::string& to, char letter, double v, int decimals) { AppendWord(to, letter, v, decimals); }
  void Code(std::string& to, char letter, int code) {
    to += letter;
    to += std::to_string(code);
    to += ' ';
  }
  void LinearMove(const neutralformatRec& rec);
  void Arc(const neutralformatRec& rec, int line);
  // Whether the source wants the move written as an increment (APT CL
  // MODE/ INCR, conversational IX, IY, IZ words).
  bool WantsIncrement(const neutralformatRec& rec) const;
  // The output's G90/G91 goes to the block when it changes; every axis
  // word of the block is then written in that mode. G-code input keeps the
  // source's own lines, and with them its mode.
  void Mode(bool incremental) {
    if (GCodeIn() || incremental == outInc_) return;
    block_ += incremental ? "G91 " : "G90 ";
    outInc_ = incremental;
  }
  bool IncrementalOut() const { return GCodeIn() ? state_.Incremental() : outInc_; }
  // An axis goes into a block when it has a work position (a reader's 0
  // for an axis nobody named is none, nor is one after G28) and it changed.
  // A lathe's Y that stays on the spindle's centre line is never written.
  bool AxisChanged(int axis) const {
    if (axis == 1 && Lathe() && state_.ZeroThroughout(1)) return false;
    return state_.Known(axis) && !IsVacant(cur_[axis]) && Differs(cur_[axis], last_[axis]);
  }
  // A lathe with diameter programming has X as a diameter: also where the
  // source (APT CL, a conversational program) gives it as a position.
  double Scale(int axis) const { return axis == 0 && Lathe() && set_.diameterProgramming ? 2.0 : 1.0; }
  // In incremental output a word is the way from where the output has the
  // tool: the source's own point for G-code input, the point written last
  // for the others.
  double AxisValue(int axis) const {
    if (!IncrementalOut()) return cur_[axis];
    return cur_[axis] - (GCodeIn() ? prev_[axis] : outAt_[axis]);
  }
  void Written(int axis) { last_[axis] = outAt_[axis] = cur_[axis]; }
  // Records that set or move the origin, home the tool or move it in machine
  // coordinates; true when the record needs no more of the move rules.
  bool Positioning(const neutralformatRec& rec);
  void LengthBeforeHole();
  void CopyLinesTo(int last) {
    for (int k = lastCopied_ + 1; k <= last && k < source_.LineCount(); ++k) PutLine(source_.Line(k));
    if (last > lastCopied_) lastCopied_ = last;
  }
  void KeptSourceWords(std::string_view line, std::string& to, std::string& comments) const;
  void SpeedFeedWords(const neutralformatRec& rec);
  void EndBlock(const neutralformatRec& rec, int line);
  // The cycle's state ends: the next cycle block names its code, depth,
  // peck, repeats and dwell again (the feed stays in force).
  void EndCycle() {
    inCycle_ = false;
    lastMotion_ = cycleCode_ = lastCycleCode_ = kVacant;
    lastCycleZ_ = lastQ_ = lastL_ = lastP_ = kVacant;
  }
  // A source line quoted as not converted, in one closed comment.
  std::string Mark(const std::string& opening, int line) const {
    return opening + set_.markers.notConverted + Bracketed(SourceLine(line)) + " ***********)";
  }

  const int d_;

  int motion_ = 1;
  double lastMotion_ = kVacant;
  int plane_ = set_.turningRead ? 18 : 17;  // a turning program starts in G18
  bool outInc_ = false;
  bool inCycle_ = false;
  double cycleCode_ = kVacant, lastCycleCode_ = kVacant;
  double cycleZ_ = kVacant, lastCycleZ_ = kVacant;
  double cur_[6] = {0, 0, 0, 0, 0, 0};   // X Y Z I J K of the last move record
  double prev_[3] = {0, 0, 0};           // the point the current move starts from
  // As last written; vacant at the start, so the first move writes every
  // axis the program has named.
  double last_[6] = {kVacant, kVacant, kVacant, kVacant, kVacant, kVacant};
  // Where the output has the tool (vacant where it does not know).
  double outAt_[3] = {kVacant, kVacant, kVacant};
  double lastF_ = kVacant, lastR_ = kVacant, lastQ_ = kVacant, lastL_ = kVacant, lastP_ = kVacant;
  double progNo_ = kVacant;
  bool arcWritten_ = false;
  int lastCopied_ = -1;
  // The speed and feed modes of the input, and those the output has said:
  // a mill starts in G94 (per minute); a lathe's start is not assumed.
  bool Lathe() const { return set_.turningRead || set_.turning == kTurningYes; }
  SpeedFeedModes modes_{false, input_ == InputKind::AptCl ? SpeedFeedModes::kPerMinute : SpeedFeedModes::kUnknown};
  SpeedFeedModes::Speed saidSpeed_ = SpeedFeedModes::kSpeedUnknown;
  SpeedFeedModes::Mode saidFeed_ = Lathe() ? SpeedFeedModes::kUnknown : SpeedFeedModes::kPerMinute;

  // The block being built.
  std::string block_;
  uint32_t letters_ = 0;
};

void GCodeWriter::Record(size_t index, const neutralformatRec& rec, int line) {
  block_.clear();
  letters_ = rec.letters;

  // APT text records: PPRINT becomes a comment, INSERT goes over as it is.
  if (AptIn() && (rec.status & rb::AptText)) {
    const char* word = rec.offsetNo == 1.0 ? "PPRINT" : rec.offsetNo == 2.0 ? "INSERT" : nullptr;
    std::string text(SourceLine(line));
    const size_t at = word ? text.find(word) : std::string::npos;
    if (at != std::string::npos) {
      text.erase(at, std::min<size_t>(text.size() - at, 7));
      if (rec.offsetNo == 1.0) {
        NcWordContext out = set_.outputWords;
        out.kind = ProgramKind::GCode;
        if (!IsCommentBlock(text, " ", out)) text.insert(0, "(");
      }
      PutLine(text);
      return;
    }
  }
  if (AptIn()) {
    if (rec.status & rb::AuxFun) Word(block_, 'M', rec.offsetNo, 0);
    if (rec.status & rb::PreFun) Word(block_, 'G', rec.offsetNo, 0);
  }

  bool move = state_.Moves();
  const uint32_t g = rec.gCodes;
  // An axis without a work position is written again, in full, once it has one.
  for (int k = 0; k < 3; ++k)
    if (!state_.Known(k)) last_[k] = outAt_[k] = kVacant;

  if (GCodeIn() && (g & gc::G90)) block_ += "G90 ";
  if (GCodeIn() && (g & gc::G91)) block_ += "G91 ";
  for (int p : {17, 18, 19}) {
    const uint32_t bit = p == 17 ? gc::G17 : p == 18 ? gc::G18 : gc::G19;
    if ((g & bit) && plane_ != p) {
      Code(block_, 'G', p);
      plane_ = p;
    }
  }
  // A G0-G3 block ends a drilling cycle as G80 does; the output says so.
  if ((g & gc::G80) || (state_.Cycle().ended && inCycle_)) {
    EndCycle();
    for (double& v : last_) v = kVacant;
    block_ += "G80 ";
    if (g & gc::G80) move = false;
  }
  if (g & gc::G98) block_ += "G98 ";
  if (g & gc::G99) block_ += "G99 ";
  if (rec.gCodes2 & gc2::G20) block_ += "G20 ";
  if (rec.gCodes2 & gc2::G21) block_ += "G21 ";
  if (g & gc::G54_59) {
    if (g & gc::G53) block_ += "G53 ";
    else if (rec.fixture >= 301 && rec.fixture <= 306) Code(block_, 'G', rec.fixture - 247);
  }
  if (g & rb::CycleBits) {
    if (!inCycle_ && !ConvIn()) {
      lastF_ = lastL_ = lastQ_ = lastP_ = kVacant;
      for (double& v : last_) v = kVacant;
    }
    inCycle_ = true;
    for (int c = 81; c <= 89; ++c)
      if (rec.cycleCodes & (interp::cc::G81 << (c - 81))) cycleCode_ = c;
    for (int c = 70; c <= 79; ++c)
      if (rec.cycleCodes & (1u << (c - 70))) cycleCode_ = c;
    cycleZ_ = rec.cycleZ;
    if (!IsVacant(cycleCode_) && cycleCode_ != lastCycleCode_) {
      Code(block_, 'G', static_cast<int>(cycleCode_));
      lastCycleCode_ = cycleCode_;
    }
  }
  if (Positioning(rec)) move = false;

  if (move) {
    for (int k = 0; k < 3; ++k) prev_[k] = state_.Before().at[k], cur_[k] = state_.At(k);
    cur_[3] = rec.I, cur_[4] = rec.J, cur_[5] = rec.K;
    motion_ = state_.Motion();
  }
  if (ConvIn() && move && (motion_ == 0 || motion_ == 1)) {
    // The feed to a cycle's clearance height goes out whenever the tool is
    // not there as last written (a positioning between two holes may have
    // left it), and it is a feed.
    if ((rec.status & rb::Clearance) == rb::Clearance && cur_[2] != last_[2] && state_.Known(2)) {
      Mode(false);
      Word(block_, 'G', 1, 0);
      Word(block_, 'Z', cur_[2], d_);
      Written(2);
      lastMotion_ = 1;
      move = false;
    } else if (index + 1 < records_.Count() && NextRecordCallsCycle(records_, index)) {
      move = false;
    }
  }
  if (move) {
    if (motion_ == 0 || motion_ == 1 || state_.Cycle().hole) LinearMove(rec);
    else Arc(rec, line);
  }

  // Cycle words.
  if (inCycle_) {
    const bool cycleRecord = (g & rb::CycleBits) != 0;
    if (rb::Has(rec, 'R') && (cycleRecord || rec.R != lastR_)) {
      Word(block_, 'R', rec.R, d_);
      lastR_ = rec.R;
    }
    auto cycleWord = [&](char letter, double v, double& last, int decimals) {
      if (rb::Has(rec, letter) && cycleRecord && !IsVacant(v) && v != last) {
        Word(block_, letter, v, decimals);
        last = v;
      }
    };
    cycleWord('Q', rec.Q, lastQ_, d_);
    cycleWord('L', rec.repeatMark, lastL_, 0);
    // A drilling cycle's dwell is in seconds in the record; P is written in
    // milliseconds. A turning cycle's P is no dwell.
    if (rb::TurningCycle(rec)) cycleWord('P', rec.P, lastP_, d_);
    else cycleWord('P', Milliseconds(rec.P), lastP_, 0);
    if (rb::TurningCycle(rec)) EndCycle();
  }
  if ((g & gc::G4) && !IsVacant(rec.P)) {
    block_ += "G4 ";
    Word(block_, 'P', Milliseconds(rec.P), 0);
  }
  if (g & gc::G40) block_ += "G40 ";
  if (g & (gc::G41 | gc::G42)) {
    block_ += (g & gc::G41) ? "G41 " : "G42 ";
    if (rec.status & rb::DWithG41) Word(block_, 'D', rec.offsetNo, 0);
  }
  const uint32_t m = rec.mCodes;
  if (m & rb::M8) block_ += "M8 ";
  if (m & rb::M9) block_ += "M9 ";
  if (m & rb::M13) block_ += "M13 ";
  if (m & rb::M14) block_ += "M14 ";
  if (Lathe() && !GCodeIn() && (m & rb::M6) && rb::Has(rec, 'T') && !IsVacant(rec.T)) {
    // A lathe changes its tool with the T word alone, its offset in the
    // last two digits (T0101); it has no length offset to call.
    const double offset = (rec.status & rb::HWithG43) && !IsVacant(rec.offsetNo) ? rec.offsetNo : 0;
    char t[48];
    std::snprintf(t, sizeof t, "T%02.0f%02.0f ", rec.T, offset);
    block_ += t;
    state_.LengthWritten();
  } else {
    if (rb::Has(rec, 'T')) Word(block_, 'T', rec.T, 0);
    if (m & rb::M6) block_ += "M6 ";
  }
  if (m & rb::M3) block_ += "M3 ";
  if (m & rb::M4) block_ += "M4 ";
  if (m & rb::M5) block_ += "M5 ";
  if (m & interp::mc::M98) {
    block_ += "M98 ";
    if (rb::Has(rec, 'P')) {
      if (IsVacant(rec.P)) block_ += "P";
      else Word(block_, 'P', rec.P, 0);
    }
    if (rb::Has(rec, 'L')) {
      if (IsVacant(rec.repeatMark)) block_ += "L";
      else Word(block_, 'L', rec.repeatMark, 0);
    }
  }
  static constexpr struct { uint32_t bit; const char* text; } kMCodes[] = {
      {interp::mc::M0, "M0 "},   {interp::mc::M1, "M1 "},     {interp::mc::M2, "M2 "},
      {rb::M7, "M7 "},              {rb::M19, "M19 "},              {rb::M20, "M20 "},
      {rb::M25, "M25 "},            {rb::M26, "M26 "},              {interp::mc::M97, "M97 "},
      {interp::mc::M198, "M198 "}, {interp::mc::M99, "M99 "}, {interp::mc::M30, "M30 "}};
  for (const auto& mcode : kMCodes)
    if (m & mcode.bit) block_ += mcode.text;
  if (!GCodeIn()) SpeedFeedWords(rec);
  if (rb::Has(rec, 'S') && !IsVacant(rec.S)) {
    if (rec.cycleCodes & interp::cc::SpeedLimit) block_ += "G50 ";
    block_ += 'S';
    AppendFixed(block_, rec.S, 0);
  }
  if (!IsVacant(rec.F) && rec.F != lastF_) {
    Word(block_, 'F', rec.F, d_ - 1);
    lastF_ = rec.F;
  }
  if (rb::Has(rec, 'O')) {
    std::string o;
    if (GCodeIn()) {
      Word(o, 'O', rec.seqNo, 0);
    } else if (!IsVacant(rec.progNo) && rec.progNo != progNo_) {
      Word(o, 'O', rec.progNo, 0);
      progNo_ = rec.progNo;
      letters_ &= ~lt::Bit('N');
    }
    block_.insert(0, o);
  }
  if (!GCodeIn()) {
    if (rec.errors & rb::NotConverted) block_ = Mark("( ", line);
    else if (rec.errors & rb::Partial) block_ += Mark("(( ", line);
  }
  // A source line that goes over sets its own motion code in the output.
  constexpr uint32_t kMotion[] = {gc::G0, gc::G1, gc::G2, gc::G3};
  if (GCodeIn())
    for (int c = 0; c < 4; ++c)
      if (g & kMotion[c]) lastMotion_ = c;
  EndBlock(rec, line);
}

// G28, G92 and G52 of APT CL and conversational input, and moves to machine
// positions; G-code input keeps the source's own lines for them.
bool GCodeWriter::Positioning(const neutralformatRec& rec) {
  const uint32_t g = rec.gCodes;
  if (GCodeIn()) {
    if (g & gc::G92) block_ += "G92 ";
    return false;
  }
  auto words = [&](const double* v, uint32_t axes) {
    for (int k = 0; k < 3; ++k)
      if (axes & (1u << k)) Word(block_, static_cast<char>('X' + k), v[k], d_);
  };
  uint32_t named = 0;
  for (int k = 0; k < 3; ++k)
    if (state_.Names(k)) named |= 1u << k;
  if (g & gc::G28) {
    // APT GOHOME: by its point on the way, which the output names absolutely.
    Mode(false);
    block_ += "G28 ";
    words(state_.Via(), state_.HomeAxes());
    return true;
  }
  if (g & gc::G52) {
    // A datum shift (conversational CYCL DEF 7, APT ORIGIN/ DATUM): the
    // origin moves by the whole shift, which G52 names.
    if (!state_.ShiftAxes()) return true;
    Mode(false);
    block_ += "G52 ";
    words(state_.Axes().shift, state_.ShiftToName());
    for (int k = 0; k < 3; ++k)
      if (state_.ShiftAxes() & (1u << k)) last_[k] = outAt_[k] = kVacant;
    return true;
  }
  if (g & gc::G92) {
    // APT FROM: the tool is at this point.
    Mode(false);
    block_ += "G92 ";
    double at[3];
    for (int k = 0; k < 3; ++k) at[k] = cur_[k] = state_.At(k);
    words(at, named);
    for (int k = 0; k < 3; ++k)
      if (named & (1u << k)) Written(k);
    return true;
  }
  if (state_.MachineAxes()) {
    // A conversational M91 block: machine coordinates, which G53 takes in
    // G90 and for its own block only.
    Mode(false);
    motion_ = state_.Motion();
    block_ += "G53 ";
    Code(block_, 'G', motion_ == 1 ? 1 : 0);
    lastMotion_ = motion_ == 1 ? 1 : 0;
    words(state_.MachineAt(), state_.MachineAxes());
    return true;
  }
  return false;
}

// A speed or feed whose meaning differs from what the output has said
// carries its mode in front of the block: G96 for a surface speed, G97 back
// to RPM; the feed's mode goes with the F, as the output's machine has it
// (a lathe's G98/G99, else G94/G95). A mode the input never gave is never
// written (the control's own stays).
void GCodeWriter::SpeedFeedWords(const neutralformatRec& rec) {
  modes_.Take(rec);
  std::string words;
  const SpeedFeedModes::Speed speed = modes_.SpindleSpeed();
  if ((speed == SpeedFeedModes::kSurface && saidSpeed_ != speed) ||
      (speed == SpeedFeedModes::kRpm && saidSpeed_ == SpeedFeedModes::kSurface)) {
    words += speed == SpeedFeedModes::kSurface ? "G96 " : "G97 ";
    saidSpeed_ = speed;
  }
  const SpeedFeedModes::Mode feed = modes_.Feed();
  if (feed != SpeedFeedModes::kUnknown && feed != saidFeed_ && !IsVacant(rec.F)) {
    const bool perRev = feed == SpeedFeedModes::kPerRevolution;
    words += Lathe() ? (perRev ? "G99 " : "G98 ") : (perRev ? "G95 " : "G94 ");
    saidFeed_ = feed;
    lastF_ = kVacant;  // the feed goes with its mode
  }
  block_.insert(0, words);
}

bool GCodeWriter::WantsIncrement(const neutralformatRec& rec) const {
  if (GCodeIn() || inCycle_) return false;
  bool changed = false;
  for (int k = 0; k < 3; ++k) {
    const bool writes = state_.Known(k) && cur_[k] != last_[k];
    // An increment needs the point the output has the tool at.
    if (writes && IsVacant(outAt_[k])) return false;
    changed = changed || writes;
  }
  if (AptIn()) return state_.Incremental();
  return (rec.letters & rb::IncrementalLetters) && changed;
}

// A tool change's length offset goes with the first move after it; when that
// move is a hole, a block of its own takes the tool to the hole's height on
// the new length first, and the cycle block names all its words again.
void GCodeWriter::LengthBeforeHole() {
  if (IsVacant(state_.PendingLength()) || !state_.Known(2)) return;
  std::string pre = outInc_ ? "G90 " : "";
  outInc_ = false;
  pre += "G0 G43 ";
  Word(pre, 'Z', cur_[2], d_);
  Word(pre, 'H', state_.PendingLength(), 0);
  state_.LengthWritten();
  PutLine(pre);
  Written(2);
  lastMotion_ = 0;
  lastCycleCode_ = lastCycleZ_ = lastR_ = lastQ_ = lastL_ = lastP_ = kVacant;
  last_[0] = last_[1] = kVacant;
  if (!IsVacant(cycleCode_) && block_.find('G' + std::to_string(static_cast<int>(cycleCode_)) + ' ') == std::string::npos)
    Code(block_, 'G', static_cast<int>(cycleCode_));
  lastCycleCode_ = cycleCode_;
}

void GCodeWriter::LinearMove(const neutralformatRec& rec) {
  if (inCycle_) LengthBeforeHole();
  Mode(WantsIncrement(rec));
  std::string axes;
  bool axisWritten = false;
  for (int a = 0; a < 2; ++a) {
    if (AxisChanged(a)) {
      Word(axes, static_cast<char>('X' + a), AxisValue(a) * Scale(a), d_);
      Written(a);
      if (!inCycle_) axisWritten = true;
    }
  }
  bool g43 = false;
  if (inCycle_) {
    if (cycleZ_ != lastCycleZ_) {
      Word(axes, 'Z', cycleZ_, d_);
      lastCycleZ_ = cycleZ_;
    }
    // The hole's height is the output's too.
    if (state_.Known(2)) last_[2] = outAt_[2] = cur_[2];
  } else {
    // The first move after a tool change names Z with the new length.
    const bool length = !IsVacant(state_.PendingLength()) && state_.Known(2) && !IsVacant(cur_[2]);
    if (AxisChanged(2) || length) {
      Word(axes, 'Z', AxisValue(2), d_);
      Written(2);
      axisWritten = true;
      if (length) {
        Word(axes, 'H', state_.PendingLength(), 0);
        state_.LengthWritten();
        g43 = true;
      }
    }
  }
  // The motion code goes with the first move that writes an axis: a move of
  // no length (or a feed alone) writes none, and the code stays unwritten.
  if (motion_ != lastMotion_ && axisWritten && !inCycle_) {
    block_.insert(0, motion_ == 0 ? "G0 " : "G1 ");
    lastMotion_ = motion_;
  }
  if (g43) block_ += "G43 ";
  block_ += axes;
}

void GCodeWriter::Arc(const neutralformatRec& rec, int line) {
  // A block the read could not resolve gets its mark (EndBlock, Record)
  // and no words: the next move names every axis that differs from what
  // was written last.
  if (rec.errors & rb::NotConverted) {
    arcWritten_ = true;
    return;
  }
  // The in-plane axes, and the centre letters by plane.
  const int a = plane_ == 19 ? 1 : 0;
  const int b = plane_ == 17 ? 1 : 2;
  const bool full = std::fabs(cur_[a] - prev_[a]) < 1e-9 && std::fabs(cur_[b] - prev_[b]) < 1e-9;
  if (motion_ != lastMotion_) {
    block_ += motion_ == 2 ? "G2 " : "G3 ";
    lastMotion_ = motion_;
  }
  Mode(WantsIncrement(rec));
  for (int k = 0; k < 3; ++k)
    if (AxisChanged(k)) Word(block_, static_cast<char>('X' + k), AxisValue(k) * Scale(k), d_);

  const int type = set_.outputType;
  if (type == kOutGCodeRelative || type == kOutGCodeAbsolute || full) {
    // In incremental mode a control takes I, J, K from the start point
    // whatever the style, so they are written that way.
    const bool relative = IncrementalOut() || type == kOutGCodeRelative || (full && type != kOutGCodeAbsolute);
    for (int k = 0; k < 3; ++k) {
      const bool inPlane = (k == 0 && plane_ != 19) || (k == 1 && plane_ != 18) || (k == 2 && plane_ != 17);
      if (!inPlane) continue;
      // A relative I is a radius also where X is a diameter; a centre's X is
      // written as X is.
      const double v = relative ? cur_[3 + k] - prev_[k] : cur_[3 + k] * Scale(k);
      // A full circle in R style names its whole centre: the R arcs before
      // it leave the reader's modal centre words unknown.
      if (v != last_[3 + k] || set_.ijkNotModalOut || (full && type == kOutGCodeRadius)) {
        Word(block_, static_cast<char>('I' + k), v, d_);
        last_[3 + k] = v;
      }
    }
  } else {
    const double ca = cur_[3 + a], cb = cur_[3 + b];
    double radius = std::hypot(cur_[a] - ca, cur_[b] - cb);
    const double s = VectorAngle(prev_[a] - ca, prev_[b] - cb);
    const double e = VectorAngle(cur_[a] - ca, cur_[b] - cb);
    double sweep = motion_ == 2 ? s - e : e - s;
    if (sweep <= 0) sweep += 360;
    if (!std::isfinite(radius) || IsVacant(ca) || IsVacant(cb)) {
      if (result_.radiusErrorLine < 0) {
        result_.radiusErrorLine = line;
        result_.radiusErrorBlock = std::string(SourceLine(line));
      }
    } else {
      if (sweep > 180) radius = -radius;
      if (plane_ == 18) radius = -radius;
      Word(block_, 'R', radius, d_);
    }
  }
  for (int k = 0; k < 3; ++k)
    if (state_.Known(k)) Written(k);
  arcWritten_ = true;
}

// The words of a source arc block that the writer does not write itself, in
// their own text: A, B, C, E, H, macro words... The centre and radius words
// go, and so do the block number and every code the writer writes (or leaves
// out because it is modal). The comments go to `comments`, in their order: a
// "(...)" wherever it stands, and a ";" with the rest of the line.
void GCodeWriter::KeptSourceWords(std::string_view line, std::string& to, std::string& comments) const {
  uint32_t written = 0;
  for (size_t k = 0; k < block_.size(); ++k)
    if ((k == 0 || block_[k - 1] == ' ') && block_[k] >= 'A' && block_[k] <= 'Z')
      written |= lt::Bit(block_[k]);
  auto comment = [&](std::string_view c) {
    if (!comments.empty() && comments.back() != ' ') comments += ' ';
    comments += c;
  };
  auto numberStart = [](char x) {
    return (x >= '0' && x <= '9') || x == '.' || x == '+' || x == '-' || x == '#' || x == '[';
  };
  size_t i = 0;
  const size_t n = line.size();
  while (i < n) {
    const char c = line[i];
    if (c == ' ' || c == '\t' || c == '/') {
      ++i;
      continue;
    }
    if (c == ';') {
      comment(line.substr(i));
      break;
    }
    if (c == '(') {
      const size_t close = line.find(')', i);
      const size_t end = close == std::string_view::npos ? n : close + 1;
      comment(line.substr(i, end - i));
      i = end;
      continue;
    }
    // One word: its letter, blanks before its number ("N 50"), and everything
    // up to the next word's letter (brackets of expressions kept whole).
    const size_t start = i++;
    if (IsAlpha(c)) {
      size_t k = i;
      while (k < n && (line[k] == ' ' || line[k] == '\t')) ++k;
      if (k > i && k < n && numberStart(line[k])) i = k;
    }
    int depth = 0;
    while (i < n) {
      const char x = line[i];
      if (x == '[') ++depth;
      else if (x == ']' && depth > 0) --depth;
      else if (depth == 0 && (x == ' ' || x == '\t' || x == '(' || x == ';' || IsAlpha(x))) break;
      ++i;
    }
    const std::string_view word = line.substr(start, i - start);
    if (!IsAlpha(c)) {
      to += word;
      to += ' ';
      continue;
    }
    const char L = Upper(c);
    double v = 0;
    std::string_view digits = word.substr(1);
    while (!digits.empty() && (digits.front() == ' ' || digits.front() == '\t')) digits.remove_prefix(1);
    const bool number = ParseWholeNumber(digits, v);
    bool drop = false;
    switch (L) {
      case 'N': case 'O': case 'X': case 'Y': case 'Z': case 'I': case 'J': case 'K':
      case 'R': case 'F': case 'S': case 'T':
        drop = true;
        break;
      // A turning program's U and W move X and Z by so much: the arc's
      // end point is written instead.
      case 'U': case 'W': drop = set_.turningRead || (written & lt::Bit(L)) != 0; break;
      case 'G': drop = number && WriterGCode(v); break;
      case 'M': drop = number && WriterMCode(v); break;
      default: drop = (written & lt::Bit(L)) != 0; break;
    }
    if (!drop) {
      to += word;
      to += ' ';
    }
  }
}

void GCodeWriter::EndBlock(const neutralformatRec& rec, int line) {
  if (GCodeIn()) {
    if (arcWritten_ && (rec.errors & rb::NotConverted)) {
      // The block stays as it was written, with the mark before it.
      arcWritten_ = false;
      if (line > lastCopied_) {
        CopyLinesTo(line - 1);
        PutLine(Mark("( ", line));
      }
      CopyLinesTo(line);
    } else if (arcWritten_) {
      arcWritten_ = false;
      // A line is replaced once; records after the first from the same line
      // (corner roundings) leave it as it is.
      if (line > lastCopied_) {
        CopyLinesTo(line - 1);
        std::string text;
        if (rec.letters & lt::BlockSkip) text += '/';
        if (letters_ & lt::Bit('N')) Word(text, 'N', rec.seqNo, 0);
        text += block_;
        std::string comments;
        KeptSourceWords(SourceLine(line), text, comments);
        text += comments;
        PutLine(text);
        lastCopied_ = line;
      }
    } else {
      CopyLinesTo(line);
    }
    return;
  }
  if (block_.empty()) return;
  std::string text;
  if (rec.letters & lt::BlockSkip) text += '/';
  if (letters_ & lt::Bit('N')) Word(text, 'N', rec.seqNo, 0);
  text += block_;
  PutLine(text);
}

}  // namespace

bool NextRecordCallsCycle(const interp::RecordStream& records, size_t index) {
  const int32_t block = records[index].blockNo;
  for (size_t j = index + 1; j < records.Count(); ++j) {
    const neutralformatRec& r = records[j];
    const double d = r.offsetNo;
    if ((r.gCodes & gc::G81_89) && (d == 1 || d == 2 || (d >= 200 && d <= 208)))
      return r.X == records[index].X && r.Y == records[index].Y && r.Z == records[index].Z;
    if (r.blockNo != block - 1) return false;
  }
  return false;
}

ConvertResult WriteGCode(const interp::RecordStream& records, const interp::LineSource& source,
                         const ConvertSettings& settings, InputKind input) {
  GCodeWriter writer(records, source, settings, input);
  return writer.Run();
}

}  // namespace textops
