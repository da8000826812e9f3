/*
 * Keeps straight points as cores and arcs as parameters, and maps a point index to either. Each
 * arc notes its first index and the number of cores before it, so a straight point after it is
 * found by subtraction. Reads go through a Cursor, which remembers the current run and walks arcs
 * forward; Assemble then joins the core with its shared state. An arc's state index has to come
 * from StateOf before AddArc, as AddArc does not set it.
 */
#include "backplot/PointList.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>

namespace backplot {

PointList::Core PointList::Arc::CoreOf(uint32_t k, const double xyz[3]) const {
  Core c;
  c.X = xyz[0];
  c.Y = xyz[1];
  c.Z = xyz[2];
  c.BlockNo = BlockNo;
  c.StepNo = StepNo;
  c.Flags = Flags;
  // An arc of one point takes firstMarks; its lastMarks are not used.
  c.Marks = k == 0 ? firstMarks : k + 1 == count ? lastMarks : 0;
  c.RecordMarks = 0;
  c.state = state;
  return c;
}

void PointList::Arc::End(double xyz[3]) const {
  double axial = eAxial;
  if (axial == kNone) {
    // The walk adds the step once for every point before the last. A step
    // of zero changes the sum at its first addition only (-0 + 0 is +0).
    axial = axial0;
    if (axialStep == 0) {
      if (count > 1) axial += axialStep;
    } else {
      // Summed and not multiplied, because rounding differs: ten steps of 0.1 from 0 add up to
      // 0.9999999999999999, while 10 * 0.1 is 1.
      for (uint32_t k = 1; k < count; ++k) axial += axialStep;
    }
  }
  const double plane[3] = {e1, e2, axial};
  ToXyz(plane, xyz);
}

uint32_t PointList::StateOf(const PlotPoint& p) {
  const State s{p.U, p.V, p.W, p.A, p.B, p.C, p.Tool, p.Feed, p.Speed};
  // Bitwise comparison: NaN equals itself, and -0.0 stays apart from 0.0.
  if (!states_.empty() && std::memcmp(&states_.back(), &s, sizeof s) == 0)
    return static_cast<uint32_t>(states_.size() - 1);
  uint64_t h = 0;
  for (const double v : {s.U, s.V, s.W, s.A, s.B, s.C, s.Tool, s.Feed, s.Speed}) {
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    h = (h ^ bits) * 0x9E3779B97F4A7C15ull;
  }
  // The top 6 bits give a slot from 0 to 63. Two states may share a slot; the later one replaces
  // the earlier, which is then stored a second time if it returns. That costs memory only, as
  // older indices stay valid.
  uint32_t& slot = recent_[h >> 58];
  static_assert(kRecentStates == 64);
  if (slot != 0 && std::memcmp(&states_[slot - 1], &s, sizeof s) == 0) return slot - 1;
  states_.push_back(s);
  slot = static_cast<uint32_t>(states_.size());
  return slot - 1;
}

void PointList::push_back(const PlotPoint& p) {
  const uint32_t state = StateOf(p);
  core_.push_back({p.X, p.Y, p.Z, p.BlockNo, p.StepNo, p.Flags, p.Marks, p.RecordMarks, state});
  ++size_;
}

// With 5 straight points, an arc of 10 and 3 more points, the arc gets start 5 and coresBefore 5
// and ends at 15, so point 16 is core 5 + (16 - 15) = 6.
void PointList::AddArc(Arc arc) {
  arc.start = size_;
  arc.coresBefore = core_.size();
  arcs_.push_back(arc);
  size_ += arc.count;
}

// Searches for the first arc that starts after i; the one before it is the answer.
size_t PointList::ArcBefore(size_t i) const {
  // The arcs lie in order of their first points.
  size_t lo = 0, hi = arcs_.size();
  while (lo < hi) {
    const size_t mid = lo + (hi - lo) / 2;
    if (arcs_[mid].start <= i)
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo == 0 ? arcs_.size() : lo - 1;
}

// A fresh cursor searches for the run and, inside an arc, walks from the arc's start. Loops should
// keep one Cursor instead.
PointList::Core PointList::CoreAt(size_t i) const { return Cursor(*this).CoreAt(i); }

PlotPoint PointList::operator[](size_t i) const { return Assemble(CoreAt(i)); }

// A point inside an arc is left unchanged, since it has no stored Z of its own.
void PointList::SetZ(size_t i, double z) {
  if (arcs_.empty()) {
    core_[i].Z = z;
    return;
  }
  const size_t a = ArcBefore(i);
  if (a == arcs_.size()) {
    core_[i].Z = z;
  } else if (i >= arcs_[a].end()) {
    core_[arcs_[a].coresBefore + (i - arcs_[a].end())].Z = z;
  }
}

void PointList::clear() {
  core_.clear();
  states_.clear();
  arcs_.clear();
  size_ = 0;
  // The slots point into the states just dropped; a stale one would make StateOf read past the end
  // of the emptied list.
  std::fill(std::begin(recent_), std::end(recent_), 0u);
}

void PointList::shrink_to_fit() {
  core_.shrink_to_fit();
  states_.shrink_to_fit();
  arcs_.shrink_to_fit();
}

PlotPoint PointList::Assemble(const Core& c) const {
  const State& s = states_[c.state];
  PlotPoint p;
  p.X = c.X;
  p.Y = c.Y;
  p.Z = c.Z;
  p.U = s.U;
  p.V = s.V;
  p.W = s.W;
  p.A = s.A;
  p.B = s.B;
  p.C = s.C;
  p.Tool = s.Tool;
  p.Feed = s.Feed;
  p.Speed = s.Speed;
  p.BlockNo = c.BlockNo;
  p.StepNo = c.StepNo;
  p.Flags = c.Flags;
  p.Marks = c.Marks;
  p.RecordMarks = c.RecordMarks;
  return p;
}

void PointList::Cursor::Find(size_t i) {
  const PointList& l = *list_;
  const size_t arcs = l.arcs_.size();
  // The last arc starting at or before i (arcs: none). Reading on in order,
  // it is the arc of the last run or the one after it.
  size_t a = arcs;
  if (valid_ && arcs > 0) {
    // arc_ equal to arcs stands for the points before the first arc, so the next arc is then
    // number 0.
    const size_t next = arc_ == arcs ? 0 : arc_ + 1;
    if (next < arcs && l.arcs_[next].start <= i) {
      if (next + 1 >= arcs || l.arcs_[next + 1].start > i) a = next;
      else a = l.ArcBefore(i);
    } else if (arc_ < arcs && l.arcs_[arc_].start <= i) {
      a = arc_;
    } else {
      a = l.ArcBefore(i);
    }
  } else if (arcs > 0) {
    a = l.ArcBefore(i);
  }
  valid_ = true;
  arc_ = a;
  if (a == arcs) {
    // Straight points before the first arc.
    isArc_ = false;
    lo_ = 0;
    coreLo_ = 0;
    hi_ = arcs == 0 ? l.size_ : l.arcs_[0].start;
    return;
  }
  const Arc& r = l.arcs_[a];
  if (i < r.end()) {
    isArc_ = true;
    lo_ = r.start;
    hi_ = r.end();
    return;
  }
  isArc_ = false;
  lo_ = r.end();
  // Arcs add no cores, so the first point after this arc is the core that follows those counted
  // before it.
  coreLo_ = r.coresBefore;
  hi_ = a + 1 < arcs ? l.arcs_[a + 1].start : l.size_;
}

PointList::Core PointList::Cursor::CoreAt(size_t i) {
  if (!valid_ || i < lo_ || i >= hi_) Find(i);
  if (!isArc_) return list_->core_[coreLo_ + (i - lo_)];
  const Arc& r = list_->arcs_[arc_];
  const uint32_t k = static_cast<uint32_t>(i - r.start);
  double xyz[3];
  if (k + 1 == r.count) {
    // The last point needs none of the points before it.
    r.End(xyz);
    return r.CoreOf(k, xyz);
  }
  // The walker only goes forward, so an earlier point, or the same point again, starts a new one.
  // Read alone, k = 7 skips seven points and is then made from anchor 4 by three turns, the same
  // turns as in a full walk.
  if (!walker_ || &walker_->Of() != &r || walker_->Made() > k) walker_.emplace(r);
  while (walker_->Made() < k) walker_->Skip();
  walker_->Next(xyz);
  return r.CoreOf(k, xyz);
}

PlotPoint PointList::Cursor::operator[](size_t i) { return list_->Assemble(CoreAt(i)); }

size_t PointList::Cursor::ArcIndexOf(size_t i) {
  if (!valid_ || i < lo_ || i >= hi_) Find(i);
  return isArc_ ? arc_ : list_->arcs_.size();
}

const PointList::Arc* PointList::Cursor::ArcOf(size_t i) {
  if (!valid_ || i < lo_ || i >= hi_) Find(i);
  return isArc_ ? &list_->arcs_[arc_] : nullptr;
}

}  // namespace backplot
