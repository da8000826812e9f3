#pragma once
// The APT/CL reader: reads an APT CL program statement by statement and
// appends one neutralformatRec for each statement that acts on the machine
// (moves, arcs, drilling cycles, tool, spindle, coolant, units, offsets,
// texts). Other major words are passed over without a trace.
//
//   AptReadResult ReadAPTProgram(const AptReadInput& in, RecordSink& out, int& outFlags)
//
// Records keep recNo 0 and carry blockNo = the line (from 1) that ends their
// statement. A number after a keyword that is missing or not a number marks
// errors 0x200 in the record. A field that the statement reads directly (a
// coordinate, LOADTL's tool, the numbers of INDIRV, MOVARC, CIRCLE, TLON) and
// that is missing or not a number ends the read: the result names the line
// and the field, the records appended before stay. Numbers always use '.'.
// outFlags bit 0: an OPSKIP/ON statement was met.

#include <string>
#include <vector>

#include "interp/LineSource.h"
#include "interp/RecordSink.h"

namespace platform {
class ProgressSink;
}

namespace interp {

namespace aptf {
inline constexpr int Conversion = 0x1;  // the converter's mode: texts, subprograms, FROM
}

enum class AptReadStatus {
  Ok = 0,
  BadField = 1,     // a directly read field is missing or not a number
  RecordLimit = 2,  // maxRecords were appended; the rest of the text is not read
  Stopped = 3,      // the progress sink asked to stop; the records so far stay
};

struct AptReadInput {
  LineSource* source = nullptr;  // the document (required)
  int flags = 0;                 // aptf bits
  long long maxRecords = 3'000'000;
  platform::ProgressSink* progress = nullptr;  // told the line now and then; false stops
};

struct AptReadResult {
  AptReadStatus status = AptReadStatus::Ok;
  int line = -1;      // line (from 0) of the statement that ended the read
  std::string field;  // the field that could not be read; empty when it was missing
};

AptReadResult ReadAPTProgram(const AptReadInput& in, RecordSink& out, int& outFlags);

// The reader's working state for one read.
class AptReader {
 public:
  AptReader(const AptReadInput& in, RecordSink& out);
  AptReadResult Run(int& outFlags);

 private:
  using Handler = void (AptReader::*)();
  struct Statement {
    const char* word;
    Handler handler;
  };
  static const Statement kStatements[];

  void ReadLine(int line);
  void TextLine();
  void Dispatch();
  void Emit();
  // The caret and selection marks of the record about to be written.
  void MarkCursor();

  // Field access. NumberAfter reads field k + 1: 0 missing, 1 a number, 2 not a number.
  int NumberAfter(int k, double& value) const;
  // Field k as a number; a missing or bad field ends the read (false).
  bool Direct(int k, double& value);
  bool FieldIs(int k, const char* word) const;
  int N() const { return static_cast<int>(fields_.size()) - 1; }
  bool Conversion() const { return (flags_ & aptf::Conversion) != 0; }
  void Letters(const char* letters);

  // Statements.
  void LoadTl();
  void SelCtl();
  void Delay();
  void CutCom();
  void OpStop();
  void Stop();
  void AuxFun();
  void PreFun();
  void Function(uint32_t status);
  void CalSub();
  void EndSub();
  void DefSub();
  void GoHome();
  void Insert();
  void OpSkip();
  void Spindl();
  void Units();
  void Origin();
  void OriginFixtur();
  void Mode();
  void Coolnt();
  void FedRat();
  void Rapid();
  void From();
  void Goto();
  void End();
  // Arcs and drilling cycles.
  void Tlon();
  void IndirV();
  void Cycle();
  void CycleCancel();
  void CycleGoto();
  void MovArc();
  void Circle();
  void ArcCodes(bool clockwise);

  const AptReadInput& in_;
  RecordSink& out_;
  int flags_;
  int outFlags_ = 0;
  AptReadResult result_;
  bool stopped_ = false;

  neutralformatRec rec_{};
  std::string statement_;
  std::vector<std::string> fields_;
  std::string major_;
  int line_ = 0;
  // The first line of the statements the record under way stands for (a
  // statement continued over lines, an arc completed by its GOTO).
  int recordFirstLine_ = 0;
  int caret_ = -1, selFirst_ = -1, selLast_ = -1;

  bool pending_ = false;
  double speed_ = kVacant;  // the last spindle speed, carried again after a speed limit
  bool surfaceSpeed_ = false;  // SPINDL/ SMM or SFM in force: a speed is one of the surface
  bool feedPerRevolution_ = false;  // FEDRAT/ IPR or MMPR in force
  bool continued_ = false;
  bool blockSkip_ = false;
  bool feedMark_ = false;
  bool rapid_ = false;
  double motion_;
  double lastFeed_;

  // Arcs.
  bool keptArc_ = false;
  int plane_ = 17;
  bool clockwise_ = false;
  double direction_[3] = {0, 0, 0};

  // Drilling cycle.
  double cycleCode_;
  uint32_t cycleBit_ = 0;
  double depth_, clearance_, cycleFeed_, peck_, dwell_;
  double returnLevel_ = 98;
  double repeat_ = 1.0;
  double lastFeedOut_, lastClearanceOut_, lastDepthOut_, lastReturnOut_;
};

}  // namespace interp
