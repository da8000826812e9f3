#include "textops/AptWriter.h"

#include <cmath>
#include <string>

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
namespace mc = interp::mc;

namespace {

class AptWriter : public ConvertWriterFrame {
 public:
  AptWriter(const interp::RecordStream& records, const interp::LineSource& source, const ConvertSettings& settings,
            InputKind input)
      : ConvertWriterFrame(records, source, settings, input),
        d_(settings.outputDecimals),
        modes_(settings.turningRead && input == InputKind::GCode) {}

 protected:
  int DocType() const override { return kDocAptCl; }
  size_t BytesPerRecord() const override { return 72; }
  // One PARTNO: the program number of the first record when it has one (the
  // source named on a comment line after it), else the source name.
  void Header() override {
    const double number = LeadingProgramNumber(records_, input_);
    if (IsVacant(number)) {
      Put("PARTNO ");
      Put(set_.markers.convertedFrom);
      PutLine(HeaderName());
      return;
    }
    std::string partno = "PARTNO ";
    AppendFixed(partno, number, 0);
    PutLine(partno + " ");
    PutLine("$$ " + set_.markers.convertedFrom + HeaderName());
    lastProgram_ = number;
  }
  void Echo(std::string_view line) override {
    Put("$$");
    Put(set_.markers.inputBlock);
    Put(line);
    PutLine(" )");
  }
  void Record(size_t index, const neutralformatRec& rec, int line) override;
  void Trailer() override { PutLine("FINI"); }

 private:
  // ", value" with d decimals.
  void Field(std::string& to, double v, int decimals) {
    to += ", ";
    AppendFixed(to, v, decimals);
  }
  // A mark is a comment line of its own: glued to a statement it would be
  // read as that statement's words. A reason, when given, follows the line.
  std::string Mark(const char* opening, int line, const std::string& reason = {}) {
    Marked();
    return std::string("$$") + opening + set_.markers.notConverted + std::string(SourceLine(line)) +
           (reason.empty() ? "" : " - " + reason) + " ***********)\r\n";
  }
  // The axes without a work position, as a mark's reason.
  std::string Unplaced() const {
    uint32_t axes = 0;
    for (int k = 0; k < 3; ++k)
      if (!state_.Known(k)) axes |= 1u << k;
    return set_.markers.noPosition + AxisNames(axes);
  }
  void Cycle(std::string& text, const neutralformatRec& rec);
  void DatumShift(std::string& text, int line);
  void Home(std::string& text, int line);
  void Move(std::string& text, const neutralformatRec& rec, int line);
  void Spindle(std::string& text, double speed, SpeedFeedModes::Speed mode, uint32_t m);
  void Feed(std::string& text, double feed);
  // The input's feed mode differs from what a FEDRAT/ without a mode word
  // would now be taken for.
  bool FeedModeChanged() const {
    return (modes_.PerRevolution() && saidFeed_ != SpeedFeedModes::kPerRevolution) ||
           (modes_.Feed() == SpeedFeedModes::kPerMinute && saidFeed_ == SpeedFeedModes::kPerRevolution);
  }

  const int d_;
  int plane_ = set_.turningRead ? 18 : 17;  // a turning program starts in G18
  bool blockSkip_ = false;
  bool inCycle_ = false;
  std::string cycleName_;
  double lastDepth_ = kVacant;  // DEPTH of the last CYCLE/ statement
  bool returnToR_ = false;      // G99 in force
  double lastF_ = kVacant, lastS_ = kVacant, lastProgram_ = kVacant;
  SpeedFeedModes modes_;
  SpeedFeedModes::Speed lastSMode_ = SpeedFeedModes::kSpeedUnknown;  // what lastS_ is
  bool saidSurface_ = false;                                         // SMM or SFM written last
  SpeedFeedModes::Mode saidFeed_ = SpeedFeedModes::kUnknown;
  bool inch_ = false;  // G20: IPR, IPM and SFM, else the metric words
  std::string text_;  // the record's statements (its room kept from record to record)
};

// A surface speed says so (SMM, SFM); a speed in RPM says so after one.
void AptWriter::Spindle(std::string& text, double speed, SpeedFeedModes::Speed mode, uint32_t m) {
  text += "SPINDL/ ";
  // Before any speed the direction goes alone, never a number standing for "none".
  if (!IsVacant(speed)) {
    if (mode == SpeedFeedModes::kSurface) text += inch_ ? "SFM, " : "SMM, ";
    else if (saidSurface_) text += "RPM, ";
    saidSurface_ = mode == SpeedFeedModes::kSurface;
    AppendFixed(text, speed, 0);
    if (m & (rb::M3 | rb::M4)) text += ", ";
  }
  if (m & rb::M3) text += "CLW";
  else if (m & rb::M4) text += "CCLW";
  text += "\r\n";
}

// FEDRAT/ with the feed's mode when the input gave one: per revolution
// always (a FEDRAT/ without its mode reads as per minute to many), per
// minute where the output said per revolution before.
void AptWriter::Feed(std::string& text, double feed) {
  text += "FEDRAT/ ";
  AppendFixed(text, feed, d_);
  const SpeedFeedModes::Mode mode = modes_.Feed();
  if (mode == SpeedFeedModes::kPerRevolution || FeedModeChanged()) {
    text += mode == SpeedFeedModes::kPerRevolution ? (inch_ ? ", IPR" : ", MMPR") : (inch_ ? ", IPM" : ", MMPM");
    saidFeed_ = mode;
  } else {
    text += ' ';
  }
  text += "\r\n";
  lastF_ = feed;
}

void AptWriter::Record(size_t index, const neutralformatRec& rec, int line) {
  std::string& text = text_;
  text.clear();
  modes_.Take(rec);
  if (rec.gCodes2 & gc2::G20) inch_ = true;
  if (rec.gCodes2 & gc2::G21) inch_ = false;
  const uint32_t g = rec.gCodes, m = rec.mCodes;
  bool isMove = state_.Moves();

  const bool skip = (rec.letters & lt::BlockSkip) != 0;
  if (skip && !blockSkip_) {
    text += "OPSKIP/ ON\r\n";
    blockSkip_ = true;
  } else if (!skip && blockSkip_) {
    text += "OPSKIP/ OFF\r\n";
    blockSkip_ = false;
  }
  if (rec.status & rb::Comment) {
    const std::string_view src = SourceLine(line);
    const size_t open = src.find('(');
    if (open != std::string_view::npos) text += "PPRINT " + std::string(src.substr(open)) + "\r\n";
  }
  // GOTO/ is always absolute: a G91 program's moves are written where they
  // end, and no MODE/ INCR says otherwise.
  static constexpr struct { uint32_t bit; int plane; const char* text; } kPlanes[] = {
      {gc::G17, 17, "MODE/ XYPLAN\r\n"}, {gc::G18, 18, "MODE/ ZXPLAN\r\n"}, {gc::G19, 19, "MODE/ YZPLAN\r\n"}};
  for (const auto& p : kPlanes)
    if ((g & p.bit) && plane_ != p.plane) {
      text += p.text;
      plane_ = p.plane;
    }
  // G80 ends a cycle, and so does a block with its own G0-G3.
  if ((g & gc::G80) || (state_.Cycle().ended && inCycle_)) {
    text += "CYCLE/ OFF\r\n";
    inCycle_ = false;
    lastDepth_ = kVacant;
    if (g & gc::G80) isMove = false;
  }
  if (rb::TurningCycle(rec)) {
    // A turning cycle has no CL statement: the block is marked, and the
    // contour blocks that follow it go on as moves.
    text += Mark("( ", line);
    isMove = false;
  } else if (state_.Cycle().hole && ((g & rb::CycleBits) || (!IsVacant(rec.cycleZ) &&
                                                              state_.At(2) - rec.cycleZ != lastDepth_))) {
    Cycle(text, rec);
  }
  if (m & mc::M98) {
    // One CALSUB/ a run; a call without a program number (a variable or an
    // expression) or a count is marked.
    double program;
    int runs;
    if (!SubprogramCall(rec, program, runs)) {
      text += Mark("(( ", line);
    } else {
      for (int k = 0; k < runs; ++k) {
        text += "CALSUB/ ";
        AppendFixed(text, program, 0);
        text += " \r\n";
      }
    }
  }
  if (m & mc::M99) text += "ENDSUB\r\n";
  if (rb::Has(rec, 'O')) {
    const double number = ProgramNumber(rec, input_);
    if (!IsVacant(number) && number != lastProgram_) {
      text += "DEFSUB/ ";
      AppendFixed(text, number, 0);
      text += " \r\n";
      lastProgram_ = number;
    }
  }
  if ((g & gc::G4) && !IsVacant(rec.P)) {
    text += "DELAY/ ";
    AppendFixed(text, rec.P, 3);
    text += " \r\n";
  } else if ((g & gc::G4) && rb::Has(rec, 'P')) {
    text += Mark("(( ", line);
  }
  if (g & gc::G40) text += "CUTCOM/ OFF\r\n";
  if (g & (gc::G41 | gc::G42)) {
    text += (g & gc::G41) ? "CUTCOM/ LEFT" : "CUTCOM/ RIGHT";
    if ((rec.status & rb::DWithG41) && !IsVacant(rec.offsetNo)) Field(text, rec.offsetNo, 0), text += ' ';
    text += "\r\n";
  }
  if (rb::Has(rec, 'T') && !IsVacant(rec.T)) {
    if (set_.turningRead && input_ == InputKind::GCode && !(m & rb::M6)) {
      // A lathe changes its tool with the T word: T0101 is tool 1 with its
      // offset 1.
      const rb::TurretTool t = rb::SplitTurretTool(rec.T);
      text += "LOADTL/ ";
      AppendFixed(text, t.tool, 0);
      text += ' ';
      if (!IsVacant(t.offset) && t.offset > 0) {
        text += ", OSETNO, ";
        AppendFixed(text, t.offset, 0);
        text += ' ';
      }
    } else if (m & rb::M6) {
      text += "LOADTL/ ";
      AppendFixed(text, rec.T, 0);
      text += ' ';
      // A conversational TOOL CALL takes its tool's own length.
      const double offset =
          input_ == InputKind::Conversational ? rec.T : FindToolOffsetNumber(records_, index);
      if (offset >= 0) {
        text += ", OSETNO, ";
        AppendFixed(text, offset, 0);
        text += ' ';
      }
    } else {
      text += "SELCTL/ ";
      AppendFixed(text, rec.T, 0);
      text += ' ';
    }
    text += "\r\n";
  }
  if (rec.gCodes2 & gc2::G20) text += "UNITS/ INCHES\r\n";
  if (rec.gCodes2 & gc2::G21) text += "UNITS/ MM\r\n";
  if ((g & gc::G54_59) && !(g & gc::G53) && rec.fixture >= 301 && rec.fixture <= 306)
    text = "ORIGIN/ FIXTURE, " + std::to_string(rec.fixture - 247) + " \r\n";
  if ((g & gc::G53) && !(rec.errors & rb::NotConverted)) {
    // A move in machine coordinates has no CL statement; the axes it moved
    // have no work position until the program names them again.
    text += Mark("( ", line, set_.markers.machinePosition);
    isMove = false;
  }
  if (g & (gc::G52 | gc::G92)) DatumShift(text, line);
  if (g & gc::G28) Home(text, line);
  if (!IsVacant(rec.F) && (rec.F != lastF_ || FeedModeChanged())) Feed(text, rec.F);
  if (rb::Has(rec, 'S') && !IsVacant(rec.S) && (rec.cycleCodes & interp::cc::SpeedLimit)) {
    text += "SPINDL/ MAXRPM, ";
    AppendFixed(text, rec.S, 0);
    text += "\r\n";
  } else if (rb::Has(rec, 'S') && !IsVacant(rec.S)) {
    Spindle(text, rec.S, modes_.SpindleSpeed(), m);
    lastS_ = rec.S;
    lastSMode_ = modes_.SpindleSpeed();
  }
  if (isMove) Move(text, rec, line);
  if (m & rb::M8) text += "COOLNT/ ON\r\n";
  if (m & rb::M9) text += "COOLNT/ OFF\r\n";
  if (m & rb::M13) text += "SPINDL/ ON\r\nCOOLNT/ ON\r\n";
  if ((m & (rb::M3 | rb::M4)) && (!rb::Has(rec, 'S') || (rec.cycleCodes & interp::cc::SpeedLimit)))
    Spindle(text, lastS_, lastSMode_, m);
  if (m & rb::M5) text += "SPINDL/ OFF\r\n";
  if (m & mc::M0) text = "STOP\r\n";
  if (m & mc::M1) text = "OPSTOP\r\n";
  if (m & (mc::M30 | mc::M2)) text += "END\r\n";
  // Marks of records that could not be read end their line, so the next
  // statement keeps a line of its own.
  if (rec.errors & rb::NotConverted) text += Mark("( ", line);
  else if (rec.errors & rb::Partial) text += Mark("(( ", line);
  Put(text);
}

// A GOTO names all three axes: a move with an axis that has no work position
// (never named, or sent home or to a machine position since) is left out and
// marked, never written with a made-up value.
void AptWriter::Move(std::string& text, const neutralformatRec& rec, int line) {
  const int motion = state_.Motion();
  const bool linear = motion == 0 || motion == 1 || state_.Cycle().hole;
  if (!state_.AllKnown()) {
    // A block that names no axis and goes nowhere (a feed alone) leaves out nothing.
    bool moves = false;
    for (int k = 0; k < 3; ++k) moves = moves || state_.Names(k) || state_.At(k) != state_.Before().at[k];
    if (moves && !(rec.errors & rb::NotConverted)) text += Mark("( ", line, Unplaced());  // else marked below
    return;
  }
  double start[3], end[3], centre[6];
  for (int k = 0; k < 3; ++k) start[k] = state_.Before().at[k], end[k] = state_.At(k);
  centre[3] = rec.I, centre[4] = rec.J, centre[5] = rec.K;
  auto gotoPoint = [&] {
    text += "GOTO/  ";
    AppendFixed(text, end[0], d_);
    Field(text, end[1], d_);
    Field(text, end[2], d_);
    text += "\r\n";
  };
  if (state_.Cycle().hole) {
    // Every hole of a repeat a GOTO of its own.
    for (int i = 0; i < state_.Cycle().holes; ++i) {
      state_.Cycle().HoleAt(i, end);
      gotoPoint();
    }
  } else if (linear) {
    if (motion == 0) text += "RAPID\r\n";
    gotoPoint();
  } else if (const int a = plane_ == 19 ? 1 : 0, b = plane_ == 17 ? 1 : 2;
             !IsVacant(centre[3 + a]) && !IsVacant(centre[3 + b])) {
    // The centre in the arc's plane through its start point, and the
    // radius in that plane: only the plane's two centre coordinates count.
    const int t = 3 - a - b;
    double c[3];
    c[a] = centre[3 + a], c[b] = centre[3 + b], c[t] = start[t];
    const double s = motion == 2 ? -1.0 : 1.0;
    const double axis[3] = {plane_ == 19 ? s : 0.0, plane_ == 18 ? s : 0.0, plane_ == 17 ? s : 0.0};
    const double r = std::hypot(end[a] - c[a], end[b] - c[b]);
    text += "CIRCLE/  ";
    AppendFixed(text, c[0], d_);
    Field(text, c[1], d_);
    Field(text, c[2], d_);
    for (double v : axis) Field(text, v, d_);
    Field(text, r, d_);
    text += "\r\n";
    gotoPoint();
  } else if (!(rec.errors & rb::NotConverted)) {  // that one is marked below
    text += Mark("(( ", line);
  }
}

// CYCLE/ positions at the GOTO that follows it and measures DEPTH from
// there: the depth is the hole's position less its bottom. A hole whose depth
// differs from the statement before it gets a statement of its own.
void AptWriter::Cycle(std::string& text, const neutralformatRec& rec) {
  inCycle_ = true;
  static constexpr struct { int code; const char* name; } kNames[] = {
      {81, "DRILL"}, {82, "CBORE"}, {83, "DEEP"},   {84, "TAP"},   {85, "BORE"},
      {86, "BORE6"}, {87, "BRKCHP"}, {88, "FINBOR"}, {89, "BORE9"}, {79, "PULBOR"}};
  for (const auto& n : kNames) {
    const uint32_t bit = n.code >= 81 ? interp::cc::G81 << (n.code - 81) : 1u << (n.code - 70);
    if (rec.cycleCodes & bit) cycleName_ = n.name;
  }
  text += "CYCLE/ " + cycleName_;
  if (!IsVacant(rec.cycleZ) && state_.Known(2)) {
    lastDepth_ = state_.At(2) - rec.cycleZ;
    text += ", DEPTH";
    Field(text, lastDepth_, d_);
  }
  auto word = [&](const char* name, char letter, double v) {
    if (!rb::Has(rec, letter) || IsVacant(v)) return;
    text += name;
    Field(text, v, d_);
  };
  word(", CLEAR", 'R', rec.R);
  word(", FEEDR", 'F', rec.F);
  word(", DWELL", 'P', rec.P);
  word(", STEP", 'Q', rec.Q);
  if (rec.gCodes & gc::G99) returnToR_ = true;
  if (rec.gCodes & gc::G98) returnToR_ = false;
  if (returnToR_) text += ", RETURN";
  text += "\r\n";
}

// ORIGIN/ DATUM moves the origin by so much, naming X, Y, Z by their place:
// it names the whole shift of every axis up to the last one that changed. A
// G92 whose axes had no position before says where the tool is: FROM/, once
// all three are known.
void AptWriter::DatumShift(std::string& text, int line) {
  const uint32_t shifted = state_.ShiftAxes() ? state_.ShiftToName() : 0;
  if (shifted) {
    const int last = (shifted & 4) ? 3 : (shifted & 2) ? 2 : 1;
    text += "ORIGIN/ DATUM ";
    for (int k = 0; k < last; ++k) {
      Field(text, state_.Axes().shift[k], d_);
      text += ' ';
    }
    text += "\r\n";
  }
  if (state_.SetAxes()) {
    if (!state_.AllKnown()) {
      text += Mark("( ", line, Unplaced());
      return;
    }
    text += "FROM/  ";
    AppendFixed(text, state_.At(0), d_);
    Field(text, state_.At(1), d_);
    Field(text, state_.At(2), d_);
    text += "\r\n";
  }
}

// GOHOME/ names each axis it sends home with the point on the way there.
void AptWriter::Home(std::string& text, int line) {
  const uint32_t axes = state_.HomeAxes();
  std::string home = "GOHOME/ ";
  for (int k = 0; k < 3; ++k) {
    if (!(axes & (1u << k))) continue;
    if (IsVacant(state_.Via()[k])) {
      text += Mark("( ", line, set_.markers.homePosition);
      return;
    }
    if (home.back() != ' ') home += ", ";
    home += static_cast<char>('X' + k);
    home += "AXIS";
    Field(home, state_.Via()[k], d_);
  }
  if (axes) text += home + "\r\n";
}

}  // namespace

double FindToolOffsetNumber(const interp::RecordStream& records, size_t index) {
  for (size_t j = index + 1; j < records.Count(); ++j) {
    const neutralformatRec& r = records[j];
    if (r.mCodes & rb::M6) return -1;
    if ((r.gCodes & gc::G43) && rb::Has(r, 'H') && (r.status & rb::HWithG43)) return r.offsetNo;
  }
  return -1;
}

ConvertResult WriteApt(const interp::RecordStream& records, const interp::LineSource& source,
                       const ConvertSettings& settings, InputKind input) {
  AptWriter writer(records, source, settings, input);
  return writer.Run();
}

}  // namespace textops
