#pragma once
// A list that only grows at its end, stored in chunks of about ChunkBytes:
// appending never moves an element (no reallocation peak, element addresses
// stay valid), and indexing is a division by a constant and a remainder.
// Chunks of 1 MB and more are mapped on huge pages (LargeBlockAllocator),
// which spares filling them page fault by page fault. Holds the plot's points
// and step list: millions of points cost their own size and little more.

#include <cstddef>
#include <iterator>
#include <memory>
#include <type_traits>
#include <vector>

#include "interp/LargeBlockAllocator.h"

namespace backplot {

template <class T, size_t ChunkBytes = size_t{2} << 20>
class ChunkedList {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

 public:
  static constexpr size_t kChunk = ChunkBytes / sizeof(T);
  static_assert(kChunk > 0);

  ChunkedList() = default;
  ChunkedList(ChunkedList&&) noexcept = default;
  ChunkedList& operator=(ChunkedList&&) noexcept = default;

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

  T& operator[](size_t i) { return chunks_[i / kChunk].get()[i % kChunk]; }
  const T& operator[](size_t i) const { return chunks_[i / kChunk].get()[i % kChunk]; }
  T& front() { return (*this)[0]; }
  const T& front() const { return (*this)[0]; }
  T& back() { return (*this)[size_ - 1]; }
  const T& back() const { return (*this)[size_ - 1]; }

  void push_back(const T& value) {
    const size_t c = size_ / kChunk;
    if (c == chunks_.size()) chunks_.emplace_back(interp::LargeBlockAllocator<T>().allocate(kChunk));
    ::new (&chunks_[c].get()[size_ % kChunk]) T(value);
    ++size_;
  }

  // Bulk appending: Room gives where the next elements go and how many of
  // up to `want` fit there in one run (at least one); Grow(k) then takes the
  // first k of them, written in place, into the list.
  T* Room(size_t want, size_t& fit) {
    const size_t c = size_ / kChunk, at = size_ % kChunk;
    if (c == chunks_.size()) chunks_.emplace_back(interp::LargeBlockAllocator<T>().allocate(kChunk));
    fit = want < kChunk - at ? want : kChunk - at;
    return chunks_[c].get() + at;
  }
  void Grow(size_t k) { size_ += k; }

  // Drops every element; the chunks stay for the next filling (memory that
  // was written once is much cheaper to fill again than fresh memory).
  void clear() { size_ = 0; }
  // Gives back the chunks beyond the elements held.
  void shrink_to_fit() { chunks_.resize(ChunkCount()); }
  // Drops every element and gives all the memory back.
  void release() {
    chunks_.clear();
    chunks_.shrink_to_fit();
    size_ = 0;
  }

  // Contiguous runs for bulk copies: chunk c holds ChunkSize(c) elements
  // from index c * kChunk on.
  size_t ChunkCount() const { return (size_ + kChunk - 1) / kChunk; }
  const T* ChunkData(size_t c) const { return chunks_[c].get(); }
  size_t ChunkSize(size_t c) const { return c + 1 < ChunkCount() ? kChunk : size_ - c * kChunk; }

  // Bytes held.
  size_t CapacityBytes() const { return chunks_.size() * kChunk * sizeof(T); }

  template <class List, class Value>
  class Iter {
   public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using pointer = Value*;
    using reference = Value&;

    Iter() = default;
    Iter(List* list, size_t i) : list_(list), i_(i) {}
    reference operator*() const { return (*list_)[i_]; }
    pointer operator->() const { return &(*list_)[i_]; }
    reference operator[](difference_type n) const { return (*list_)[i_ + n]; }
    Iter& operator++() { ++i_; return *this; }
    Iter operator++(int) { Iter t = *this; ++i_; return t; }
    Iter& operator--() { --i_; return *this; }
    Iter operator--(int) { Iter t = *this; --i_; return t; }
    Iter& operator+=(difference_type n) { i_ += n; return *this; }
    Iter& operator-=(difference_type n) { i_ -= n; return *this; }
    Iter operator+(difference_type n) const { return Iter(list_, i_ + n); }
    friend Iter operator+(difference_type n, Iter it) { return it + n; }
    Iter operator-(difference_type n) const { return Iter(list_, i_ - n); }
    difference_type operator-(const Iter& o) const {
      return static_cast<difference_type>(i_) - static_cast<difference_type>(o.i_);
    }
    bool operator==(const Iter& o) const { return i_ == o.i_; }
    auto operator<=>(const Iter& o) const { return i_ <=> o.i_; }

   private:
    List* list_ = nullptr;
    size_t i_ = 0;
  };
  using iterator = Iter<ChunkedList, T>;
  using const_iterator = Iter<const ChunkedList, const T>;

  iterator begin() { return iterator(this, 0); }
  iterator end() { return iterator(this, size_); }
  const_iterator begin() const { return const_iterator(this, 0); }
  const_iterator end() const { return const_iterator(this, size_); }

 private:
  struct Free {
    void operator()(T* p) const { interp::LargeBlockAllocator<T>().deallocate(p, kChunk); }
  };
  std::vector<std::unique_ptr<T, Free>> chunks_;
  size_t size_ = 0;
};

}  // namespace backplot
