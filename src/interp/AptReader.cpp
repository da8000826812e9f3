/*
 * Turns an APT/CL program, line by line, into a sequence of NC records. Run feeds each line to
 * ReadLine, which joins continued lines, clears the marks of the previous record and lets Dispatch
 * pick the handler by the statement's first word. A handler fills the single shared record rec_
 * and sets pending_ when a record is due; Emit then appends it. Positions, feed, speed and tool
 * number stay in rec_ from one statement to the next, while the letter and code bits say what the
 * current one names. A bad mandatory field or the record limit sets stopped_, which ends the loop.
 */
#include "interp/AptReader.h"

#include <cmath>
#include <cstring>

#include "platform/Progress.h"
#include "interp/CommaText.h"
#include "ncwords/CharClass.h"
#include "interp/StatementText.h"
#include "ncwords/NcNumber.h"

namespace interp {

namespace {

// Lines longer than this whose next character is a letter lose it and the rest
// (the sequence field of card-image CL files).
constexpr size_t kCardColumns = 72;

}  // namespace

// The first word must equal an entry in full, so the order of the table does not matter. A word
// that is not listed is passed over without an error and without a record.
const AptReader::Statement AptReader::kStatements[] = {
    {"LOADTL", &AptReader::LoadTl}, {"SELCTL", &AptReader::SelCtl}, {"DELAY", &AptReader::Delay},
    {"CUTCOM", &AptReader::CutCom}, {"OPSTOP", &AptReader::OpStop}, {"STOP", &AptReader::Stop},
    {"AUXFUN", &AptReader::AuxFun}, {"PREFUN", &AptReader::PreFun}, {"CALSUB", &AptReader::CalSub},
    {"ENDSUB", &AptReader::EndSub}, {"DEFSUB", &AptReader::DefSub}, {"GOHOME", &AptReader::GoHome},
    {"INSERT", &AptReader::Insert}, {"OPSKIP", &AptReader::OpSkip}, {"SPINDL", &AptReader::Spindl},
    {"UNITS", &AptReader::Units},   {"ORIGIN", &AptReader::Origin}, {"MODE", &AptReader::Mode},
    {"COOLNT", &AptReader::Coolnt}, {"FEDRAT", &AptReader::FedRat}, {"RAPID", &AptReader::Rapid},
    {"FROM", &AptReader::From},     {"TLON", &AptReader::Tlon},     {"INDIRV", &AptReader::IndirV},
    {"CYCLE", &AptReader::Cycle},   {"MOVARC", &AptReader::MovArc}, {"CIRCLE", &AptReader::Circle},
    {"GOTO", &AptReader::Goto},     {"END", &AptReader::End},
};

// Each call builds its own reader, so no modal state carries over from one program to the next.
AptReadResult ReadAPTProgram(const AptReadInput& in, RecordSink& out, int& outFlags) {
  AptReader reader(in, out);
  return reader.Run(outFlags);
}

// Vacant stands for "not given yet". With motion_ vacant the first plain GOTO names its G0 or G1,
// whichever it is.
AptReader::AptReader(const AptReadInput& in, RecordSink& out)
    : in_(in), out_(out), flags_(in.flags), motion_(kVacant), lastFeed_(kVacant), cycleCode_(kVacant),
      depth_(kVacant), clearance_(kVacant), cycleFeed_(kVacant), peck_(kVacant), dwell_(kVacant),
      lastFeedOut_(kVacant), lastClearanceOut_(kVacant), lastDepthOut_(kVacant), lastReturnOut_(kVacant) {
  // Every double vacant but the positions and centre; no record numbering.
  rec_ = StartRecord();
  for (double* d : {&rec_.A, &rec_.B, &rec_.C, &rec_.rotAngle, &rec_.cycle1, &rec_.cycle2, &rec_.cycle3})
    *d = kVacant;
  rec_.fixture = 0;
  rec_.cycleCodes = cc::Base;
}

AptReadResult AptReader::Run(int& outFlags) {
  outFlags = 0;
  if (in_.source) {
    caret_ = in_.source->CaretLine();
    // Without a selection both ends are -1, which lies before every line, so no record gets a
    // selection mark.
    if (!in_.source->SelectionLines(selFirst_, selLast_)) selFirst_ = selLast_ = -1;
    const int count = in_.source->LineCount();
    platform::ProgressSteps steps(in_.progress, static_cast<uint64_t>(count));
    for (int i = 0; i < count && !stopped_; ++i) {
      if (in_.progress && (i & 0x3FF) == 0 && !steps.Step(static_cast<uint64_t>(i))) {
        result_.status = AptReadStatus::Stopped;
        result_.line = i;
        break;
      }
      ReadLine(i);
    }
  }
  outFlags = outFlags_;
  return result_;
}

// Reads one physical line, which may be a whole statement, part of one, or the GOTO that completes
// an arc.
void AptReader::ReadLine(int line) {
  line_ = line;
  rec_.blockNo = line + 1;
  if (!continued_ && !keptArc_) recordFirstLine_ = line;
  // MOVARC and CIRCLE leave their letters and G codes in rec_ for the next GOTO. Clearing them
  // here would turn the arc into a move without a motion code.
  if (!keptArc_) {
    rec_.gCodes = rec_.gCodes2 = rec_.mCodes = rec_.letters = 0;
    rec_.cycleCodes = cc::Base;
    rec_.errors = 0;
  }
  rec_.status = 0;

  std::string_view text = in_.source->Line(line);
  // Index 72 is the 73rd character. A letter there cuts the line to 72 characters; with a digit or
  // a blank there, the long line is kept whole.
  if (text.size() > kCardColumns && IsLetterByte(static_cast<unsigned char>(text[kCardColumns])))
    text = text.substr(0, kCardColumns);
  text = TrimBlanks(text);
  // The parts are joined without a separator, so "GOTO/1,$" followed by "2,3" becomes
  // "GOTO/1,2,3".
  if (continued_) {
    statement_.append(text);
    continued_ = false;
  } else {
    statement_.assign(text);
  }
  if (statement_.empty()) return;
  // A trailing $ means the statement goes on: it is removed and nothing is dispatched until a line
  // without it arrives.
  if (statement_.back() == '$') {
    statement_.pop_back();
    continued_ = true;
    return;
  }
  if (statement_.compare(0, 2, "$$") == 0 || StartsWithUpper(statement_, "PPRINT"))
    TextLine();
  else
    Dispatch();
  // After a stop the record may be half filled, so it must not go out.
  if (!stopped_) Emit();
}

// Makes a record for a text line unless nothing is left after its first six characters, the length
// of PPRINT. The min keeps substr from throwing on a shorter line. Status 0x20 is shared with
// INSERT; offsetNo tells them apart, 1 here and 2 there.
void AptReader::TextLine() {
  if (!Conversion()) return;
  if (TrimBlanks(std::string_view(statement_).substr(std::min<size_t>(6, statement_.size()))).empty()) return;
  rec_.status = 0x20;
  rec_.offsetNo = 1.0;
  pending_ = true;
}

// Blanks out the parentheses and turns slashes into commas, so that the major word becomes field 0
// and its arguments follow from field 1: "GOTO/1,2,3" gives four fields.
void AptReader::Dispatch() {
  for (char& c : statement_) {
    if (c == '(' || c == ')') c = ' ';
    else if (c == '/') c = ',';
  }
  SplitCommaText(statement_, fields_);
  if (fields_.empty()) return;
  major_ = UpperText(fields_[0]);
  for (const Statement& s : kStatements) {
    if (major_ == s.word) {
      (this->*s.handler)();
      return;
    }
  }
}

// Appends rec_ if the statement asked for a record. A statement that only changes state gives
// none, and its marks wait: after FEDRAT/200 the F letter goes on the record of the following
// GOTO.
void AptReader::Emit() {
  if (!pending_) return;
  if (blockSkip_) rec_.letters |= lt::BlockSkip;
  if (feedMark_) {
    rec_.letters |= lt::Bit('F');
    feedMark_ = false;
  }
  MarkCursor();
  out_.Append(rec_);
  pending_ = false;
  // A record with the speed limit carries it in S. Once it is out, S returns to the working speed:
  // after speed 1200 and MAXRPM 3000, later records hold 1200 again.
  if (rec_.cycleCodes & cc::SpeedLimit) {
    rec_.S = speed_;
    rec_.cycleCodes &= ~cc::SpeedLimit;
  }
  // Reaching the limit stops the read at once, even if this was the last line.
  if (static_cast<long long>(out_.Count()) >= in_.maxRecords) {
    result_.status = AptReadStatus::RecordLimit;
    result_.line = line_;
    stopped_ = true;
  }
}

// The marks go on the record of the caret's (selection's) own line: the
// record of the statement written on it.
void AptReader::MarkCursor() {
  // rec_ is reused, so the marks of the previous record go first. A statement written over several
  // lines is marked when the caret is on any of them.
  rec_.cycleCodes &= ~(cc::CaretLine | cc::SelFirst | cc::SelLast);
  auto here = [this](int l) { return l >= recordFirstLine_ && l <= line_; };
  if (here(caret_)) rec_.cycleCodes |= cc::CaretLine;
  if (here(selFirst_)) rec_.cycleCodes |= cc::SelFirst;
  if (here(selLast_)) rec_.cycleCodes |= cc::SelLast;
}

// Looks at the field after field k: 0 means there is none, 1 that it is a number, 2 that it is
// something else. Use value only after a 1. With k = 0 it reads the first argument.
int AptReader::NumberAfter(int k, double& value) const {
  if (k + 1 > N()) return 0;
  return ParseWholeNumber(fields_[k + 1], value) ? 1 : 2;
}

// Reads field k where a number is mandatory. A failure ends the whole read and reports the line
// and the field's text, empty if the field is missing. Once stopped, further calls return false at
// once, so the first error is the one reported. Handlers that can go on use NumberAfter and set an
// error bit instead.
bool AptReader::Direct(int k, double& value) {
  if (stopped_) return false;
  if (k <= N() && ParseWholeNumber(fields_[k], value)) return true;
  result_.status = AptReadStatus::BadField;
  result_.line = line_;
  result_.field = k <= N() ? fields_[k] : std::string();
  stopped_ = true;
  return false;
}

bool AptReader::FieldIs(int k, const char* word) const {
  return k >= 0 && k <= N() && fields_[k] == word;
}

void AptReader::Letters(const char* letters) {
  for (const char* p = letters; *p; ++p) rec_.letters |= lt::Bit(*p);
}

// --- Statements -----------------------------------------------------------

void AptReader::LoadTl() {
  // LOADTL/5,OSETNO,7 gives tool 5 with length offset 7. OSETNO without a number behind it gives
  // offset 0.
  double t;
  if (!Direct(1, t)) return;
  rec_.T = t;
  Letters("MT");
  rec_.mCodes |= 0x40;
  for (int k = 1; k <= N(); ++k) {
    if (fields_[k] != "OSETNO") continue;
    double v;
    rec_.offsetNo = NumberAfter(k, v) == 1 ? v : 0.0;
    Letters("H");
    rec_.status |= st::LengthOffset;
  }
  pending_ = true;
}

void AptReader::SelCtl() {
  double v;
  if (NumberAfter(0, v) == 1) {
    rec_.T = v;
    Letters("T");
  } else {
    // The record still goes out, with the error bit in place of the T letter.
    rec_.errors |= 0x200;
  }
  pending_ = true;
}

void AptReader::Delay() {
  double v;
  if (NumberAfter(0, v) == 1) {
    rec_.P = v;  // seconds, as the record holds every dwell
    Letters("GP");
    rec_.gCodes |= gc::G4;
  } else {
    rec_.errors |= 0x200;
  }
  pending_ = true;
}

// LEFT or RIGHT takes the number behind it as the offset and otherwise falls back on the current
// tool number: after tool 5, CUTCOM/LEFT uses offset 5 and CUTCOM/LEFT,12 uses 12. With neither,
// the record carries the error bit.
void AptReader::CutCom() {
  for (int k = 1; k <= N(); ++k) {
    const bool left = fields_[k] == "LEFT";
    if (left || fields_[k] == "RIGHT") {
      double v;
      if (NumberAfter(k, v) == 1)
        rec_.offsetNo = v;
      else if (!IsVacant(rec_.T))
        rec_.offsetNo = rec_.T;
      else
        rec_.errors |= 0x200;
      Letters("GD");
      rec_.gCodes |= left ? gc::G41 : gc::G42;
      rec_.status |= st::RadiusOffset;
      pending_ = true;
    } else if (fields_[k] == "OFF") {
      Letters("G");
      rec_.gCodes |= gc::G40;
      pending_ = true;
    }
  }
}

void AptReader::OpStop() {
  Letters("M");
  rec_.mCodes |= mc::M1;
  pending_ = true;
}

void AptReader::Stop() {
  Letters("M");
  rec_.mCodes |= mc::M0;
  pending_ = true;
}

void AptReader::AuxFun() { Function(0x40); }

void AptReader::PreFun() { Function(0x80); }

// AUXFUN and PREFUN: the function number goes with its status bit.
void AptReader::Function(uint32_t status) {
  double v;
  if (NumberAfter(0, v) != 1) {
    rec_.errors |= 0x200;
    return;
  }
  rec_.status = status;
  rec_.offsetNo = v;
  pending_ = true;
}

// CALSUB/1001,3 calls program 1001 with a repeat count of 3. The count is optional; without it
// there is no L letter.
void AptReader::CalSub() {
  if (!Conversion()) return;
  double v;
  if (NumberAfter(0, v) == 1) {
    rec_.P = v;
    Letters("MP");
    rec_.mCodes |= mc::M98;
    double count;
    if (NumberAfter(1, count) == 1) {
      rec_.repeatMark = count;
      Letters("L");
    }
  } else {
    rec_.errors |= 0x200;
  }
  pending_ = true;
}

void AptReader::EndSub() {
  if (!Conversion()) return;
  Letters("M");
  rec_.mCodes |= mc::M99;
  pending_ = true;
}

void AptReader::DefSub() {
  if (!Conversion()) return;
  double v;
  if (NumberAfter(0, v) == 1) {
    rec_.progNo = v;
    Letters("O");
  } else {
    rec_.errors |= 0x200;
  }
  pending_ = true;
}

// Accepts three plain coordinates, GOHOME/10,20,30, or pairs of axis name and value. Either way a
// record goes out; if the arguments don't fit, it has the error bit instead of G28.
void AptReader::GoHome() {
  double v;
  pending_ = true;
  if (N() == 3 && ParseWholeNumber(fields_[1], v)) {
    double* axes[3] = {&rec_.X, &rec_.Y, &rec_.Z};
    int read = 0;
    for (int k = 0; k < 3; ++k) {
      if (NumberAfter(k, v) == 1) {
        *axes[k] = v;
        ++read;
      }
    }
    if (read == 3) {
      Letters("GXYZ");
      rec_.gCodes |= gc::G28;
      return;
    }
  } else {
    // By axis: XAXIS, x, YAXIS, y, ZAXIS, z, each as the statement names it.
    static constexpr const char* kAxes[3] = {"XAXIS", "YAXIS", "ZAXIS"};
    // The values are collected here first, so a bad pair leaves the X, Y and Z of rec_ as they
    // were. An axis that is not named stays vacant and gets no letter: GOHOME/ZAXIS,100 names Z
    // alone.
    double at[3] = {kVacant, kVacant, kVacant};
    bool read = N() >= 2;
    for (int k = 1; k <= N() && read; k += 2) {
      int axis = -1;
      for (int a = 0; a < 3; ++a)
        if (FieldIs(k, kAxes[a])) axis = a;
      read = axis >= 0 && NumberAfter(k, v) == 1;
      if (read) at[axis] = v;
    }
    if (read) {
      double* axes[3] = {&rec_.X, &rec_.Y, &rec_.Z};
      for (int a = 0; a < 3; ++a)
        if (!IsVacant(at[a])) *axes[a] = at[a], Letters(a == 0 ? "X" : a == 1 ? "Y" : "Z");
      Letters("G");
      rec_.gCodes |= gc::G28;
      return;
    }
  }
  rec_.errors |= 0x200;
}

void AptReader::Insert() {
  rec_.status = 0x20;
  rec_.offsetNo = 2.0;
  pending_ = true;
}

// The switch lasts until the opposite statement, and Emit marks each record while it is on. The
// output flag stays set after OFF: it tells that block skip was turned on somewhere in the
// program.
void AptReader::OpSkip() {
  if (N() < 1) return;
  if (fields_[1] == "OFF") {
    blockSkip_ = false;
  } else if (fields_[1] == "ON") {
    blockSkip_ = true;
    outFlags_ |= 1;
  }
}

// SPINDL/ [speed,] [RPM | SMM | SFM,] [CLW | CCLW | OFF]; "MAXRPM, n" names
// the spindle's speed limit, never a speed: a statement that gives only the
// limit makes a record of its own that carries it with the limit mark. A
// speed is in revolutions per minute unless SMM or SFM make it a surface
// speed (G96 on the record that starts one; G97 on the one that ends it).
void AptReader::Spindl() {
  bool other = false;
  double limit = kVacant;
  bool surface = false, rpm = false, given = false;
  for (int k = 1; k <= N(); ++k) {
    double v;
    if (fields_[k] == "MAXRPM") {
      // Skipping the number keeps it from being read as the speed in the next round.
      if (k + 1 <= N() && ParseWholeNumber(fields_[k + 1], v)) limit = v, ++k;
      continue;
    }
    if (fields_[k] == "SMM" || fields_[k] == "SFM") surface = true;
    if (fields_[k] == "RPM") rpm = true;
    // The first field that is not part of MAXRPM sets M3 as the default. OFF and CCLW below clear
    // the other two direction bits before setting their own, so one of M3, M4 and M5 remains.
    if (!other) {
      other = true;
      Letters("M");
      rec_.mCodes |= 0x8;  // M3
    }
    if (ParseWholeNumber(fields_[k], v)) {
      rec_.S = speed_ = v;
      given = true;
    } else if (fields_[k] == "OFF") {
      rec_.mCodes = (rec_.mCodes & ~0x18u) | 0x20;  // M5
    } else if (fields_[k] == "CCLW") {
      rec_.mCodes = (rec_.mCodes & ~0x28u) | 0x10;  // M4
    }
    // S is modal, so SPINDL/CLW after a speed of 1200 names that speed again.
    if (!IsVacant(rec_.S)) Letters("S");
  }
  if (!other && !IsVacant(limit)) {
    rec_.S = limit;
    rec_.cycleCodes |= cc::SpeedLimit;
    Letters("S");
  }
  // A speed without SMM or SFM is one in RPM, also after a surface speed.
  const bool nowSurface = surface || (surfaceSpeed_ && !rpm && !given);
  if (nowSurface != surfaceSpeed_) {
    surfaceSpeed_ = nowSurface;
    Letters("G");
    rec_.gCodes |= nowSurface ? gc::G96 : gc::G97;
  }
  if (N() >= 1) pending_ = true;
}

void AptReader::Units() {
  for (int k = 1; k <= N(); ++k) {
    if (fields_[k] == "INCHES") {
      Letters("G");
      rec_.gCodes2 |= gc2::G20;
      pending_ = true;
    } else if (fields_[k] == "MM" || fields_[k] == "MILLIMETERS") {
      Letters("G");
      rec_.gCodes2 |= gc2::G21;
      pending_ = true;
    }
  }
}

void AptReader::Origin() {
  // Direct fails on the missing field, which ends the read with a BadField result.
  if (N() < 1) {
    double unused;
    Direct(1, unused);
    return;
  }
  if (fields_[1] == "FIXTUR") {
    OriginFixtur();
  } else if (fields_[1] == "DATUM") {
    // The origin moves by so much (G52), the tool stays where it is.
    if (N() == 1) {
      Letters("G");
      rec_.gCodes |= gc::G52;
      pending_ = true;
      return;
    }
    double* axes[3] = {&rec_.X, &rec_.Y, &rec_.Z};
    const char* names[3] = {"X", "Y", "Z"};
    // Field k + 1 belongs to axis k: ORIGIN/DATUM,1,2,3 gives X 1, Y 2 and Z 3. Numbers after the
    // third name no axis.
    for (int k = 1; k <= N() - 1; ++k) {
      double v;
      if (NumberAfter(k, v) == 1) {
        Letters("G");
        rec_.gCodes |= gc::G52;
        pending_ = true;
        if (k <= 3) {
          *axes[k - 1] = v;
          Letters(names[k - 1]);
        }
      } else {
        rec_.errors |= 0x200;
      }
    }
  }
}

// Selects a work offset by its G number, 53 to 59, or by its index, 0 to 6. OFF, 53 and 0 set the
// G53 bit; a number outside both ranges is ignored without a record.
void AptReader::OriginFixtur() {
  double v;
  const int got = NumberAfter(1, v);
  if (got == 0) {
    rec_.errors |= 0x200;
    return;
  }
  if (got == 2) {
    if (fields_[2] == "OFF") {
      Letters("G");
      rec_.gCodes |= gc::G53 | gc::G54_59;
      pending_ = true;
    }
    return;
  }
  if (!((v >= 53 && v <= 59) || (v >= 0 && v <= 6))) return;
  Letters("G");
  rec_.gCodes |= gc::G54_59;
  if (v == 53 || v == 0)
    rec_.gCodes |= gc::G53;
  else
    rec_.fixture = static_cast<int32_t>(std::trunc(v > 53 ? v + 247 : v + 300));
  pending_ = true;
}

// Words can be combined, so MODE/INCR,XYPLAN sets G91 and G17 on one record. A 0 in the table
// leaves that code word unchanged.
void AptReader::Mode() {
  static const struct {
    const char* word;
    uint32_t g1, g2;
  } kModes[] = {{"INCH", 0, gc2::G20},      {"MM", 0, gc2::G21},      {"YZPLAN", gc::G19, 0},
                {"ZXPLAN", gc::G18, 0},     {"XYPLAN", gc::G17, 0},   {"INCR", gc::G91, 0},
                {"ABSOL", gc::G90, 0}};
  for (int k = 1; k <= N(); ++k) {
    for (const auto& m : kModes) {
      if (fields_[k] != m.word) continue;
      Letters("G");
      rec_.gCodes |= m.g1;
      rec_.gCodes2 |= m.g2;
      pending_ = true;
    }
  }
}

void AptReader::Coolnt() {
  for (int k = 1; k <= N(); ++k) {
    if (fields_[k] == "OFF") {
      Letters("M");
      rec_.mCodes |= 0x200;  // M9
      pending_ = true;
    } else if (fields_[k] == "ON" || fields_[k] == "FLOOD") {
      Letters("M");
      rec_.mCodes |= 0x100;  // M8
      pending_ = true;
    }
  }
}

// FEDRAT/ [mode,] feed [, mode]: IPM and MMPM per minute (as a feed without
// its mode), IPR and MMPR per revolution. A feed that changes the mode is a
// record of its own (G95, and G94 back to per minute); any other goes with
// the next record.
void AptReader::FedRat() {
  // The mode may come before or after the feed; k is the field that must hold the number. Without
  // a number there the statement has no effect.
  int k = 1;
  if (fields_.size() >= 3 && (FieldIs(1, "IPM") || FieldIs(1, "IPR") || FieldIs(1, "MMPM") || FieldIs(1, "MMPR")))
    k = 2;
  double v;
  if (k > N() || !ParseWholeNumber(fields_[k], v)) return;
  rec_.F = v;
  // CycleCancel puts this feed back into the record after a cycle has used its own.
  lastFeed_ = v;
  feedMark_ = true;
  bool perRevolution = feedPerRevolution_;
  for (int m = 1; m <= N(); ++m) {
    if (FieldIs(m, "IPM") || FieldIs(m, "MMPM")) perRevolution = false;
    if (FieldIs(m, "IPR") || FieldIs(m, "MMPR")) perRevolution = true;
  }
  // A feed without a mode word keeps the mode in force, so it ends here and its F waits for the
  // next record.
  if (perRevolution == feedPerRevolution_) return;
  feedPerRevolution_ = perRevolution;
  Letters("G");
  rec_.gCodes |= perRevolution ? gc::G95 : gc::G94;
  pending_ = true;
}

// Holds for one move: the GOTO that uses it clears it again. A GOTO that completes an arc or
// drills a cycle hole leaves it set.
void AptReader::Rapid() { rapid_ = true; }

void AptReader::From() {
  // Six numbers are accepted as well as three, but just the first three are used.
  if (!Conversion() || (fields_.size() != 4 && fields_.size() != 7)) return;
  double x, y, z;
  if (!Direct(1, x) || !Direct(2, y) || !Direct(3, z)) return;
  rec_.X = x, rec_.Y = y, rec_.Z = z;
  Letters("GXYZ");
  rec_.gCodes |= gc::G92;
  pending_ = true;
}

// Decides what kind of move this is, in this order: the end of a kept arc, a cycle hole, a rapid
// move, a straight feed move. G0 and G1 are named only when motion_ changes, so GOTO, GOTO, RAPID,
// GOTO, GOTO gives G1, nothing, G0, G1. An arc leaves 2 or 3 in motion_, which makes the next
// straight move name its code again.
void AptReader::Goto() {
  if (fields_.size() != 4 && fields_.size() != 7) return;
  if (keptArc_) {
    keptArc_ = false;
  } else {
    Letters("XYZ");
    if (!IsVacant(cycleCode_)) {
      CycleGoto();
      // CycleGoto stops the read when it needs Z and field 3 is not a number.
      if (stopped_) return;
    } else if (rapid_) {
      if (motion_ != 0) {
        Letters("G");
        rec_.gCodes |= gc::G0;
        motion_ = 0;
      }
      rapid_ = false;
    } else if (motion_ != 1) {
      Letters("G");
      rec_.gCodes |= gc::G1;
      motion_ = 1;
    }
  }
  // Seven fields mean a second triple after the position; it goes to U, V and W.
  if (fields_.size() == 7) {
    double u, v, w;
    if (!Direct(4, u) || !Direct(5, v) || !Direct(6, w)) return;
    rec_.U = u, rec_.V = v, rec_.W = w;
  }
  double x, y, z;
  if (!Direct(1, x) || !Direct(2, y) || !Direct(3, z)) return;
  rec_.X = x, rec_.Y = y, rec_.Z = z;
  pending_ = true;
}

// This does not end the read: statements after END are still converted.
void AptReader::End() {
  Letters("M");
  rec_.mCodes |= mc::M30;
  pending_ = true;
}

}  // namespace interp
