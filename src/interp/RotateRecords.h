#pragma once
// The G68 rotation pass: turns, in place, the end points (and arc centres) of
// the motion records that lie under an active G68 rotation.

#include <span>

#include "interp/RecordStream.h"

namespace interp {

// The pass over a stream given a run of records at a time, in order: the
// plane, motion and rotation in force carry over from one run to the next.
class RecordRotation {
 public:
  void Apply(std::span<neutralformatRec> records);

 private:
  int plane_ = 17;
  bool active_ = false;
  double c1_ = 0, c2_ = 0, angle_ = 0;
  double motion_ = kVacant;
};

void RotateRecords(RecordVector& records);

}  // namespace interp
