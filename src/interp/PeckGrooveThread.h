#pragma once
// The groove and thread pass of the G-code reader: after a lathe program is
// read, every G74 block (peck drilling or face grooving along Z), G75 block
// (grooving along X) and G76 block (multiple-pass threading) becomes the
// moves of its cycle; the blocks after a cycle that still carry its end X or
// Z get the cycle's start point back. Every peck and pass count is bounded,
// and cycles make no more moves once the stream holds maxRecords records.

#include "interp/BlockMessageSink.h"
#include "interp/RecordStream.h"

namespace interp {

void ExpandPeckGrooveThreadCycles(RecordStream& stream, BlockMessageSink* messages,
                                  const ReaderTexts& texts, size_t maxRecords);

}  // namespace interp
