#pragma once
// The G68 rotation pass: turns, in place, the end points (and arc centres) of
// the motion records that lie under an active G68 rotation.

#include "interp/RecordStream.h"

namespace interp {

void RotateRecords(RecordVector& records);

}  // namespace interp
