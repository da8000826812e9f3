#include "textops/ConvertState.h"

#include <algorithm>
#include <cmath>

#include "textops/RecordBits.h"

namespace textops {

using interp::IsVacant;
using interp::kVacant;
using interp::neutralformatRec;
namespace gc = interp::gc;
namespace lt = interp::lt;

namespace {

constexpr uint32_t kMotionBits = gc::G0 | gc::G1 | gc::G2 | gc::G3;

uint32_t AxisLetter(int axis) { return lt::Bit(static_cast<char>('X' + axis)); }
// A conversational IX, IY or IZ.
uint32_t IncrementLetter(int axis) { return 0x8000000u << axis; }
double Value(const neutralformatRec& r, int axis) { return axis == 0 ? r.X : axis == 1 ? r.Y : r.Z; }

}  // namespace

ConvertState::ConvertState(const interp::RecordStream& records, const ConvertSettings& settings, InputKind input)
    : input_(input), turning_(settings.turningRead), plane_(settings.turningRead ? 18 : 17) {
  // An axis that no record names or moves is one the program does not use.
  // A lathe's Y stays where the reader puts it (the spindle's centre line);
  // any other such axis has no position.
  uint32_t named = 0;
  double first[3] = {kVacant, kVacant, kVacant};
  bool moved[3] = {false, false, false};
  for (const neutralformatRec& r : records.Records()) {
    named |= r.letters;
    for (int k = 0; k < 3; ++k) {
      const double v = Value(r, k);
      if (IsVacant(v)) continue;
      if (IsVacant(first[k])) first[k] = v;
      else if (v != first[k]) moved[k] = true;
    }
  }
  for (int k = 0; k < 3; ++k) {
    const uint32_t letters = AxisLetter(k) | IncrementLetter(k) | lt::Bit(static_cast<char>('U' + k));
    neverNamed_[k] = !(named & letters) && !moved[k];
    zeroThroughout_[k] = !moved[k] && (IsVacant(first[k]) || first[k] == 0);
    axes_.known[k] = neverNamed_[k] && turning_ && k == 1;
  }
}

void ConvertState::Take(const neutralformatRec& rec) {
  const uint32_t g = rec.gCodes;
  const bool ownMotion = (g & kMotionBits) != 0;
  LeaveLastHole(g, ownMotion);
  before_ = axes_;
  // A lathe's G92 (read from G-code) is its threading cycle, a move.
  setting_ = (g & gc::G92) && !(turning_ && input_ == InputKind::GCode);
  moves_ = interp::IsMotionRecord(rec, motion_) && !(g & (gc::G28 | gc::G52)) && !setting_;
  if (ownMotion && moves_) {
    motion_ = (g & gc::G0) ? 0 : (g & gc::G1) ? 1 : (g & gc::G2) ? 2 : 3;
    motionGiven_ = true;
  }
  if (g & gc::G17) plane_ = 17;
  if (g & gc::G18) plane_ = 18;
  if (g & gc::G19) plane_ = 19;
  if (g & gc::G90) incremental_ = false;
  if (g & gc::G91) incremental_ = true;

  // Which axes the record names, and how: APT CL positions are always
  // absolute; a conversational program marks its increments word by word;
  // G-code ones follow G91, and on a lathe U and W move X and Z by so much.
  uint32_t absolute = 0, increment = 0;
  for (int k = 0; k < 3; ++k) {
    const bool letter = (rec.letters & AxisLetter(k)) != 0;
    const bool byIncrement = (rec.letters & IncrementLetter(k)) != 0 ||
                             (turning_ && input_ == InputKind::GCode &&
                              (rec.letters & lt::Bit(static_cast<char>('U' + k))) != 0);
    if (byIncrement || (letter && incremental_ && input_ == InputKind::GCode)) increment |= 1u << k;
    else if (letter) absolute |= 1u << k;
  }
  named_ = absolute | increment;
  TakeAxes(rec, absolute, increment);
  TakeCycle(rec, ownMotion);
  TakeLength(rec);
}

// Under G99 (in a milling program read from G-code; a lathe's G99 is a feed
// mode) each hole leaves the tool at its R level, where G80 or a G0-G3 block
// finds it when it ends the cycle, as the reader has it. The holes' records
// carry the initial level.
void ConvertState::LeaveLastHole(uint32_t g, bool ownMotion) {
  if (input_ != InputKind::GCode || turning_) return;
  const bool ends = cycle_.on && !cycle_.turning && ((g & gc::G80) || ownMotion);
  if (ends && !IsVacant(holeExitZ_)) axes_.at[2] = reader_[2] = recordBefore_[2] = holeExitZ_;
  if (ends) holeExitZ_ = kVacant;
  if (g & gc::G98) returnToR_ = false;
  if (g & gc::G99) returnToR_ = true;
}

void ConvertState::TakeAxes(const neutralformatRec& rec, uint32_t absolute, uint32_t increment) {
  const uint32_t g = rec.gCodes;
  home_ = machine_ = shifted_ = set_ = 0;
  for (int k = 0; k < 3; ++k) via_[k] = machineAt_[k] = kVacant;
  // A G53 of APT ORIGIN/ FIXTUR, OFF comes with the work offset bit: no move.
  const bool machine = (g & gc::G53) && !(g & gc::G54_59) && moves_;
  // G52, APT ORIGIN/ DATUM and a conversational datum shift.
  const bool datumShift = (g & gc::G52) != 0;
  for (int k = 0; k < 3; ++k) {
    const double v = Value(rec, k);
    const uint32_t bit = 1u << k;
    const bool named = ((absolute | increment) & bit) != 0;
    if (IsVacant(v)) continue;
    double& at = axes_.at[k];
    if (g & gc::G28) {
      if (named) {
        // The point on the way, then home: no work position after it.
        home_ |= bit;
        // A G91 G28 keeps its word's increment; a lathe's U and W have
        // been added to the reader's position.
        const bool raw = (rec.letters & AxisLetter(k)) != 0;
        if (absolute & bit) via_[k] = v;
        else if (axes_.known[k]) via_[k] = at + (raw ? v : v - reader_[k]);
        axes_.known[k] = false;
        lost_[k] = true;
      }
    } else if (datumShift) {
      if (named) {
        // The origin moves to the value (a conversational record holds the
        // whole shift also for an IX, IY, IZ), on top of what G92 set: the
        // tool stays where it is, so its position in the new frame changes
        // the other way, and so does the reader's.
        const double delta = v - local_[k];
        at -= delta;
        reader_[k] -= delta;
        local_[k] = v;
        axes_.shift[k] += delta;
        shifted_ |= bit;
      }
    } else if (setting_) {
      if (named) {
        // The current point is at the value from now on, for the reader too.
        if (axes_.known[k]) {
          axes_.shift[k] += at - v;
          shifted_ |= bit;
        } else {
          set_ |= bit;
        }
        at = v;
        reader_[k] = v;
        axes_.known[k] = true;
        lost_[k] = false;
      }
    } else if (machine && named) {
      machine_ |= bit;
      machineAt_[k] = v;
      axes_.known[k] = false;
      lost_[k] = true;
      reader_[k] = v;
    } else if (moves_) {
      if (absolute & bit) {
        at = v;
        axes_.known[k] = true;
        lost_[k] = false;
        reader_[k] = v;
      } else if ((increment & bit) || (!IsVacant(recordBefore_[k]) && v != recordBefore_[k])) {
        // By so much from where the reader had the tool.
        at += v - reader_[k];
        reader_[k] = v;
        if (!(increment & bit) && !lost_[k]) axes_.known[k] = true;
      }
    }
    recordBefore_[k] = v;
  }
}

void ConvertState::TakeCycle(const neutralformatRec& rec, bool ownMotion) {
  const bool wasOn = cycle_.on;
  cycle_.turning = rb::TurningCycle(rec);
  if (rec.gCodes & gc::G80) cycle_.on = false;
  if (rec.gCodes & rb::CycleBits) cycle_.on = !cycle_.turning;
  else if (ownMotion) cycle_.on = false;
  cycle_.hole = moves_ && cycle_.on && !ownMotion;
  cycle_.ended = wasOn && !cycle_.on;
  cycle_.holes = cycle_.hole ? 1 : 0;
  if (cycle_.hole && !(rec.repeatMark == 0))
    holeExitZ_ = returnToR_ && !IsVacant(rec.R) ? rec.R : kVacant;
  for (int k = 0; k < 3; ++k) cycle_.first[k] = axes_.at[k], cycle_.step[k] = 0;
  if (!cycle_.hole || IsVacant(rec.repeatMark)) return;
  // A repeat: the record is the first hole, the tool ends at the last. L0
  // drills nothing and moves nowhere.
  const double count = std::min(std::max(std::floor(rec.repeatMark), 0.0), 9999.0);
  cycle_.holes = static_cast<int>(count);
  if (cycle_.holes == 0) {
    moves_ = cycle_.hole = false;
    for (int k = 0; k < 3; ++k) axes_.at[k] = before_.at[k];
    return;
  }
  if (input_ == InputKind::GCode && incremental_)
    for (int k = 0; k < 2; ++k) cycle_.step[k] = axes_.at[k] - before_.at[k];
  // The reader carries its position to the last hole too.
  for (int k = 0; k < 2; ++k) {
    const double further = (cycle_.holes - 1) * cycle_.step[k];
    axes_.at[k] += further;
    reader_[k] += further;
    if (!IsVacant(recordBefore_[k])) recordBefore_[k] += further;
  }
}

void ConvertState::TakeLength(const neutralformatRec& rec) {
  if (!(rec.mCodes & rb::M6)) return;
  // A tool change with its length offset (APT LOADTL with OSETNO), or a
  // conversational TOOL CALL, whose control takes the tool's length.
  if (input_ == InputKind::AptCl && (rec.status & rb::HWithG43) && !IsVacant(rec.offsetNo))
    pendingLength_ = rec.offsetNo;
  else if (input_ == InputKind::Conversational && !IsVacant(rec.T))
    pendingLength_ = rec.T;
  else
    pendingLength_ = kVacant;
}

}  // namespace textops
