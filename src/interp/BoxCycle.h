#pragma once
// Lathe box cycles G90 (turning) and G92 (threading): one block makes four
// moves (rapid in, cut along Z, feed out along X, rapid back). Three go to
// the stream; the fourth is left in the block record, which the reader writes
// as the block's own record.

#include "interp/RecordSink.h"
#include "ncwords/Tokenizer.h"

namespace interp {

// Target, start and taper of the cycle in force; reset by every block that
// carries G90 or G92. Local to one read.
struct BoxCycleMemory {
  double targetX = 0, targetZ = 0, startX = 0, startZ = 0, taper = 0;
};

struct BoxCycleInput {
  double motion = 0;      // the reader's modal motion; only 90 and 92 make the cycle
  bool diameter = false;  // U words are diameters (X words come halved)
  const parseBlockEx* words = nullptr;
  double startX = 0, startZ = 0;  // where the reader stood at the G90/G92 word
  int blockNo = 0;
};

// Writes three records (numbered on from rec.recNo) and leaves the fourth in
// rec; curX, curZ become the start point.
void ExpandTurningBoxCycle(const BoxCycleInput& in, RecordSink& out, neutralformatRec& rec,
                           double& curX, double& curZ, BoxCycleMemory& memory);

}  // namespace interp
