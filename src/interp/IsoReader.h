#pragma once
// The G-code reader: reads a program with custom-macro statements block by
// block as a control would (jumps, loops, subprogram and macro calls,
// repeats), keeps the modal state, and appends one neutralformatRec per
// executed block to a record stream. A stream that hands its records on gets
// them a run at a time while the program is read (see RecordStream).
//
//   int ReadISOProgram(const IsoReadInput& in, RecordStream& out, int& outFlags)
//
// Results: 0 normal end (end of text, M2, M30, "%" from block 11 on); -1 the
// user stopped at a loop question or a work limit was reached (records read
// so far are kept); -2 a #3000 alarm (stream cleared); -3 a Korv header entry
// without "=" (stream left empty). The window's macro variables are the same
// before and after the call; the read works on its own copy of the lines.

#include <atomic>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "interp/BlockMessageSink.h"
#include "interp/BoxCycle.h"
#include "interp/CallTable.h"
#include "interp/IsoReaderSettings.h"
#include "interp/LineSource.h"
#include "interp/MacroEvaluator.h"
#include "interp/MacroVariables.h"
#include "interp/ReaderPrompts.h"
#include "interp/RecordStream.h"
#include "interp/RotateRecords.h"
#include "interp/TokenizeAhead.h"
#include "interp/WordTable.h"
#include "platform/PrefaultAhead.h"

namespace interp {

// Reader flag word.
namespace rf {
inline constexpr int IjkRelative = 0x1, IjkAbsolute = 0x2, IjkInverted = 0x4, UvwIncremental = 0x10,
                     Lathe = 0x20, MacroPIsN = 0x40, MacroHIsN = 0x80, StartIncremental = 0x100,
                     IjkNotModal = 0x200, StartG18 = 0x400, Diameter = 0x800,
                     LatheSystemA = 0x1000, SkipSlash = 0x10000, CAxisLathe = 0x20000,
                     Conversion = 0x80000;
}

struct IsoReadInput {
  LineSource* source = nullptr;       // the document (required)
  MacroVariables* variables = nullptr; // the window's table: the working table, restored at the end
  int flags = 0;
  int axisDecimals = 0;  // implied decimals of axis words without a point
  int feedDecimals = 0;  // implied decimals of F words without a point
  BlockMessageSink* messages = nullptr;  // block messages; none drops them
  ReaderPrompts* prompts = nullptr;      // questions; none answers "No"
  IsoReaderSettings settings;
};

int ReadISOProgram(const IsoReadInput& in, RecordStream& out, int& outFlags);

// The reader's working state for one read.
class IsoReader {
 public:
  IsoReader(const IsoReadInput& in, RecordStream& out);
  ~IsoReader() {
    if (ahead_) ahead_->Stop();
    StopPrefault();
  }
  IsoReader(const IsoReader&) = delete;
  IsoReader& operator=(const IsoReader&) = delete;
  int Run(int& outFlags);

 private:
  // Set-up and the block loop.
  int SetUp();
  int ReadKorvHeader();
  int ReadAssignedInt(const std::string& text);
  void BlockLoop();
  bool ReadBlock(int line);  // false: the block gave no record and no flow step
  void ResetBlockFields(int line);
  void WriteRecord(const neutralformatRec& rec);
  void HandOn();
  void CarryIntoShiftedFrame();
  void CarryToLastHole(double stepX, double stepY);
  bool CheckWorkLimits();
  void Finish();
  void StartPrefault(int threads);
  void StopPrefault();

  // Word decoding.
  void DecodeWords(int line);
  void DecodeG(double v);
  void DecodeM(double v);
  double LastPWord() const;
  void DwellAndSpeedLimit();
  void IncrementalHoleLevels();

  // Block resolution.
  bool ResolveBlock(int& line);
  bool ExpandCorner(int line);
  void SetCallStatus(neutralformatRec& rec) const;
  int OwnBlockNo(int line) const;
  void ResolveArcCentre();
  // A G92 block: the tool is where it says.
  void TakePosition();
  void EndDrillingCycle();
  void OutOfPlaneCentre();
  void TakeLatheCycleWords(int& line);

  // Macro statements.
  void MacroPreScan();
  int IfThen(int line, std::string_view& text, std::string& cut);  // 0 pass over, 1 read again, 2 no IF-THEN
  void MacroCallArguments(int line);
  void Assignment(int j, int line);
  bool EvaluateAddressWord(int j, int line, bool& evaluated);

  // Program flow.
  int FlowStep(int blockLine);
  int FollowCallTable(int& line, int& repeat);
  int FindGotoTarget(int askLine, const std::string& text, int boundsLine);
  bool BackwardJumpCheck(int target, int blockLine);

  void Message(const std::string& text, int line);
  std::string Text(int number, const char* english) const;
  bool Ask(const std::string& question);

  bool Lathe() const { return (flags_ & (rf::Lathe | rf::CAxisLathe)) != 0; }
  bool CAxisLathe() const { return (flags_ & rf::CAxisLathe) != 0; }
  // The converter's read: every line once, in order; no call, jump or loop is
  // followed and no end code ends it.
  bool OnePass() const { return (flags_ & rf::Conversion) != 0; }

  const IsoReadInput& in_;
  const IsoReaderSettings& set_;
  RecordStream& out_;
  int flags_;
  int outFlags_ = 0;
  int result_ = 0;
  bool stopped_ = false;  // reading ends after this block

  // The lines are read from the source; a Korv document's are copied as
  // views first, since the read drops its header and shortens lines.
  std::string_view LineAt(int i) const {
    return set_.korvMode ? korvLines_[static_cast<size_t>(i)] : in_.source->Line(i);
  }
  int lineCount_ = 0;
  std::vector<std::string_view> korvLines_;
  MacroVariables saved_;
  MacroVariables& vars_;
  MacroEvaluator eval_;
  CallTable table_;
  bool tableBuilt_ = false;
  std::unique_ptr<TokenizeAhead> ahead_;  // lines tokenized on helper threads
  std::unique_ptr<platform::PrefaultAhead> prefault_;  // maps in the stream's reserved pages ahead of the writes

  neutralformatRec rec_{};
  parseBlockEx w_;
  std::string_view blockText_;  // the block as read in this pass, up to 80 characters (for corners; valid
                                // while the block is read)

  // Read position and counters.
  int lineIndex_ = 0;
  int prevLine_ = -1;
  int blockCounter_ = 0;
  int repeatCount_ = 0;
  bool repeatTaken_ = false;
  long long blocksVisited_ = 0;
  long long blockLimit_ = 0;
  long long recordLimit_ = 0;
  int caretLine_ = -1, selFirst_ = -1, selLast_ = -1;
  bool wantTurningPass_ = false, wantGroovePass_ = false, wantRotationPass_ = false;
  // The records go on to the stream's consumer a run at a time as they are
  // written: a stream with a consumer, and no pass after the read that
  // rewrites the whole stream (the lathe's cycle passes). The rotation pass
  // then turns each run before it goes.
  bool handOn_ = false;
  RecordRotation rotation_;

  // Modal state of the word decoding.
  double motion_ = kVacant;
  int plane_ = 17;
  bool incremental_ = false;
  bool drilling_ = false;
  double holeRIncrement_ = kVacant, holeZIncrement_ = kVacant;  // R and Z of a cycle given under G91
  bool cAxisDrilling_ = false;
  // G99: the holes of a milling drilling cycle return to the R level, where
  // the last one leaves the tool when the cycle ends (kVacant: at the
  // initial level, G98).
  bool returnToR_ = false;
  double holeExitZ_ = kVacant;
  bool radiusMode_ = false;
  double arcRadius_ = 0;
  bool polarInterp_ = false;
  int savedPlane_ = 17;
  bool polarCoords_ = false;
  double polarRadius_ = 0, polarAngle_ = 0, polarCentre1_ = 0, polarCentre2_ = 0;
  bool threadChamfer_ = true;
  double boxStartX_ = 0, boxStartZ_ = 0;
  BoxCycleMemory box_;
  std::deque<neutralformatRec> cornerRecords_;
  // Block flags.
  bool dwell_ = false;
  bool g50_ = false;
  bool pWord_ = false;  // the block's P value came from a P word
  bool macroCallInBlock_ = false;
  bool ifThenBlock_ = false;
  double assignNumber_ = 0;
  bool zIsAxis_ = true;
  // The last spindle speed: a spindle limit (G50 S) holds only for its own
  // record; the records after it carry the speed again.
  double speed_ = kVacant;

  // Block resolution state.
  double curX_ = 0, curY_ = 0, curZ_ = 0;
  double startX_ = 0, startY_ = 0, startZ_ = 0;
  double localShift_[3] = {0, 0, 0};  // the origin the last G52 moved to
  double lastI_ = 0, lastJ_ = 0, lastK_ = 0;
  int relativeArcs_ = 0;

  // Macro state.
  bool modalCall_ = false;
  double callSave_[34];
  double modalArgs_[34];

  // Flow state.
  struct M99ReturnBlock {
    int returnLine;
    int repeatsLeft;
    double savedLocals[34];
    double programNumber;
    int kind;
  };
  std::vector<M99ReturnBlock> returns_;
  int callDepth_ = 0;
  int backwardJumps_ = 0;
  bool repeatPending_ = false;
};

}  // namespace interp
