#pragma once
// The plot's points in drawing order. Each point is stored as its position,
// numbers and flag words (48 bytes); the fields that change only now and then
// (U, V, W, A, B, C, Tool, Feed, Speed) sit in a table of states shared by the
// runs of points that have them in common, so a plot of millions of points
// takes about 48 bytes a point. Reading a point assembles the whole PlotPoint.

#include <cstddef>
#include <cstdint>
#include <iterator>

#include "backplot/ChunkedList.h"
#include "backplot/PlotPoint.h"

namespace backplot {

class PointList {
 public:
  // What is kept per point; enough for drawing loops.
  struct Core {
    double X, Y, Z;
    int32_t BlockNo, StepNo;
    uint32_t Flags, Marks, RecordMarks;
    uint32_t state;  // index in the state table
  };

  size_t size() const { return core_.size(); }
  bool empty() const { return core_.empty(); }
  PlotPoint operator[](size_t i) const { return Assemble(core_[i]); }
  PlotPoint front() const { return (*this)[0]; }
  PlotPoint back() const { return (*this)[size() - 1]; }
  const Core& CoreAt(size_t i) const { return core_[i]; }

  void push_back(const PlotPoint& p);
  // For runs of points that share U..Speed (an arc's): the index of p's
  // state, added when it differs from the last one. Such points are then
  // written in place: Room gives space for up to `want` of them, Grow takes
  // them (see ChunkedList::Room).
  uint32_t StateOf(const PlotPoint& p);
  Core* Room(size_t want, size_t& fit) { return core_.Room(want, fit); }
  void Grow(size_t k) { core_.Grow(k); }
  void SetZ(size_t i, double z) { core_[i].Z = z; }
  // Drops the points and keeps their memory for the next build.
  void clear();
  // Gives back the memory beyond the points held.
  void shrink_to_fit();

  // Contiguous runs of cores for bulk copies (vertex arrays).
  size_t ChunkCount() const { return core_.ChunkCount(); }
  const Core* ChunkData(size_t c) const { return core_.ChunkData(c); }
  size_t ChunkSize(size_t c) const { return core_.ChunkSize(c); }
  size_t CapacityBytes() const { return core_.CapacityBytes() + states_.CapacityBytes(); }

  class const_iterator {
   public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = PlotPoint;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = PlotPoint;

    const_iterator() = default;
    const_iterator(const PointList* list, size_t i) : list_(list), i_(i) {}
    PlotPoint operator*() const { return (*list_)[i_]; }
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
  };
  const_iterator begin() const { return const_iterator(this, 0); }
  const_iterator end() const { return const_iterator(this, size()); }

 private:
  struct State {
    double U, V, W, A, B, C, Tool, Feed, Speed;
  };
  static_assert(sizeof(Core) == 48);

  PlotPoint Assemble(const Core& c) const;

  ChunkedList<Core> core_;
  ChunkedList<State, size_t{1} << 20> states_;
};

}  // namespace backplot
