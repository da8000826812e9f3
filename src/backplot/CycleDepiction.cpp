#include "backplot/CycleDepiction.h"

namespace backplot {

using namespace interp;

namespace {

struct CycleRow {
  uint32_t bit;  // in the record's cycle word
  int kind;
};

// In the order the record's cycle bits are taken: the last one wins.
constexpr CycleRow kCycles[] = {
    {0x8, 0},      {0x10, 1},     {0x40, 2},     {0x400, 3},    {0x800, 4},     {0x1000, 5},
    {0x2000, 6},   {0x4000, 7},   {0x8000, 8},   {0x10000, 9},  {0x20000, 10},  {0x40000, 11},
};

constexpr uint32_t kFaceDrill = st::FaceDrill | st::ByCycle;   // 0x1400
constexpr uint32_t kSideDrill = st::SideDrill | st::ByCycle;   // 0x4400
constexpr uint32_t kLatheMark = 0xa400;

bool HasAll(uint32_t word, uint32_t bits) { return (word & bits) == bits; }

// Lathe drilling depictions exist for G83 and G87 (kind bit 0 or 2).
bool LatheDrillKind(const PlotPoint& p) { return (p.CycleKind() & 0x5) != 0; }

void Append(PlotWalkState& s, PointList& points) { points.push_back(s.pt); }

// The return height of a hole: the R level under G99, else the start height.
// G99 without any R level returns to the start height too.
double ReturnLevel(const PlotWalkState& s, double initial) {
  return s.returnToR && s.rLevel != kNone ? s.rLevel : initial;
}

}  // namespace

int CycleKindOf(uint32_t cycleBit) {
  for (const CycleRow& row : kCycles)
    if (row.bit == cycleBit) return row.kind;
  return 0;
}

void DetectCycle(const neutralformatRec& rec, bool latheMode, PlotWalkState& s, bool& drawable) {
  if (latheMode || !(rec.gCodes & (gc::G70_79 | gc::G81_89))) return;
  for (const CycleRow& row : kCycles) {
    if (!(rec.cycleCodes & row.bit)) continue;
    s.inCycle = true;
    s.pt.Flags = (s.pt.Flags & ~pf::CycleKindMask) | (static_cast<uint32_t>(row.kind) << 24);
  }
  if (rec.repeatMark == 0.0) drawable = false;
}

void DepictMillingCycle(const neutralformatRec& rec, PlotWalkState& s, PointList& points) {
  PlotPoint& p = s.pt;
  const double zShift = s.ZShift();
  const double initialZ = rec.Z != kNone ? rec.Z : s.cur[2];
  const double depth = rec.cycleZ != kNone ? rec.cycleZ : initialZ;

  p.Flags |= pf::CyclePoint;
  if (s.rLevel != kNone) p.Flags &= ~pf::CycleMove;
  Append(s, points);  // the hole position at the current height
  p.StepNo = s.counter - 1;
  if (s.rLevel != kNone) {
    p.Flags |= pf::CycleMove | pf::Rapid;
    p.Z = s.rLevel + zShift;
    Append(s, points);
  }
  p.Flags &= ~(pf::CycleMove | pf::Rapid);
  p.Marks |= pm::MillDepth;
  p.Z = depth + zShift;
  Append(s, points);
  p.Marks &= ~pm::MillDepth;
  p.Flags |= pf::Rapid;
  const double back = ReturnLevel(s, initialZ);
  p.Z = back + zShift;
  Append(s, points);
  s.cur[2] = back;
  p.Flags &= ~pf::CyclePoint;
}

bool DepictLatheRecord(const neutralformatRec& rec, PlotWalkState& s, PointList& points) {
  PlotPoint& p = s.pt;
  if (HasAll(rec.status, kFaceDrill) || HasAll(rec.status, kSideDrill)) {
    if (!LatheDrillKind(p)) return true;  // no point for this record
    const bool face = HasAll(rec.status, kFaceDrill);
    // Face drilling runs along Z, side drilling along X; both without offsets.
    double& axis = face ? p.Z : p.X;
    const int curAxis = face ? 2 : 0;
    double initial;
    if (face) {
      initial = rec.Z != kNone ? rec.Z : s.cur[2];
    } else {
      initial = s.cur[0];
      if (s.returnToR && (rec.letters & lt::Bit('R')) && rec.R != kNone) s.rLevel = s.cur[0] - rec.R;
    }
    const double depth = face ? (rec.cycleZ != kNone ? rec.cycleZ : initial) : (rec.X != kNone ? rec.X : initial);
    p.Flags = (p.Flags & ~pf::CycleMove) | pf::CyclePoint;
    p.StepNo = s.counter - 1;
    if (s.rLevel != kNone) {
      p.Flags |= pf::Rapid;
      axis = s.rLevel;
      Append(s, points);
    }
    p.Flags &= ~pf::Rapid;
    axis = depth;
    const uint32_t depthMark = face ? pm::LatheFaceDepth : pm::LatheSideDepth;
    p.Marks |= depthMark;
    Append(s, points);
    p.Marks &= ~depthMark;
    p.Flags |= pf::Rapid;
    const double back = ReturnLevel(s, initial);
    axis = back;
    Append(s, points);
    s.cur[curAxis] = back;
    p.Flags &= ~pf::CyclePoint;
    return true;
  }
  if (HasAll(rec.status, kLatheMark)) {
    p.Flags = (p.Flags & ~pf::CycleMove) | pf::CyclePoint;
    p.Marks |= pm::LatheFaceDepth;
    p.RecordMarks |= rm::LatheCycleMark;
    Append(s, points);
    ++s.counter;
    return true;
  }
  return false;
}

}  // namespace backplot
