#pragma once
// The converter's G-code writer: writes records as ISO blocks with arc
// centres relative to the start point (output type 0), absolute (1) or as an
// R word (2). From G-code input every source line goes over unchanged and in
// order, but an arc block is rewritten in the chosen style, keeping the
// words the writer does not write itself. From APT CL and conversational
// input every record becomes a block.

#include "interp/LineSource.h"
#include "interp/RecordStream.h"
#include "textops/ConvertSettings.h"

namespace textops {

ConvertResult WriteGCode(const interp::RecordStream& records, const interp::LineSource& source,
                         const ConvertSettings& settings, InputKind input);

// Whether a record after `index` calls a conversational drilling cycle (G81-G89
// with D/H number 1, 2 or 200-208) at the record's own point, so that the
// cycle's block makes its move, looking on only while the records that
// follow carry the block number one less than the record at index. A move
// elsewhere before a cycle call is a move of its own.
bool NextRecordCallsCycle(const interp::RecordStream& records, size_t index);

}  // namespace textops
