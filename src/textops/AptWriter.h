#pragma once
// The converter's APT CL writer: every record becomes APT cutter-location
// statements (GOTO, CIRCLE, FEDRAT, LOADTL, CYCLE...), one per line, with
// PARTNO first and FINI last. Coordinates are always absolute.

#include "interp/LineSource.h"
#include "interp/RecordStream.h"
#include "textops/ConvertSettings.h"

namespace textops {

ConvertResult WriteApt(const interp::RecordStream& records, const interp::LineSource& source,
                       const ConvertSettings& settings, InputKind input);

// The length offset number that goes with the tool change at index: the D/H
// number of the first later record with G43, an H word and its offset status,
// looking no further than the next tool change; -1 when there is none.
double FindToolOffsetNumber(const interp::RecordStream& records, size_t index);

}  // namespace textops
