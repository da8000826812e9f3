#include "textops/ConversationalWriter.h"

#include <cmath>
#include <cstdio>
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

class ConversationalWriter : public ConvertWriterFrame {
 public:
  ConversationalWriter(const interp::RecordStream& records, const interp::LineSource& source,
                       const ConvertSettings& settings, InputKind input)
      : ConvertWriterFrame(records, source, settings, input),
        d_(settings.outputDecimals),
        modes_(settings.turningRead && input == InputKind::GCode) {}

 protected:
  int DocType() const override { return kDocConversational; }
  size_t BytesPerRecord() const override { return 44; }
  // Both ends of the program carry the same name and unit: the first
  // record's program number, else the source file's name; the program's
  // first G20 or G21 (none when it has neither: a guessed unit would scale
  // the part).
  void Header() override {
    name_ = ProgramName();
    lastProgram_ = LeadingProgramNumber(records_, input_);
    Lines("BEGIN PGM " + name_ + "\r\n");
    Lines(" ; " + set_.markers.convertedFrom + HeaderName() + "\r\n");
  }
  void Echo(std::string_view line) override {
    Lines("  ;" + set_.markers.inputBlock + std::string(line) + " )\r\n");
  }
  void Record(size_t index, const neutralformatRec& rec, int line) override;
  void Trailer() override { Lines("END PGM " + name_ + "\r\n"); }

 private:
  void Lines(const std::string& text) { InsertNumberedLines(text, block_, out_); }
  std::string Source(int line) const { return std::string(SourceLine(line)); }
  // A comment line of its own that quotes the source line, and why when
  // the reason is given.
  std::string Mark(const char* opening, const std::string& marker, int line, const std::string& reason = {}) {
    if (&marker == &set_.markers.notConverted) Marked();
    return std::string(";") + opening + marker + Source(line) + (reason.empty() ? "" : " - " + reason) +
           " ***********)\r\n";
  }
  std::string ProgramName() const;
  // A negative zero is written +0 (never "+-0").
  void Signed(std::string& to, const char* prefix, double v) {
    to += prefix;
    if (v == 0) v = 0.0;
    if (!(v < 0)) to += '+';
    AppendFixed(to, v, d_);
    to += ' ';
  }
  // The coordinate words of the axes that changed; true when one was written.
  bool Coordinates(std::string& to, int first, int last, bool zAbsolute);
  void Linear(std::string& text, int line, bool rapid);
  void MachineMove(std::string& text);
  void DatumShift(std::string& text, int line);
  void Arc(std::string& text, const neutralformatRec& rec, int line);
  void EndLine(std::string& text) {
    if (!text.empty() && text.back() != '\n') text += "\r\n";
  }

  const int d_;
  int block_ = 0;
  int plane_ = set_.turningRead ? 18 : 17;  // a turning program starts in G18
  int comp_ = -1;  // none yet
  bool compChanged_ = false;
  double cur_[6] = {0, 0, 0, 0, 0, 0};
  // Vacant: the first move writes every axis the program has named.
  double last_[6] = {kVacant, kVacant, kVacant, kVacant, kVacant, kVacant};
  double lastF_ = kVacant;
  double lastProgram_ = kVacant;
  std::string name_;  // the program's name and unit
  SpeedFeedModes modes_;
  bool inCycle_ = false;
  double feed_ = kVacant;  // the record's F
  double speedSaid_ = kVacant;  // the RPM the last TOOL CALL named
};

bool ConversationalWriter::Coordinates(std::string& to, int first, int last, bool zAbsolute) {
  bool any = false;
  static const char* kAbs[] = {" X", " Y", " Z"};
  static const char* kInc[] = {" IX", " IY", " IZ"};
  for (int k = first; k <= last; ++k) {
    // An axis no record names (Y of a turning program) has no position the
    // output could give: the reader's 0 is never written.
    if (IsVacant(cur_[k]) || cur_[k] == last_[k] || !state_.Known(k) || state_.NeverNamed(k)) continue;
    if (state_.Incremental() && !(zAbsolute && k == 2) && !IsVacant(last_[k])) Signed(to, kInc[k], cur_[k] - last_[k]);
    else Signed(to, kAbs[k], cur_[k]);
    any = true;
  }
  return any;
}

void ConversationalWriter::Linear(std::string& text, int line, bool rapid) {
  std::string l = "L";
  const bool any = Coordinates(l, 0, 2, false);
  if (compChanged_) {
    l += comp_ == 1 ? " RL" : comp_ == 2 ? " RR" : " R0";
    compChanged_ = false;
  }
  if (rapid) {
    // A rapid stays a rapid; a new feed goes with the next feed move.
    l += " FMAX";
  } else if (!IsVacant(feed_) && feed_ != lastF_) {
    l += " F";
    AppendFixed(l, feed_, 3);
    l += ' ';
    lastF_ = feed_;
  }
  if (!any) l += "   ; " + set_.markers.partial + Source(line) + " ***********";
  EndLine(text);
  text += l;
  last_[0] = cur_[0], last_[1] = cur_[1], last_[2] = cur_[2];
}

void ConversationalWriter::Arc(std::string& text, const neutralformatRec& rec, int line) {
  // The pole names the plane's two axes only: a third word would put it in
  // another plane when the program is read.
  std::string cc = "CC";
  static const char* kAbs[] = {" X", " Y", " Z"};
  static const char* kInc[] = {" IX", " IY", " IZ"};
  for (int k = 0; k < 3; ++k) {
    const bool inPlane = (k == 0 && plane_ != 19) || (k == 1 && plane_ != 18) || (k == 2 && plane_ != 17);
    const double c = cur_[3 + k];
    if (IsVacant(c) || !inPlane) continue;
    if (state_.Incremental() && !IsVacant(last_[k])) Signed(cc, kInc[k], c - last_[k]);
    else Signed(cc, kAbs[k], c);
  }
  EndLine(text);
  text += cc + "\r\n";
  text += (rec.letters & lt::BlockSkip) ? "/C" : "C";
  // The end point names both of the plane's axes, so that the arc's plane
  // is that of its pole to a reader that takes it from the C block alone.
  const int normal = plane_ == 17 ? 2 : plane_ == 18 ? 1 : 0;
  // A helix climbs from where the tool is (what was written last may be
  // unset after a cycle, without the arc climbing).
  const double lastNormal = state_.Before().at[normal];
  for (int k = 0; k < 3; ++k)
    if (k != normal && !IsVacant(cur_[k])) last_[k] = kVacant;
  Coordinates(text, 0, 1, false);
  // Z out of the plane only where the arc climbs.
  if (!IsVacant(cur_[2]) && cur_[2] != (normal == 2 ? lastNormal : last_[2])) Signed(text, " Z", cur_[2]);
  text += state_.Motion() == 2 ? " DR-" : " DR+";
  // A new feed goes with the arc that cuts at it.
  if (!IsVacant(feed_) && feed_ != lastF_) {
    text += " F";
    AppendFixed(text, feed_, 3);
    lastF_ = feed_;
  }
  // A helix: the mark goes on a line of its own.
  if (!IsVacant(cur_[normal]) && cur_[normal] != lastNormal)
    text += "\r\n" + Mark("( ", set_.markers.notConverted, line);
  for (int k = 0; k < 6; ++k) last_[k] = cur_[k];
}

void ConversationalWriter::Record(size_t index, const neutralformatRec& rec, int line) {
  std::string text;
  bool move = state_.Moves();
  const uint32_t g = rec.gCodes, m = rec.mCodes;
  // The program's F is a feed per minute, as the output's; one per
  // revolution, and a surface speed (a TOOL CALL's S is in RPM), have no
  // word here: the block is marked, and no number stands for another.
  // A change to feed per revolution is marked also where its block gives
  // no F: the moves after it keep the output's last feed per minute.
  const bool perRevolutionBefore = modes_.PerRevolution();
  modes_.Take(rec);
  feed_ = modes_.PerRevolution() ? kVacant : rec.F;
  const bool unsaid = !rb::TurningCycle(rec) &&  // marked as a whole below
                      (((rb::Has(rec, 'F') || !perRevolutionBefore) && modes_.PerRevolution()) ||
                       (rb::Has(rec, 'S') && modes_.SurfaceSpeed() && !(rec.cycleCodes & interp::cc::SpeedLimit)));

  if (input_ == InputKind::GCode && (rec.status & rb::Comment)) {
    const std::string src = Source(line);
    const size_t open = src.find('(');
    if (open != std::string::npos) Lines("; " + src.substr(open) + "\r\n");
  }
  if (input_ == InputKind::AptCl) {
    if ((rec.status & rb::AptText) && rec.offsetNo == 1.0) {
      std::string src = Source(line);
      const size_t at = src.find("PPRINT");
      if (at != std::string::npos) src.erase(at, std::min<size_t>(7, src.size() - at));
      Lines("; " + src + "\r\n");
      return;
    }
    if (((rec.status & rb::AptText) && rec.offsetNo == 2.0) || (rec.status & (rb::AuxFun | rb::PreFun))) {
      Lines("; " + set_.markers.notConverted + Source(line) + " ***********\r\n");
      return;
    }
  }
  if (g & gc::G17) plane_ = 17;
  if (g & gc::G18) plane_ = 18;
  if (g & gc::G19) plane_ = 19;
  // An axis without a work position is written again, in full, once it has one.
  for (int k = 0; k < 3; ++k)
    if (!state_.Known(k)) last_[k] = kVacant;
  // G80 ends a cycle, and so does a block with its own G0-G3.
  if ((g & gc::G80) || (state_.Cycle().ended && inCycle_)) {
    for (double& v : last_) v = kVacant;
    inCycle_ = false;
    if (g & gc::G80) move = false;
  }
  const std::string manual = "; " + set_.markers.cycleParameters + " ***********\r\n";
  if (rb::TurningCycle(rec)) {
    // No drilling skeleton: its Q words would take the cycle's P and Q
    // (block numbers) as a dwell and a plunging depth.
    text += Mark("( ", set_.markers.notConverted, line);
    move = false;
  } else if (g & rb::CycleBits) {
    inCycle_ = true;
    static constexpr struct { int code; const char* name; } kCycles[] = {
        {81, "201 REAMING"}, {83, "200 DRILLING"}, {84, "206 TAPPING NEW"},
        {85, "202 BORING"},  {86, "208 BORE MILLING"}, {87, "204 BACK BORING"}};
    const char* name = "XXX";
    for (const auto& c : kCycles)
      if (rec.cycleCodes & (interp::cc::G81 << (c.code - 81))) {
        name = c.name;
        break;
      }
    text += manual + "CYCL DEF " + name + "  ; " + set_.markers.inputBlockPlain + Source(line) + "\r\n";
    auto q = [&](int n, char letter, double v) {
      text += "Q" + std::to_string(n) + " =";
      if (letter && rb::Has(rec, letter) && !IsVacant(v)) {
        char buf[64];
        std::snprintf(buf, sizeof buf, " %.5f", v);
        text += buf;
      } else if (n == 211) {
        text += ' ';
      }
      text += "\r\n";
    };
    for (int n = 200; n <= 211; ++n)
      q(n, n == 202 ? 'Q' : n == 206 ? 'F' : n == 211 ? 'P' : 0,
        n == 202 ? rec.Q : n == 206 ? rec.F : rec.P);
  }
  if (m & mc::M98) {
    // One call a run: a REP repeats the lines between a label and its call,
    // which a call of another program's label is not.
    double program;
    int runs;
    if (!SubprogramCall(rec, program, runs)) {
      text += Mark("(( ", set_.markers.notConverted, line);
    } else {
      for (int k = 0; k < runs; ++k) {
        text += "CALL LBL ";
        AppendFixed(text, program, 0);
        text += " \r\n";
      }
    }
  }
  if (m & mc::M99) text += "LBL 0\r\n";
  if (rb::Has(rec, 'O')) {
    const double number = ProgramNumber(rec, input_);
    // The program's own number named it (Header).
    if (!IsVacant(number) && number != lastProgram_) {
      text += "LBL ";
      AppendFixed(text, number, 0);
      text += " \r\n";
    }
    if (!IsVacant(number)) lastProgram_ = number;
  }
  if ((g & gc::G4) && !IsVacant(rec.P)) {
    text += "CYCL DEF 9.0 DWELL TIME\r\nCYCL DEF 9.1 DWELL ";
    AppendFixed(text, rec.P, 3);
    text += " \r\n";
  } else if ((g & gc::G4) && rb::Has(rec, 'P')) {
    text += Mark("( ", set_.markers.notConverted, line);
  }
  const int comp = (g & gc::G40) ? 0 : (g & gc::G41) ? 1 : (g & gc::G42) ? 2 : -1;
  if (comp >= 0 && comp != comp_) {
    comp_ = comp;
    compChanged_ = true;
  }
  // A turning program changes its tool with the T word alone; T0101 is
  // tool 1 with its offset 1.
  const bool turning = set_.turningRead && input_ == InputKind::GCode;
  if ((m & rb::M6) || (turning && rb::Has(rec, 'T') && !IsVacant(rec.T))) {
    if (!IsVacant(rec.T)) {
      text += "TOOL CALL ";
      AppendFixed(text, turning ? rb::SplitTurretTool(rec.T).tool : rec.T, 0);
      text += plane_ == 17 ? " Z" : plane_ == 18 ? " Y" : " X";
      const double speed = FindToolSpeed(records_, index, modes_.SurfaceSpeed(), turning);
      if (speed != -1) text += " S", AppendFixed(text, speed, 0);
      speedSaid_ = speed != -1 ? speed : kVacant;
      text += "\r\n";
    } else {
      text = "M06\r\n";
    }
  }
  if ((g & gc::G54_59) && !(g & gc::G53))
    text += manual + "CYCL DEF 7.0 DATUM SHIFT\r\nCYCL DEF 7.1 #XXX  ; " + set_.markers.inputBlockPlain + Source(line) +
            "\r\n\r\n";
  if (g & (gc::G52 | gc::G92)) DatumShift(text, line);
  if (g & gc::G28) {
    // The point on the way is a rapid; the return itself has no words here.
    bool via = false;
    for (int k = 0; k < 3; ++k) {
      const double v = state_.Via()[k];
      cur_[k] = IsVacant(v) ? state_.Before().at[k] : v;
      via = via || (!IsVacant(v) && state_.Before().known[k] && v != state_.Before().at[k]);
    }
    if (via) {
      EndLine(text);
      text += "L";
      for (int k = 0; k < 3; ++k)
        if (!IsVacant(state_.Via()[k])) Signed(text, k == 0 ? " X" : k == 1 ? " Y" : " Z", state_.Via()[k]);
      text += " FMAX\r\n";
    }
    text += Mark("( ", set_.markers.notConverted, line, set_.markers.homePosition);
    for (int k = 0; k < 3; ++k) last_[k] = state_.Known(k) ? cur_[k] : kVacant;
  }
  if (move && state_.MachineAxes() && !(rec.errors & rb::NotConverted)) {
    MachineMove(text);
    move = false;
  }
  if (move) {
    for (int k = 0; k < 3; ++k) cur_[k] = state_.At(k);
    cur_[3] = rec.I, cur_[4] = rec.J, cur_[5] = rec.K;
    const int motion = state_.Motion();
    // A hole of a drilling cycle is reached at rapid, whatever motion was modal.
    const bool hole = state_.Cycle().hole;
    uint32_t unplaced = 0;
    for (int k = 0; k < 3; ++k)
      if (state_.Names(k) && !state_.Known(k)) unplaced |= 1u << k;
    if (hole) {
      // Every hole of a repeat a positioning of its own.
      for (int i = 0; i < state_.Cycle().holes; ++i) {
        state_.Cycle().HoleAt(i, cur_);
        Linear(text, line, true);
      }
    } else if (motion == 0 || motion == 1) {
      Linear(text, line, motion == 0);
    } else if (!(rec.errors & rb::NotConverted)) Arc(text, rec, line);  // marked below
    // An axis named by an increment while it has no position cannot be written.
    if (unplaced && !(rec.errors & rb::NotConverted)) {
      EndLine(text);
      text += Mark("( ", set_.markers.notConverted, line, set_.markers.noPosition + AxisNames(unplaced));
    }
  }
  // M functions go on lines of their own after the move.
  static constexpr struct { uint32_t bit; const char* text; } kM[] = {
      {mc::M0, "M00"}, {mc::M1, "M01"}, {mc::M30 | mc::M2, "M02"}, {rb::M3, "M03"},
      {rb::M4, "M04"}, {rb::M5, "M05"}, {rb::M8, "M08"},           {rb::M9, "M09"}};
  for (const auto& mcode : kM)
    if (m & mcode.bit) {
      EndLine(text);
      text += mcode.text;
      text += "\r\n";
    }
  // A speed in RPM that no TOOL CALL says (a change without a tool change)
  // has no word of its own here.
  const bool speedUnsaid = rb::Has(rec, 'S') && !IsVacant(rec.S) && !modes_.SurfaceSpeed() &&
                           !(rec.cycleCodes & interp::cc::SpeedLimit) && rec.S != speedSaid_;
  if (rec.errors & rb::NotConverted) {
    EndLine(text);
    text += Mark("( ", set_.markers.notConverted, line);
  } else if ((rec.errors & rb::Partial) || unsaid || speedUnsaid) {
    EndLine(text);
    text += Mark("(( ", set_.markers.partial, line);
  }
  if (text.empty()) return;
  if (rec.letters & lt::BlockSkip) text.insert(0, "/");
  text += "\r\n";
  Lines(text);
}

// A G53 move: M91 takes the block's coordinates as machine coordinates. The
// axes it moved have no work position until the program names them again.
void ConversationalWriter::MachineMove(std::string& text) {
  std::string l = "L";
  for (int k = 0; k < 3; ++k)
    if (state_.MachineAxes() & (1u << k)) Signed(l, k == 0 ? " X" : k == 1 ? " Y" : " Z", state_.MachineAt()[k]);
  if (compChanged_) {
    l += comp_ == 1 ? " RL" : comp_ == 2 ? " RR" : " R0";
    compChanged_ = false;
  }
  l += state_.Motion() == 1 && !IsVacant(feed_) ? " F" : " FMAX";
  if (state_.Motion() == 1 && !IsVacant(feed_)) {
    AppendFixed(l, feed_, 3);
    lastF_ = feed_;
  }
  l += " M91";
  EndLine(text);
  text += l;
  for (int k = 0; k < 3; ++k)
    if (state_.MachineAxes() & (1u << k)) last_[k] = kVacant;
}

// CYCL DEF 7 moves the datum to the values given, from the program's own:
// each axis whose shift changed is named with its whole shift. A G92 on an
// axis without a position says where the tool is, which has no
// conversational form.
void ConversationalWriter::DatumShift(std::string& text, int line) {
  const uint32_t shifted = state_.ShiftAxes() ? state_.ShiftToName() : 0;
  if (shifted) {
    EndLine(text);
    text += "CYCL DEF 7.0 DATUM SHIFT\r\n";
    for (int k = 0; k < 3; ++k) {
      if (!(shifted & (1u << k))) continue;
      Signed(text, ("CYCL DEF 7." + std::to_string(k + 1) + " " + static_cast<char>('X' + k)).c_str(),
             state_.Axes().shift[k]);
      text.back() = '\r';
      text += "\n";
      last_[k] = kVacant;
    }
  }
  if (state_.SetAxes()) {
    EndLine(text);
    text += Mark("( ", set_.markers.notConverted, line);
  }
}

std::string ConversationalWriter::ProgramName() const {
  std::string name;
  const double number = LeadingProgramNumber(records_, input_);
  if (!IsVacant(number)) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", number);
    name = buf;
  }
  if (name.empty()) {
    // The file name without its folder and extension; what a program name
    // cannot hold (blanks, control characters) becomes "_".
    std::string_view base = set_.sourceName;
    const size_t slash = base.find_last_of("/\\");
    if (slash != std::string_view::npos) base.remove_prefix(slash + 1);
    const size_t dot = base.rfind('.');
    if (dot != std::string_view::npos && dot > 0) base = base.substr(0, dot);
    for (char c : base) name += static_cast<unsigned char>(c) <= ' ' || c == 0x7F || c == ';' ? '_' : c;
    if (name.empty()) name = "1";
  }
  for (size_t i = 0; i < records_.Count(); ++i) {
    const uint32_t units = records_[i].gCodes2 & (gc2::G20 | gc2::G21);
    if (units) return name + ((units & gc2::G20) ? " INCH" : " MM");
  }
  return name;
}

}  // namespace

void InsertNumberedLines(std::string_view text, int& blockNumber, std::string& out) {
  if (!text.empty() && text.front() == '/') {
    out += '/';
    text.remove_prefix(1);
  }
  while (!text.empty()) {
    const size_t lf = text.find('\n');
    const std::string_view line = lf == std::string_view::npos ? text : text.substr(0, lf + 1);
    text.remove_prefix(line.size());
    if (line == "\r\n") continue;
    if (line.front() == 'Q') {
      out += "     ";
      out += line;
      continue;
    }
    if (line.front() == '/') {
      out += '/';
      out += std::to_string(blockNumber++);
      out += ' ';
      out += line.substr(1);
    } else {
      out += std::to_string(blockNumber++);
      out += ' ';
      out += line;
    }
  }
}

double FindToolSpeed(const interp::RecordStream& records, size_t index, bool surfaceSpeed, bool turning) {
  // The tool change's own block first: T1 M6 S2000 names its speed there.
  for (size_t j = index; j < records.Count(); ++j) {
    const neutralformatRec& r = records[j];
    if (j > index && ((r.mCodes & rb::M6) || (turning && rb::Has(r, 'T')))) return -1;
    if (r.gCodes & gc::G96) surfaceSpeed = true;
    if (r.gCodes & gc::G97) surfaceSpeed = false;
    if (rb::Has(r, 'S') && !(r.cycleCodes & interp::cc::SpeedLimit)) return surfaceSpeed ? -1 : r.S;
  }
  return -1;
}

ConvertResult WriteConversational(const interp::RecordStream& records, const interp::LineSource& source,
                                  const ConvertSettings& settings, InputKind input) {
  ConversationalWriter writer(records, source, settings, input);
  return writer.Run();
}

}  // namespace textops
