#pragma once
// The plot's points in drawing order. A straight move's point is stored as
// its position, numbers and flag words (48 bytes); the fields that change
// only now and then (U, V, W, A, B, C, Tool, Feed, Speed) sit in a table of
// states shared by the runs of points that have them in common. An
// interpolated arc is stored as its parameters (about 170 bytes, however many
// points it has): its points are made again, bit for bit the same, whenever
// they are read. So a program's plot costs about its number of blocks, not
// the number of arc points, while every point keeps its index: reading point
// i assembles the whole PlotPoint.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>

#include "backplot/ChunkedList.h"
#include "backplot/PlotPoint.h"

namespace backplot {

class PointList {
 public:
  // What is kept per straight point; enough for drawing loops.
  struct Core {
    double X, Y, Z;
    int32_t BlockNo, StepNo;
    uint32_t Flags, Marks, RecordMarks;
    uint32_t state;  // index in the state table
  };

  // An arc of `count` points from index `start` on. Its point k (0 to
  // count - 2) lies k + 1 angle steps from the start angle around the centre,
  // the axial coordinate stepping evenly; the last point is the exact end.
  // The angle is summed step by step and brought into 0 .. `turn` after each;
  // see ArcWalker for how a point's place on the circle follows from it.
  struct Arc {
    double c1, c2, r;            // centre and radius in the plane (program coordinates)
    double angle0, angleStep;    // radians: the start angle, the signed step
    double turn;                 // the angle's wrap
    double axial0, axialStep;    // the axial coordinate at the start and per step
    double e1, e2, eAxial;       // the exact end; eAxial kNone: the last summed axial
    double shift[3];             // added to X, Y, Z (fixture offset + G92 shift)
    uint8_t from[3];             // X, Y, Z from: 0 the plane's first, 1 its second, 2 the axial coordinate
    uint32_t count;              // points
    int32_t BlockNo, StepNo;
    uint32_t Flags;              // every point's
    uint32_t firstMarks, lastMarks;  // Marks of the first and the last point; the others have none
    uint32_t state;
    size_t start = 0;            // index of the first point (set by AddArc)
    size_t coresBefore = 0;      // straight points before it (set by AddArc)

    size_t end() const { return start + count; }
    Core CoreOf(uint32_t k, const double xyz[3]) const;
    // The last point's X, Y, Z, the same bit for bit as a walk over the
    // arc makes it, without the walk (whose summed axial coordinate it sums
    // alone where the end has none).
    void End(double xyz[3]) const;
    // X, Y, Z of a point given in the plane's coordinates.
    void ToXyz(const double plane[3], double xyz[3]) const {
      for (int i = 0; i < 3; ++i) xyz[i] = plane[from[i]] + shift[i];
    }
  };

  // Makes an arc's points in order: Next gives the next point's X, Y, Z;
  // Skip passes one without working it out.
  //
  // A point's unit vector on the circle is the cosine and sine of its summed
  // angle at every kAnchor-th point (k = 0, 4, 8, ...) and at the first point
  // after the angle wraps (the wrap is `turn`, not quite a full circle);
  // a point between takes the one before it turned by the step. So a point
  // is always made from its anchor by the same turns, however it is reached
  // (in order, after skips, alone), and comes out the same bit for bit; the
  // turns stray from the summed angle's cosine and sine by a few units in the
  // last place of a double, far below the float precision of the picture.
  class ArcWalker {
   public:
    static constexpr uint32_t kAnchor = 4;
    explicit ArcWalker(const Arc& arc) : a_(&arc), angle_(arc.angle0), axial_(arc.axial0) {}
    uint32_t Made() const { return k_; }
    const Arc& Of() const { return *a_; }
    void Skip() {
      if (k_ + 1 < a_->count) Step();
      ++k_;
    }
    void Next(double xyz[3]);

   private:
    static constexpr uint32_t kNoPoint = UINT32_MAX;
    // Point k_'s angle and axial coordinate; notes an anchor.
    void Step() {
      angle_ += a_->angleStep;
      bool wrapped = false;
      if (angle_ > a_->turn) angle_ -= a_->turn, wrapped = true;
      if (angle_ < 0) angle_ += a_->turn, wrapped = true;
      axial_ += a_->axialStep;
      if (k_ % kAnchor == 0 || wrapped) anchor_ = k_, anchorAngle_ = angle_;
    }
    // Point k_'s unit vector into (c_, s_).
    void Place();
    void Turn() {
      const double c = c_ * turnC_ - s_ * turnS_;
      s_ = s_ * turnC_ + c_ * turnS_;
      c_ = c;
    }
    const Arc* a_;
    double angle_, axial_;
    double anchorAngle_ = 0;
    double c_ = 0, s_ = 0;          // the unit vector of point `held_`
    double turnC_ = 0, turnS_ = 0;  // cosine and sine of the step, once needed
    uint32_t k_ = 0, anchor_ = 0, held_ = kNoPoint;
    bool haveTurn_ = false;
  };

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  PlotPoint operator[](size_t i) const;
  PlotPoint front() const { return (*this)[0]; }
  PlotPoint back() const { return (*this)[size() - 1]; }
  Core CoreAt(size_t i) const;

  void push_back(const PlotPoint& p);
  // The index of p's U..Speed in the state table, added when it differs
  // from the last one (for the points of an arc).
  uint32_t StateOf(const PlotPoint& p);
  // Appends an arc's points.
  void AddArc(Arc arc);
  // The Z of a straight point.
  void SetZ(size_t i, double z);
  // Drops the points and keeps their memory for the next build.
  void clear();
  // Gives back the memory beyond the points held.
  void shrink_to_fit();
  size_t CapacityBytes() const {
    return core_.CapacityBytes() + states_.CapacityBytes() + arcs_.CapacityBytes();
  }

  // The points as runs, in order: straight points a span at a time, arcs
  // whole. straight(first index, cores, n) and arc(const Arc&) are called
  // for the runs that hold points from `from` on (the first run may start
  // before it), until one returns false.
  template <class Straight, class ArcRun>
  void ForEachRun(size_t from, Straight&& straight, ArcRun&& arc) const;

  size_t ArcCount() const { return arcs_.size(); }
  size_t StateCount() const { return states_.size(); }
  size_t CoreCount() const { return core_.size(); }
  const Arc& ArcAt(size_t k) const { return arcs_[k]; }

  // Reads points in order (or nearly): each read starts from the run of the
  // last one, so a walk over the list costs no search per point.
  class Cursor {
   public:
    explicit Cursor(const PointList& list) : list_(&list) {}
    Core CoreAt(size_t i);
    PlotPoint operator[](size_t i);
    // The arc holding point i (null for a straight point), and its index
    // (ArcCount() for a straight point).
    const Arc* ArcOf(size_t i);
    size_t ArcIndexOf(size_t i);

   private:
    void Find(size_t i);
    const PointList* list_;
    // The run of the last read: [lo, hi) straight points from core coreLo on,
    // or arc `arc`, whose points the walker makes on from the last one read.
    size_t lo_ = 0, hi_ = 0, coreLo_ = 0, arc_ = 0;
    bool isArc_ = false, valid_ = false;
    std::optional<ArcWalker> walker_;
  };

  class const_iterator {
   public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = PlotPoint;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = PlotPoint;

    const_iterator() = default;
    const_iterator(const PointList* list, size_t i) : list_(list), i_(i) {}
    // Read on in order, a point costs no search (the cursor goes along).
    PlotPoint operator*() const {
      if (!cursor_) cursor_.emplace(*list_);
      return (*cursor_)[i_];
    }
    PlotPoint operator[](difference_type n) const { return (*list_)[i_ + n]; }
    const_iterator& operator++() { ++i_; return *this; }
    const_iterator operator++(int) { const_iterator t = *this; ++i_; return t; }
    const_iterator& operator--() { --i_; return *this; }
    const_iterator operator--(int) { const_iterator t = *this; --i_; return t; }
    const_iterator& operator+=(difference_type n) { i_ += n; return *this; }
    const_iterator& operator-=(difference_type n) { i_ -= n; return *this; }
    const_iterator operator+(difference_type n) const { return const_iterator(list_, i_ + n); }
    friend const_iterator operator+(difference_type n, const_iterator it) { return it + n; }
    const_iterator operator-(difference_type n) const { return const_iterator(list_, i_ - n); }
    difference_type operator-(const const_iterator& o) const {
      return static_cast<difference_type>(i_) - static_cast<difference_type>(o.i_);
    }
    bool operator==(const const_iterator& o) const { return i_ == o.i_; }
    auto operator<=>(const const_iterator& o) const { return i_ <=> o.i_; }

   private:
    const PointList* list_ = nullptr;
    size_t i_ = 0;
    mutable std::optional<Cursor> cursor_;
  };
  const_iterator begin() const { return const_iterator(this, 0); }
  const_iterator end() const { return const_iterator(this, size()); }

 private:
  struct State {
    double U, V, W, A, B, C, Tool, Feed, Speed;
  };
  static_assert(sizeof(Core) == 48);

  // The assembled point of a core.
  PlotPoint Assemble(const Core& c) const;

  // The last arc starting at or before point i; ArcCount() when none does.
  size_t ArcBefore(size_t i) const;

  // Chunks of a huge page each (the list's default): a chunk of 1 MB or
  // more comes from the large block allocator, on huge pages and warmed
  // ahead by the build's BlockWarmer, where a smaller one came from the heap
  // and took a page fault every 4 KB (a million-block program fills some
  // 100 MB of states and arcs).
  ChunkedList<Core> core_;
  ChunkedList<State> states_;
  ChunkedList<Arc> arcs_;
  size_t size_ = 0;
  // The states met lately, by a hash of their bytes (entry: index + 1, 0
  // none): a state that comes back, as a program's few feeds and tools do
  // block after block, takes its entry again instead of a new one.
  static constexpr size_t kRecentStates = 64;
  uint32_t recent_[kRecentStates] = {};
};

inline void PointList::ArcWalker::Place() {
  if (anchor_ == k_) {
    c_ = std::cos(angle_);
    s_ = std::sin(angle_);
  } else {
    if (!haveTurn_) {
      turnC_ = std::cos(a_->angleStep);
      turnS_ = std::sin(a_->angleStep);
      haveTurn_ = true;
    }
    if (held_ != k_ - 1) {
      // Reached by skips: from the anchor.
      c_ = std::cos(anchorAngle_);
      s_ = std::sin(anchorAngle_);
      for (uint32_t j = anchor_ + 1; j < k_; ++j) Turn();
    }
    Turn();
  }
  held_ = k_;
}

inline void PointList::ArcWalker::Next(double xyz[3]) {
  const Arc& a = *a_;
  double plane[3];
  if (k_ + 1 < a.count) {
    Step();
    Place();
    plane[0] = a.c1 + a.r * c_;
    plane[1] = a.c2 + a.r * s_;
    plane[2] = axial_;
  } else {
    plane[0] = a.e1;
    plane[1] = a.e2;
    plane[2] = a.eAxial == kNone ? axial_ : a.eAxial;
  }
  a.ToXyz(plane, xyz);
  ++k_;
}

template <class Straight, class ArcRun>
void PointList::ForEachRun(size_t from, Straight&& straight, ArcRun&& arc) const {
  // The straight points before arc a (from `from` on), arc a, and so on:
  // from the last arc starting at or before `from`, else from point `from`
  // (core `from`: no arc lies before it) and the first arc.
  size_t a = arcs_.empty() ? 0 : ArcBefore(from);
  size_t index = from, core = from;
  if (a < arcs_.size()) {
    index = arcs_[a].start;
    core = arcs_[a].coresBefore;
  } else {
    a = 0;
  }
  auto cores = [&](size_t until) {
    while (index < until) {
      const size_t chunk = core / decltype(core_)::kChunk, at = core % decltype(core_)::kChunk;
      size_t n = core_.ChunkSize(chunk) - at;
      if (n > until - index) n = until - index;
      if (!straight(index, core_.ChunkData(chunk) + at, n)) return false;
      index += n;
      core += n;
    }
    return true;
  };
  for (; a < arcs_.size(); ++a) {
    const Arc& r = arcs_[a];
    if (!cores(r.start) || !arc(r)) return;
    index = r.end();
    core = r.coresBefore;
  }
  cores(size_);
}

}  // namespace backplot
