#pragma once
// The conversational (plain-language) program reader: reads blocks such as
// 'L X+10 Y+5 R0 FMAX M3' line by line, follows label calls and repeats,
// expands cycle calls, circles, polar moves, helices, corner roundings and
// chamfers, and appends neutralformatRec records to a record stream.
//
//   int ReadHeidenhainProgram(const ConvReadInput& in, RecordStream& out, int& outFlags)
//
// recNo counts line visits; blockNo is the line (from 1). Problems of calls,
// cycles and geometry are errors bits of the block's record; a corner that
// cannot be rounded or chamfered stays sharp and its reason goes to the block
// messages. Result 0 when every line was read, -1 when a work limit ended the
// read (the records so far are kept; a block message says which) or the user
// answered No to the loop question (asked after backwardJumpQuestion jumps
// back by label calls and repeats, as the G-code reader does; without prompts
// the answer is No). Numbers always use '.'. outFlags bit 0: a block-skip
// slash was met.

#include <deque>
#include <string>
#include <vector>

#include "interp/BlockMessageSink.h"
#include "interp/LineSource.h"
#include "interp/ReaderPrompts.h"
#include "interp/ReaderTexts.h"
#include "interp/RecordStream.h"

namespace platform {
class ProgressSink;
}

namespace interp {

namespace convf {
// The converter's mode: label calls are not followed but written as call records.
inline constexpr int CallsNotFollowed = 1;
}

struct ConvReadInput {
  LineSource* source = nullptr;          // the document (required)
  int flags = 0;                         // exactly CallsNotFollowed, or anything else
  BlockMessageSink* messages = nullptr;  // block messages; none drops them
  ReaderPrompts* prompts = nullptr;      // the loop question; none answers "No"
  ReaderTexts texts;
  int backwardJumpQuestion = 4500;       // jumps back before the loop question
  long long maxLineVisits = 25'000'000;  // lines read, counting lines read again
  long long maxRecords = 3'000'000;
  // Told the line now and then; a false answer ends the read (result -1).
  platform::ProgressSink* progress = nullptr;
};

int ReadHeidenhainProgram(const ConvReadInput& in, RecordStream& out, int& outFlags);

// An entry of the label table: a label's definition line and how many call
// lines name it. A second definition is entered under the negated number.
struct SubCallMatchBlock {
  int label;
  int line;  // kNoLabelLine until a definition is seen
  int calls;
};
inline constexpr int kNoLabelLine = 2147483647;

// Cuts the comments of the lines (stored back) and fills the label table in
// the order in which labels are first met. True when a call met an existing
// entry, a definition completed a called entry or a label was defined twice.
bool ScanLabelCalls(std::vector<std::string>& lines, std::deque<SubCallMatchBlock>& table);

// The last word of a line as a number, an F before it dropped; vacant when it
// is none.
double TrailingFeedValue(const std::vector<std::string>& words);

// The reader's working state for one read.
class ConversationalReader {
 public:
  ConversationalReader(const ConvReadInput& in, RecordStream& out);
  int Run(int& outFlags);

 private:
  // Frame.
  void ReadLine(int i);
  void PrepareLine(std::string& line);
  void FirstPass();
  void StatementPass();
  bool LBranch(const std::string& word);  // false: the block ends here
  void ToolCall();
  void CompleteRecord();
  bool Append(const neutralformatRec& rec);  // false once the record limit is reached
  bool AxisGiven(int axis) const;
  void TakeGivenAxes();
  void Message(const std::string& text);

  // Labels and calls.
  void LabelWord(size_t j);
  void LabelDefinition(double label);
  void LabelCall(size_t j);
  bool JumpTo(int line);  // false: the user stopped at the loop question

  // Cycles and Q parameters.
  void QAssignment(size_t j, double n);
  void CyclWord(size_t j);
  void CyclShortForm(const std::string& word);
  void CyclDef(double value, size_t j);
  bool ExpandCycleCall(double cycle, const double pos[3]);
  void CycleCallHere();

  // Circles and polar moves.
  void PolarAngleWord(double value, bool incremental);
  void Cc();
  void C();
  void Cr();
  void Ct();
  void Lp();
  void Cp();
  void RotationCodes();
  void CentreFields(double c1, double c2, const double start[3]);

  // Corners, approach and departure.
  bool Rnd();
  bool Chf(size_t j);
  void CompleteRounding();
  void CompleteChamfer();
  bool CornerPoints(const char* keyword, double a[2], double b[2], double c[2], int& first, int& second);
  void RefuseCorner(const std::string& reason);
  void EndCornerFeed();

  const ConvReadInput& in_;
  RecordStream& out_;
  bool follow_;
  int outFlags_ = 0;
  int result_ = 0;
  bool stopped_ = false;

  std::vector<std::string> lines_;
  std::vector<bool> prepared_;  // the line's spacing and block number were edited
  std::vector<std::string> words_;
  std::string upper_;  // the current word upper-cased
  int line_ = 0;
  int lineCount_ = 0;
  int next_ = 0;
  long long visits_ = 0;
  int caret_ = -1, selFirst_ = -1, selLast_ = -1;

  neutralformatRec rec_{};
  double cur_[3];
  double end_[3];
  double moveStart_[3];
  int plane_ = 17;
  double modalRadius_ = 0.0;
  double lastFeed_;
  std::string lastKeyword_;

  // Per-line flags.
  bool write_ = false, incUsed_ = false, toolSeen_ = false, callSeen_ = false, apprDep_ = false,
       jumped_ = false;
  bool callMade_ = false;  // the line's call (one per line) was taken
  bool programEnd_ = false;  // the line ends the program (M2, M30, END PGM)
  bool modalCycleCall_ = false;

  // Labels.
  struct SubReturnBlock {
    int returnLine;
    int count;
    int labelLine;
  };
  static constexpr size_t kMaxCallDepth = 8;
  double currentLabel_;
  std::deque<SubCallMatchBlock> labels_;
  std::vector<SubReturnBlock> calls_;
  std::vector<SubReturnBlock> repeats_;
  int backwardJumps_ = 0;

  // Cycles.
  static constexpr int kQCount = 410;
  double q_[kQCount];
  double cycle_;
  double subNumber_ = 0;
  bool pendingDefinition_ = false;
  double shift_[3] = {0, 0, 0};  // the datum shift in force

  // Circles and polar moves.
  int rotation_ = 0;  // 0 none, 2 clockwise (DR-), 3 counter-clockwise (DR+)
  double polarAngle_ = 0, polarRadius_ = 0;
  double polarIncrement_ = 0;
  bool polarIncremental_ = false;
  double centre_[3] = {0, 0, 0};
  double poleAngles_[3] = {0, 0, 0};

  // Corners.
  bool pendingRounding_ = false, pendingChamfer_ = false;
  double roundingRadius_ = 0, chamferLength_ = 0;
  // The feed in force before a corner block that has a feed of its own
  // (that feed is the corner's alone); vacant for a corner without one.
  double feedAfterCorner_ = kVacant;
  bool cornerHere_ = false;         // this line accepted a corner: its record is the placeholder
  long long lineMoveRecord_ = -1;   // record of the last line whose statement was L or APPR
  long long cornerMove_ = -1, cornerPlaceholder_ = -1;
  bool lMoveHere_ = false;
};

}  // namespace interp
