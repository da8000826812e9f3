#pragma once
// Canned cycles in the plot: how the builder recognises a drilling cycle in
// the records and the points it draws for a hole (down to the R level, to the
// depth, back up), for the lathe face and side drilling records of a
// multiaxis lathe and for the marked records of expanded lathe G74-G76 cycles.

#include "backplot/PlotPoint.h"
#include "backplot/PointList.h"
#include "backplot/PlotWalkState.h"
#include "interp/neutralformatRec.h"

namespace backplot {

// Cycle kind of Flags bits 24-27 by cycle code: 0 G73 (and no cycle), 1 G74,
// 2 G76, 3 G81, 4 G82, 5 G83, 6 G84, 7 G85, 8 G86, 9 G87, 10 G88, 11 G89.
int CycleKindOf(uint32_t cycleBit);

// A record with a G70-G79 or G81-G89 code on any machine but a Lathe: the
// in-cycle flag goes on and the point takes the kind of the latest cycle
// code; a block whose repeat marker is 0.0 (L0 or L1) drills no hole.
void DetectCycle(const interp::neutralformatRec& rec, bool latheMode, PlotWalkState& s, bool& drawable);

// A drawable straight move inside a milling cycle; s.pt holds the hole
// position at the current height and the record's step number. Appends the
// hole's points (start height, R level when set, depth, return) and leaves
// the current Z where the return went. Only the first point was counted in
// the extents (by the caller).
void DepictMillingCycle(const interp::neutralformatRec& rec, PlotWalkState& s, PointList& points);

// Records of the reader's lathe expansions (status all of 0x1400 face
// drilling, 0x4400 side drilling, 0xa400 marked G74-G76 record). False when
// the record is none of these (the caller appends the plain point).
bool DepictLatheRecord(const interp::neutralformatRec& rec, PlotWalkState& s, PointList& points);

}  // namespace backplot
