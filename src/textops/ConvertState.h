#pragma once
// What a program has said up to each of its records, as the converter's
// writers need to know it: where each axis stands in work coordinates (and
// whether it has a work position at all), the datum shift in force, the modal
// motion code, plane and G90/G91 mode, whether a drilling cycle is on, and
// the tool length a tool change asks for. The writer frame advances one of
// these over the records before each writer sees a record, so that the four
// writers agree at every block; each compares it with what its own output has
// said so far.
//
// Positions are taken from what a record names, not from every field of it:
// the readers leave the values of a G28, G52, G92 or similar block in the
// records after it, and those are no position of the tool.

#include <cstdint>

#include "interp/RecordStream.h"
#include "interp/neutralformatRec.h"
#include "textops/ConvertSettings.h"

namespace textops {

// X, Y and Z in the frame the program writes in at a block.
struct AxisPositions {
  double at[3] = {0, 0, 0};
  // The axis has a work position: named since the start, since a G28 sent
  // it home or since a G53 move took it to a machine position.
  bool known[3] = {false, false, false};
  // The frame the program started in is the current one moved by this
  // (G52, G92 and datum shifts): a position there is at + shift.
  double shift[3] = {0, 0, 0};
};

// A drilling cycle as the program has it at a block.
struct CycleState {
  bool on = false;     // a drilling cycle is in force after the block
  bool hole = false;   // the block positions for and drills holes
  bool ended = false;  // the block ended a cycle that was on (G80, or its own G0-G3)
  bool turning = false;  // a turning cycle (G70-G76): the block does the whole cycle
  // The holes of the block: with a repeat (L) every hole one more step of
  // the block's X/Y increment under G91, all at one place under G90.
  int holes = 0;
  double first[3] = {0, 0, 0};
  double step[3] = {0, 0, 0};
  void HoleAt(int i, double at[3]) const {
    for (int k = 0; k < 3; ++k) at[k] = first[k] + i * step[k];
  }
};

class ConvertState {
 public:
  ConvertState(const interp::RecordStream& records, const ConvertSettings& settings, InputKind input);

  // Takes the next record; everything below then answers for it.
  void Take(const interp::neutralformatRec& rec);

  // The record moves the tool in work coordinates (a G28, G52 or G92 block
  // does not; a G53 move does, to machine positions).
  bool Moves() const { return moves_; }
  // The modal motion code 0-3 after the record (1 before any was given).
  int Motion() const { return motion_; }
  // A G0-G3 code was given at or before the record.
  bool MotionGiven() const { return motionGiven_; }
  int Plane() const { return plane_; }
  // The source's own mode after the record (G91, MODE/INCR, incremental words).
  bool Incremental() const { return incremental_; }
  const CycleState& Cycle() const { return cycle_; }

  // Where each axis is after the record, and before it.
  const AxisPositions& Axes() const { return axes_; }
  const AxisPositions& Before() const { return before_; }
  double At(int axis) const { return axes_.at[axis]; }
  bool Known(int axis) const { return axes_.known[axis]; }
  bool AllKnown() const { return axes_.known[0] && axes_.known[1] && axes_.known[2]; }
  // The program never names the axis (the readers' 0 is no position of it).
  bool NeverNamed(int axis) const { return neverNamed_[axis]; }
  // No record puts the axis anywhere but 0 (a lathe's Y on the spindle's
  // centre line).
  bool ZeroThroughout(int axis) const { return zeroThroughout_[axis]; }
  // The record names the axis (absolutely or as an increment).
  bool Names(int axis) const { return (named_ & (1u << axis)) != 0; }

  // G28: the axes the record sends home (bit 0 X, 1 Y, 2 Z), and the point
  // they pass on the way, in the current frame (vacant where it is unknown).
  uint32_t HomeAxes() const { return home_; }
  const double* Via() const { return via_; }
  // A G53 move: the axes it takes to machine positions, and those positions.
  uint32_t MachineAxes() const { return machine_; }
  const double* MachineAt() const { return machineAt_; }
  // The axes whose datum shift the record changed (G52, a G92 on a known
  // axis, a datum shift of a conversational program, APT ORIGIN).
  uint32_t ShiftAxes() const { return shifted_; }
  // The axes a statement of the whole shift names after such a record: the
  // ones it changed and every other one that is shifted, so that a control
  // that resets the axes a shift does not name and one that keeps them agree.
  uint32_t ShiftToName() const {
    uint32_t axes = shifted_;
    for (int k = 0; k < 3; ++k)
      if (axes_.shift[k] != 0) axes |= 1u << k;
    return axes;
  }
  // The axes a G92 (APT FROM) gave their first work position.
  uint32_t SetAxes() const { return set_; }

  // The tool length offset a tool change asks for that no move has carried
  // yet (G-code output writes its G43 H with the first move); vacant when none.
  double PendingLength() const { return pendingLength_; }
  void LengthWritten() { pendingLength_ = interp::kVacant; }

 private:
  void TakeAxes(const interp::neutralformatRec& rec, uint32_t absolute, uint32_t increment);
  void TakeCycle(const interp::neutralformatRec& rec, bool ownMotion);
  void LeaveLastHole(uint32_t gCodes, bool ownMotion);
  void TakeLength(const interp::neutralformatRec& rec);

  const InputKind input_;
  const bool turning_;
  bool neverNamed_[3] = {false, false, false};
  bool zeroThroughout_[3] = {false, false, false};

  int motion_ = 1;
  bool motionGiven_ = false;
  int plane_;
  bool incremental_ = false;
  bool moves_ = false;
  bool setting_ = false;  // a G92 (APT FROM/) says where the tool is
  CycleState cycle_;
  // G99 in force, and the R level the last hole left the tool at (vacant:
  // the initial level).
  bool returnToR_ = false;
  double holeExitZ_ = interp::kVacant;

  AxisPositions axes_, before_;
  uint32_t named_ = 0;
  // Lost by G28 or G53: only a position the program names brings it back.
  bool lost_[3] = {false, false, false};
  // Where the reader itself takes the tool to be, and each axis's value in
  // the record before: a value that differs from it without the axis being
  // named is a move the reader worked out (corners, cycle passes).
  double reader_[3] = {0, 0, 0};
  // The part of the shift that G52 (a datum shift) gave, on top of G92's.
  double local_[3] = {0, 0, 0};
  double recordBefore_[3] = {interp::kVacant, interp::kVacant, interp::kVacant};

  uint32_t home_ = 0, machine_ = 0, shifted_ = 0, set_ = 0;
  double via_[3] = {interp::kVacant, interp::kVacant, interp::kVacant};
  double machineAt_[3] = {interp::kVacant, interp::kVacant, interp::kVacant};

  double pendingLength_ = interp::kVacant;
};

}  // namespace textops
