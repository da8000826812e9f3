#pragma once
// Lathe corner chamfer and radius: a G01 block with a chamfer word (I, K, C)
// or a corner radius (R) at its end point becomes plain moves in the X/Z
// plane: a straight move short of the corner, then the chamfer line, or the
// quarter arc and a zero-length G01 record.

#include <cstddef>
#include <deque>
#include <string>

#include "interp/BlockMessageSink.h"
#include "interp/MacroEvaluator.h"
#include "interp/neutralformatRec.h"
#include "ncwords/NcWordContext.h"

namespace interp {

// A corner block is read as far as this many characters.
inline constexpr std::size_t kLatheCornerChars = 80;

struct LatheCornerInput {
  int mode = 0;               // 1 chamfer, 2 radius
  std::string_view blockText; // the line, cut to kLatheCornerChars characters
  const neutralformatRec* block = nullptr;  // the record the reader built for the block
  bool incremental = false;
  int impliedDecimals = 0;
  int flags = 0;              // reader flag word (0x800 diameter, 0x80000 conversion)
  int line = 0;               // for messages of macro evaluation
  MacroEvaluator* evaluator = nullptr;
  BlockMessageSink* messages = nullptr;
  const NcWordContext* words = nullptr;
};

// Appends the records of the corner to `out`; `last` (X, Y, Z) comes in as
// the start position and goes out as the position after the corner (X and Z
// only). True when records were appended.
bool ExpandLatheCorner(const LatheCornerInput& in, std::deque<neutralformatRec>& out,
                       double last[3]);

}  // namespace interp
