#pragma once
// The turning-cycle pass of the G-code reader: after a lathe program is read,
// every G71/G72 block becomes roughing passes down to the finishing contour
// (plus allowances), the finishing pass and the return; every G73 block
// becomes shifted copies of its contour; every G70 block a copy of the
// contour records. The contour blocks P..Q get the hidden mark, and the whole
// stream is renumbered from 1. At most 1501 passes per cycle; once the stream
// holds maxRecords records, cycles make no more moves (with a message).
// No roughing pass enters the contour with its allowances. In a diameter
// program (diameter true) the finishing allowance U is a diameter: half of
// it lies on each side.

#include "interp/BlockMessageSink.h"
#include "interp/RecordStream.h"

namespace interp {

void ExpandTurningCycles(RecordStream& stream, BlockMessageSink* messages,
                         const ReaderTexts& texts, int axisDecimals, bool diameter, size_t maxRecords);

}  // namespace interp
