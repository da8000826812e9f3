/*
 * Turns a conversational program into neutral records. Run copies the lines, has labels_ filled
 * when calls are followed, then reads line after line, going on at next_, which label calls and
 * LBL 0 change. For a line with text, ReadLine edits the spacing once, gathers the values in
 * FirstPass, acts on the keywords in StatementPass and hands rec_ to CompleteRecord. That order
 * matters, because statements use the end_ and letters that FirstPass filled. The position, the
 * plane and the modal flags carry over between lines, and stopped_ ends the read from wherever it
 * is set.
 */
#include "interp/ConversationalReader.h"

#include "platform/Progress.h"
#include "interp/CommaText.h"
#include "interp/ReaderGeometry.h"
#include "interp/StatementText.h"
#include "ncwords/CharClass.h"
#include "ncwords/WordTests.h"

namespace interp {

namespace {

// Joiners whose trailing blank goes when a number follows: 'X 10' reads X10.
constexpr const char* kJoiners[] = {" X ", " Y ", " Z ", " S ", " F ", " M ",
                                    " IX ", " IY ", " IZ ", " Q ", " PA ", " IPA "};

constexpr uint32_t kIncrementalMark = 0x8000000;  // IX; IY, IZ follow

// M numbers outside the table give 0, so such a word leaves only the letter M on the record.
// FirstPass handles M89, M91, M92 and M99 itself.
uint32_t MBit(double m) {
  static const struct {
    double m;
    uint32_t bit;
  } kBits[] = {{0, 0x1},   {1, 0x2},   {2, 0x4},   {3, 0x8},       {4, 0x10},       {5, 0x20},
               {6, 0x40},  {8, 0x100}, {9, 0x200}, {13, 0x80000}, {14, 0x100000}, {30, 0x4000}};
  for (const auto& b : kBits)
    if (b.m == m) return b.bit;
  return 0;
}

}  // namespace

// Each read gets its own reader: Run adds to lines_ and does not reset the visit count or the
// modal state, so a reader cannot be run twice.
int ReadHeidenhainProgram(const ConvReadInput& in, RecordStream& out, int& outFlags) {
  ConversationalReader reader(in, out);
  return reader.Run(outFlags);
}

// The input is held by reference and must outlive the reader. Calls are followed for any flags
// value other than exactly CallsNotFollowed. Positions, feed and Q values start vacant, which
// means not known yet, as opposed to 0.
ConversationalReader::ConversationalReader(const ConvReadInput& in, RecordStream& out)
    : in_(in), out_(out), follow_(in.flags != convf::CallsNotFollowed), lastFeed_(kVacant),
      currentLabel_(kVacant), cycle_(kVacant) {
  rec_ = StartRecord();
  for (int a = 0; a < 3; ++a) cur_[a] = end_[a] = moveStart_[a] = kVacant;
  for (double& q : q_) q = kVacant;
}

int ConversationalReader::Run(int& outFlags) {
  outFlags = 0;
  if (!in_.source) return 0;
  if (in_.messages) in_.messages->Clear();
  caret_ = in_.source->CaretLine();
  if (!in_.source->SelectionLines(selFirst_, selLast_)) selFirst_ = selLast_ = -1;
  lineCount_ = in_.source->LineCount();
  lines_.reserve(static_cast<size_t>(lineCount_));
  for (int i = 0; i < lineCount_; ++i) lines_.emplace_back(in_.source->Line(i));
  prepared_.assign(lines_.size(), false);
  // This needs all lines loaded first, since a call may name a label defined further down. The
  // table holds line indexes, so lines_ must not gain or lose lines afterwards.
  if (follow_) ScanLabelCalls(lines_, labels_);

  int i = 0;
  platform::ProgressSteps steps(in_.progress, static_cast<uint64_t>(lineCount_));
  while (i < lineCount_ && !stopped_) {
    // Progress is told every 1024 visits, the first included. Counting visits and not line indexes
    // lets the user cancel a program that keeps jumping back.
    if (in_.progress && (visits_ & 0x3FF) == 0 && !steps.Step(static_cast<uint64_t>(i))) {
      result_ = -1;
      break;
    }
    // The count rises before the test, so exactly maxLineVisits lines are read. line_ is set here
    // because Message reports under it and ReadLine has not run for this line.
    if (++visits_ > in_.maxLineVisits) {
      line_ = i;
      Message("Reading stopped: more than " + std::to_string(in_.maxLineVisits) +
              " lines were read (endless label calls or repeats?)");
      result_ = -1;
      break;
    }
    // The following line is the default and must be set before ReadLine, where a jump overwrites
    // it.
    next_ = i + 1;
    ReadLine(i);
    // After the program's end only calls reach the label sections written
    // below it: reading ends here, not in a section a second time.
    if (follow_ && programEnd_) break;
    i = next_;
  }
  outFlags = outFlags_;
  return result_;
}

// rec_ is reused from line to line: codes, letters, status and errors are cleared here, while
// coordinates, S, F and T keep their last values. The letters bits tell which of them the line
// itself gave.
void ConversationalReader::ReadLine(int i) {
  line_ = i;
  ++rec_.recNo;
  rec_.blockNo = i + 1;
  rec_.gCodes = rec_.gCodes2 = rec_.mCodes = rec_.letters = 0;
  rec_.cycleCodes = cc::Base;
  // The marks go on the record of the caret's (selection's) own line.
  if (caret_ == i) rec_.cycleCodes |= cc::CaretLine;
  if (selFirst_ == i) rec_.cycleCodes |= cc::SelFirst;
  if (selLast_ == i) rec_.cycleCodes |= cc::SelLast;
  rec_.status = 0;
  rec_.errors = 0;
  for (double& e : end_) e = kVacant;
  write_ = incUsed_ = toolSeen_ = callSeen_ = apprDep_ = jumped_ = callMade_ = false;
  cornerHere_ = lMoveHere_ = false;

  std::string& line = lines_[static_cast<size_t>(i)];
  const size_t semi = line.find(';');
  if (semi != std::string::npos) line.erase(semi);
  // A blank or comment line still counts in recNo but gets no record, and a pending cycle
  // definition stays pending across it.
  if (TrimBlanks(line).empty()) return;
  // The edits stay in the line: a line read again after a jump has lost its
  // block number, and editing it again would only grow it.
  if (!prepared_[static_cast<size_t>(i)]) {
    PrepareLine(line);
    prepared_[static_cast<size_t>(i)] = true;
  } else {
    rec_.seqNo = kVacant;
  }
  SplitCommaText(line, words_);

  // A pending cycle definition is expanded at the first line with text that has no CYCL word. This
  // comes before both passes, while cur_ is still the position reached before this line.
  if (pendingDefinition_) {
    bool cycl = false;
    for (const std::string& w : words_) cycl = cycl || UpperText(w) == "CYCL";
    if (!cycl) {
      ExpandCycleCall(cycle_, cur_);
      pendingDefinition_ = false;
      q_[400] = kVacant;
    }
  }
  FirstPass();
  StatementPass();
  programEnd_ = (rec_.mCodes & (mc::M2 | mc::M30)) != 0;
  for (size_t j = 0; j + 1 < words_.size() && !programEnd_; ++j)
    programEnd_ = UpperText(words_[j]) == "END" && UpperText(words_[j + 1]) == "PGM";
  CompleteRecord();
}

// Spaces the first '=' (and the '/' of a REP call), joins 'X 10' into 'X10'
// and takes the leading block number into seqNo. The edits stay in the line.
void ConversationalReader::PrepareLine(std::string& line) {
  // 'Q1=5' becomes 'Q1 = 5'. In a repeat call 'REP 2/2' becomes 'REP 2 / 2', so the count stands
  // alone after REP, where LabelCall looks for it.
  const size_t eq = line.find('=');
  if (eq != std::string::npos) line.replace(eq, 1, " = ");
  if (UpperText(line).find("REP") != std::string::npos) {
    const size_t slash = line.find('/');
    if (slash != std::string::npos) line.replace(slash, 1, " / ");
  }
  for (const char* joiner : kJoiners) {
    const std::string_view j(joiner);
    const size_t at = line.find(j);
    if (at == std::string::npos) continue;
    const size_t after = at + j.size();
    // A letter after the blank means the joiner is a word of its own: in 'TOOL CALL 5 Z S2000' the
    // Z must stay apart from S2000 to be seen as the tool axis.
    if (after < line.size() && IsLetterByte(static_cast<unsigned char>(line[after]))) continue;
    line.erase(after - 1, 1);
  }
  size_t digits = 0;
  while (digits < line.size() && IsDigitByte(static_cast<unsigned char>(line[digits]))) ++digits;
  double number;
  if (ParseFloatDot(std::string_view(line).substr(0, digits), number)) {
    rec_.seqNo = number;
    rec_.letters |= lt::Bit('N');
  } else {
    rec_.seqNo = kVacant;
  }
  // Only digits from the very first column count: '12 L X+10' gives seqNo 12 and leaves ' L X+10'.
  line.erase(0, digits);
}

// Collects the values of the line's words without moving cur_, so that a statement word at the
// start of the line can use coordinates written after it.
void ConversationalReader::FirstPass() {
  const bool cycleLine = HasCycleKeyword(lines_[static_cast<size_t>(line_)]);
  for (size_t j = 0; j < words_.size(); ++j) {
    const std::string& w = words_[j];
    // In 'BEGIN PGM PART MM' the unit is the third word after BEGIN. Returning here keeps a
    // program name such as X10 from being read as an axis word.
    if (j <= 1 && line_ < 3 && UpperText(w) == "BEGIN") {
      if (j + 3 < words_.size()) {
        const std::string unit = UpperText(words_[j + 3]);
        if (unit == "INCH" || unit == "MM") {
          rec_.gCodes2 |= unit == "INCH" ? gc2::G20 : gc2::G21;
          rec_.letters |= lt::Bit('G');
          write_ = true;
        }
      }
      return;
    }
    double v;
    char letter;
    bool hasPoint, incremental, polar;
    if (!SplitWordLettersNumber(w, v, letter, hasPoint, incremental, polar)) {
      const std::string u = UpperText(w);
      if (u == "DR+") rotation_ = 3;
      else if (u == "DR-") rotation_ = 2;
      continue;
    }
    switch (letter) {
      case 'X':
      case 'Y':
      case 'Z': {
        const int a = letter - 'X';
        rec_.letters |= lt::Bit(letter);
        if (incremental) rec_.letters |= kIncrementalMark << a;
        // With X at 10, IX+5 gives the end point 15. While the position is unknown there is
        // nothing to add to, so the value is taken as it stands and incUsed_ stays false.
        if (incremental && !IsVacant(cur_[a])) {
          end_[a] = cur_[a] + v;
          incUsed_ = true;
        } else {
          end_[a] = v;
        }
        break;
      }
      case 'S':
        rec_.S = v;
        rec_.letters |= lt::Bit('S');
        write_ = true;
        break;
      case 'F':
        // On a cycle line F does not replace the feed in force.
        if (cycleLine) break;
        if (!IsVacant(rec_.F)) lastFeed_ = rec_.F;
        if (v != 9999 && v != 999) {  // F999 and F9999 stand for rapid, not a feed
          rec_.F = v;
          rec_.letters |= lt::Bit('F');
        }
        break;
      case 'M':
        rec_.letters |= lt::Bit('M');
        rec_.mCodes |= MBit(v);
        // M91: the block's coordinates are machine coordinates (G53). M92:
        // they are measured from a point the machine maker sets, which no
        // other language names.
        if (v == 91 || v == 92) rec_.gCodes |= gc::G53;
        if (v == 92) rec_.errors |= er::NotConverted;
        // This takes effect before StatementPass runs, so an M89 at the end of an L line already
        // makes that L call the cycle.
        if (v == 89) modalCycleCall_ = true;
        else if (v == 99) modalCycleCall_ = false;
        write_ = true;
        break;
      case 'R':
        // R0 switches radius compensation off and is not a radius, so modalRadius_ keeps its
        // value.
        if (v != 0) {
          modalRadius_ = rec_.R = v;
          rec_.letters |= lt::Bit('R');
        } else {
          rec_.gCodes |= gc::G40;
        }
        break;
      case 'Q':
        QAssignment(j, v);
        break;
      case '*':
        PolarAngleWord(v, incremental);
        break;
      case '&':
        polarRadius_ = v;
        break;
      default:
        break;
    }
  }
}

// Acts on the keywords from left to right. toolSeen_, callSeen_ and apprDep_ record what stood
// earlier on the line and decide how later words are taken.
void ConversationalReader::StatementPass() {
  for (size_t j = 0; j < words_.size() && !stopped_; ++j) {
    std::string& w = words_[j];
    // The slash is cut so that '/L' matches L below. A lone '/' leaves an empty word, which the
    // tests on w[0] allow for.
    if (j <= 1 && !w.empty() && w[0] == '/') {
      rec_.letters |= lt::BlockSkip;
      outFlags_ |= 1;
      w.erase(0, 1);
    }
    upper_ = UpperText(w);
    const std::string& u = upper_;
    if (u == "APPR" || u == "DEP") {
      lastKeyword_ = u;
      apprDep_ = true;
    }
    const bool nextIs = j + 1 < words_.size();
    if (u == "L" || u == "APPR") {
      if (!LBranch(u)) return;
    } else if (u == "LP") {
      Lp();
    } else if (u == "CC") {
      Cc();
    } else if (u == "C") {
      C();
    } else if (u == "CP") {
      Cp();
    } else if (u == "CR") {
      // An R value on the line has already reached modalRadius_ and rec_.R through FirstPass.
      Cr();
    } else if (u == "CT" && !apprDep_) {
      // After APPR or DEP, CT belongs to that statement and does not start an arc of its own.
      Ct();
    } else if (u == "RND") {
      if (!Rnd()) return;
    } else if (u == "CHF") {
      if (!Chf(j)) return;
    } else if (u == "TOOL") {
      // 'TOOL CALL 5 Z S2000' sets toolSeen_ here, then CALL runs ToolCall, 5 becomes T and Z
      // selects G17. A CALL without TOOL before it is left for LBL.
      if (nextIs && UpperText(words_[j + 1]) == "CALL") toolSeen_ = true;
    } else if (u == "CALL") {
      if (toolSeen_) ToolCall();
      else callSeen_ = true;
    } else if (u == "Z" || u == "Y" || u == "X") {
      if (toolSeen_) {
        plane_ = u == "Z" ? 17 : u == "Y" ? 18 : 19;
        rec_.gCodes |= u == "Z" ? gc::G17 : u == "Y" ? gc::G18 : gc::G19;
      }
    } else if (IsFloatDot(w)) {
      if (toolSeen_) ParseFloatDot(w, rec_.T);
    } else if (!w.empty() && (w[0] == 'F' || w[0] == 'f')) {
      if (u == "FMAX" || (nextIs && UpperText(words_[j + 1]) == "MAX")) {
        // An L to the left has already set G1, which must go so that the record holds rapid alone.
        rec_.gCodes = (rec_.gCodes & ~gc::G1) | gc::G0;
        rec_.letters |= lt::Bit('G');
      }
    } else if (u == "RL" || u == "R+") {
      rec_.gCodes |= gc::G41;
    } else if (u == "RR" || u == "R-") {
      rec_.gCodes |= gc::G42;
    } else if (u == "CYCL") {
      modalCycleCall_ = false;
      CyclWord(j);
    } else if (u == "LBL") {
      LabelWord(j);
    } else if (u == "M99") {
      CycleCallHere();
    }
  }
}

bool ConversationalReader::AxisGiven(int axis) const {
  return (rec_.letters & lt::Bit(static_cast<char>('X' + axis))) != 0;
}

// Axes not named on the line have a vacant end_; copying those would lose the known position in
// cur_ and the record.
void ConversationalReader::TakeGivenAxes() {
  for (int a = 0; a < 3; ++a) {
    if (!AxisGiven(a)) continue;
    cur_[a] = end_[a];
    RecordAxis(rec_, a) = end_[a];
  }
}

// Straight move (L, and APPR in its reduced form). A pending corner is
// completed first; with the modal cycle call the end point drills instead.
bool ConversationalReader::LBranch(const std::string& word) {
  // Corners are completed before the lines below overwrite lineMoveRecord_, moveStart_ and cur_,
  // which still hold the state from before this move.
  if (pendingRounding_) CompleteRounding();
  if (pendingChamfer_) CompleteChamfer();
  lMoveHere_ = true;
  // The index is unknown until CompleteRecord appends the record, so it stays -1 if nothing is
  // written.
  lineMoveRecord_ = -1;
  if (modalCycleCall_) {
    // The new position must be in cur_ before the cycle is expanded there. moveStart_ then equals
    // the end point.
    TakeGivenAxes();
    if (ExpandCycleCall(cycle_, cur_)) write_ = true;
    rec_.status |= 0x80000002;
    for (int a = 0; a < 3; ++a) moveStart_[a] = cur_[a];
  } else {
    rec_.letters |= lt::Bit('G');
    rec_.gCodes |= gc::G1;
    if (apprDep_) rec_.status |= 0x80000001;
    write_ = true;
    // Taken before cur_ moves: from X0 to X10, moveStart_ holds 0 and cur_ 10.
    for (int a = 0; a < 3; ++a) moveStart_[a] = cur_[a];
    TakeGivenAxes();
  }
  lastKeyword_ = word;
  return true;
}

void ConversationalReader::ToolCall() {
  rec_.letters |= lt::Bit('M') | lt::Bit('T');
  rec_.mCodes |= 0x40;  // M6
  rec_.cycleCodes |= cc::ToolChange;
  // FirstPass has already seen an S to the right of CALL, so a tool call with a speed also starts
  // the spindle.
  if (rec_.letters & lt::Bit('S')) rec_.mCodes |= 0x8;  // M3
  write_ = true;
  lastKeyword_ = "CALL";
}

void ConversationalReader::CompleteRecord() {
  if (!write_) return;
  rec_.progNo = currentLabel_;
  rec_.gCodes |= incUsed_ ? gc::G91 : gc::G90;
  rec_.gCodes |= PlaneBit(plane_);
  // The count before appending is the index the new record will get; it is stored only when the
  // record was accepted.
  const long long index = static_cast<long long>(out_.Count());
  if (Append(rec_)) {
    if (cornerHere_) cornerPlaceholder_ = index;
    if (lMoveHere_) lineMoveRecord_ = index;
  }
  write_ = false;
}

// With maxRecords 3 the fourth record is refused, a message is given and stopped_ ends the read.
// Later calls return at once, so the message comes only once.
bool ConversationalReader::Append(const neutralformatRec& rec) {
  if (stopped_) return false;
  if (static_cast<long long>(out_.Count()) >= in_.maxRecords) {
    Message("Reading stopped: more than " + std::to_string(in_.maxRecords) + " records");
    result_ = -1;
    stopped_ = true;
    return false;
  }
  out_.Append(rec);
  return true;
}

void ConversationalReader::Message(const std::string& text) {
  AddBlockMessage(in_.messages, in_.texts, text, line_);
}

}  // namespace interp
