#include "backplot/PointList.h"

#include <cstring>

namespace backplot {

uint32_t PointList::StateOf(const PlotPoint& p) {
  const State s{p.U, p.V, p.W, p.A, p.B, p.C, p.Tool, p.Feed, p.Speed};
  // Bitwise comparison: NaN equals itself, and -0.0 stays apart from 0.0.
  if (states_.empty() || std::memcmp(&states_.back(), &s, sizeof s) != 0) states_.push_back(s);
  return static_cast<uint32_t>(states_.size() - 1);
}

void PointList::push_back(const PlotPoint& p) {
  const uint32_t state = StateOf(p);
  core_.push_back({p.X, p.Y, p.Z, p.BlockNo, p.StepNo, p.Flags, p.Marks, p.RecordMarks, state});
}

void PointList::clear() {
  core_.clear();
  states_.clear();
}

void PointList::shrink_to_fit() {
  core_.shrink_to_fit();
  states_.shrink_to_fit();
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

}  // namespace backplot
