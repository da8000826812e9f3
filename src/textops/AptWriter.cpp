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
      : ConvertWriterFrame(records, source, settings),
        input_(input),
        d_(settings.outputDecimals),
        known_(records),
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
  // read as that statement's words.
  std::string Mark(const char* opening, int line) const {
    return std::string("$$") + opening + set_.markers.notConverted + std::string(SourceLine(line)) +
           " ***********)\r\n";
  }
  void Cycle(std::string& text, const neutralformatRec& rec);
  void DatumShift(std::string& text, const neutralformatRec& rec, int line);
  void Spindle(std::string& text, double speed, SpeedFeedModes::Speed mode, uint32_t m);
  void Feed(std::string& text, double feed);
  // The input's feed mode differs from what a FEDRAT/ without a mode word
  // would now be taken for.
  bool FeedModeChanged() const {
    return (modes_.PerRevolution() && saidFeed_ != SpeedFeedModes::kPerRevolution) ||
           (modes_.Feed() == SpeedFeedModes::kPerMinute && saidFeed_ == SpeedFeedModes::kPerRevolution);
  }

  const InputKind input_;
  const int d_;
  double motion_ = 1;
  int plane_ = set_.turningRead ? 18 : 17;  // a turning program starts in G18
  bool incremental_ = false;
  bool blockSkip_ = false;
  bool inCycle_ = false;
  std::string cycleName_;
  double lastDepth_ = kVacant;  // DEPTH of the last CYCLE/ statement
  bool returnToR_ = false;      // G99 in force
  rb::KnownAxes known_;
  double cur_[6] = {0, 0, 0, 0, 0, 0};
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
  const bool move = interp::IsMotionRecord(rec, motion_);
  const uint32_t g = rec.gCodes, m = rec.mCodes;
  bool isMove = move;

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
  if ((g & gc::G90) && incremental_) {
    text += "MODE/ ABSOL\r\n";
    incremental_ = false;
  }
  if ((g & gc::G91) && !incremental_) {
    text += "MODE/ INCR\r\n";
    incremental_ = true;
  }
  static constexpr struct { uint32_t bit; int plane; const char* text; } kPlanes[] = {
      {gc::G17, 17, "MODE/ XYPLAN\r\n"}, {gc::G18, 18, "MODE/ ZXPLAN\r\n"}, {gc::G19, 19, "MODE/ YZPLAN\r\n"}};
  for (const auto& p : kPlanes)
    if ((g & p.bit) && plane_ != p.plane) {
      text += p.text;
      plane_ = p.plane;
    }
  if (g & gc::G80) {
    text += "CYCLE/ OFF\r\n";
    inCycle_ = false;
    lastDepth_ = kVacant;
    isMove = false;
  }
  if (rb::TurningCycle(rec)) {
    // A turning cycle has no CL statement: the block is marked, and the
    // contour blocks that follow it go on as moves.
    text += Mark("( ", line);
    isMove = false;
  } else if ((g & rb::CycleBits) || (inCycle_ && isMove && rb::CyclePositioning(rec, true) &&
                                     !IsVacant(rec.cycleZ) && rec.Z - rec.cycleZ != lastDepth_)) {
    Cycle(text, rec);
  }
  if (m & mc::M98) {
    if (rb::Has(rec, 'P') && IsVacant(rec.P)) {
      // No program number (written as a variable or an expression).
      text += Mark("(( ", line);
    } else {
      text += "CALSUB/ ";
      if (rb::Has(rec, 'P')) {
        AppendFixed(text, rec.P, 0);
        text += ' ';
      }
      if (rb::Has(rec, 'L') && !IsVacant(rec.repeatMark)) {
        text += ',';
        AppendFixed(text, rec.repeatMark, 0);
        text += ' ';
      }
      text += "\r\n";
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
    if (m & rb::M6) {
      text += "LOADTL/ ";
      AppendFixed(text, rec.T, 0);
      text += ' ';
      const double offset = FindToolOffsetNumber(records_, index);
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
  if (g & gc::G53) {
    text = "ORIGIN/ FIXTUR, OFF\r\n";
  } else if ((g & gc::G54_59) && rec.fixture >= 301 && rec.fixture <= 306) {
    text = "ORIGIN/ FIXTURE, " + std::to_string(rec.fixture - 247) + " \r\n";
  }
  if (g & gc::G92) DatumShift(text, rec, line);
  if (g & gc::G28) {
    std::string home = "GOHOME";
    const bool any = rb::Has(rec, 'X') || rb::Has(rec, 'Y') || rb::Has(rec, 'Z');
    if (any) home += "/";
    if (rb::Has(rec, 'X') && !IsVacant(rec.X)) home += ",XAXIS", Field(home, rec.X, d_), home += ' ';
    if (rb::Has(rec, 'Y') && !IsVacant(rec.Y)) home += ",YAXIS", Field(home, rec.Y, d_), home += ' ';
    if (rb::Has(rec, 'Z') && !IsVacant(rec.Z))
      home += ",ZAXIS", Field(home, incremental_ ? rec.Z - cur_[2] : rec.Z, d_), home += ' ';
    const size_t slash = home.find("/,");
    if (slash != std::string::npos) home[slash + 1] = ' ';
    text += home + "\r\n";
  }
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
  known_.Note(rec);
  if (isMove) {
    if (g & gc::G0) motion_ = 0;
    else if (g & gc::G1) motion_ = 1;
    else if (g & gc::G2) motion_ = 2;
    else if (g & gc::G3) motion_ = 3;
    // A GOTO names all three axes: until the program has given each of them
    // a position, its moves are left out (a made-up 0 would send the tool to
    // the part's zero); an arc then cannot be placed and is marked.
    const bool placed = !IsVacant(rec.X) && !IsVacant(rec.Y) && !IsVacant(rec.Z) && known_.All();
    const bool linear = motion_ == 0 || motion_ == 1 || rb::CyclePositioning(rec, inCycle_);
    if (!placed && !linear) {
      text += Mark("( ", line);
    } else if (placed) {
      const double start[3] = {cur_[0], cur_[1], cur_[2]};
      cur_[0] = rec.X, cur_[1] = rec.Y, cur_[2] = rec.Z;
      cur_[3] = rec.I, cur_[4] = rec.J, cur_[5] = rec.K;
      auto gotoPoint = [&] {
        text += "GOTO/  ";
        AppendFixed(text, cur_[0], d_);
        Field(text, cur_[1], d_);
        Field(text, cur_[2], d_);
        text += "\r\n";
      };
      if (linear) {
        if (motion_ == 0 && !inCycle_) text += "RAPID\r\n";
        gotoPoint();
      } else if (const int a = plane_ == 19 ? 1 : 0, b = plane_ == 17 ? 1 : 2;
                 !IsVacant(cur_[3 + a]) && !IsVacant(cur_[3 + b])) {
        // The centre in the arc's plane through its start point, and the
        // radius in that plane: only the plane's two centre coordinates count.
        const int t = 3 - a - b;
        double centre[3];
        centre[a] = cur_[3 + a], centre[b] = cur_[3 + b], centre[t] = start[t];
        const double s = motion_ == 2 ? -1.0 : 1.0;
        const double axis[3] = {plane_ == 19 ? s : 0.0, plane_ == 18 ? s : 0.0, plane_ == 17 ? s : 0.0};
        const double r = std::hypot(cur_[a] - centre[a], cur_[b] - centre[b]);
        text += "CIRCLE/  ";
        AppendFixed(text, centre[0], d_);
        Field(text, centre[1], d_);
        Field(text, centre[2], d_);
        for (double v : axis) Field(text, v, d_);
        Field(text, r, d_);
        text += "\r\n";
        gotoPoint();
      } else if (!(rec.errors & rb::NotConverted)) {  // that one is marked below
        text += Mark("(( ", line);
      }
    }
  }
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
  if (!IsVacant(rec.cycleZ) && !IsVacant(rec.Z)) {
    lastDepth_ = rec.Z - rec.cycleZ;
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
  if (rb::Has(rec, 'L') && !IsVacant(rec.repeatMark) && rec.repeatMark != 1) {
    text += ", REPEAT";
    Field(text, rec.repeatMark, d_);
  }
  if (rec.gCodes & gc::G99) returnToR_ = true;
  if (rec.gCodes & gc::G98) returnToR_ = false;
  if (returnToR_) text += ", RETURN";
  text += "\r\n";
}

// ORIGIN/ DATUM names its axes by their place: X, Y, Z in that order. A
// shift that names a later axis without the ones before it, or shifts an
// axis by an increment, has no such form and is marked.
void AptWriter::DatumShift(std::string& text, const neutralformatRec& rec, int line) {
  const double v[3] = {rec.X, rec.Y, rec.Z};
  int named = 0;
  bool prefix = true;
  for (int k = 0; k < 3; ++k) {
    const bool has = rb::Has(rec, static_cast<char>('X' + k)) && !IsVacant(v[k]);
    if (has && named < k) prefix = false;
    if (has) named = k + 1;
  }
  if (!prefix || (rec.letters & rb::IncrementalLetters)) {
    text += Mark("( ", line);
    return;
  }
  text += "ORIGIN/ DATUM ";
  for (int k = 0; k < named; ++k) {
    Field(text, v[k], d_);
    text += ' ';
  }
  text += "\r\n";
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
