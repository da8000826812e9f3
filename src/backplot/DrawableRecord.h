#pragma once
// Whether a neutral record is a move that makes plot points.

#include "interp/neutralformatRec.h"

namespace backplot {

// G0-G3: drawable. Any G code outside the modal set (plane, compensation,
// length offsets, work offsets, cycles, G80, G90/G91, G98/G99): not drawable,
// so G4, G28, G52, G53, G92 and G94-G97 are not (the builder makes G28
// drawable itself). Otherwise drawable when it names X, Y, Z, I, J or K, or C
// on a multiaxis lathe. Sets yWordSeen when a drawable record names Y.
bool IsDrawableRecord(const interp::neutralformatRec& rec, bool multiaxis, bool& yWordSeen);

}  // namespace backplot
