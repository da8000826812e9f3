#pragma once
// The in-memory record stream: contiguous 280-byte records, readable as raw
// bytes exactly as they would be written to a file.

#include <cstddef>
#include <vector>

#include "interp/LargeBlockAllocator.h"
#include "interp/RecordSink.h"

namespace interp {

using RecordVector = std::vector<neutralformatRec, LargeBlockAllocator<neutralformatRec>>;

class RecordStream : public RecordSink {
 public:
  void Append(const neutralformatRec& rec) override { records_.push_back(rec); }
  void Clear() override { records_.clear(); }
  size_t Count() const override { return records_.size(); }
  void Reserve(size_t n) { records_.reserve(n); }

  const neutralformatRec& operator[](size_t i) const { return records_[i]; }
  neutralformatRec& operator[](size_t i) { return records_[i]; }
  RecordVector& Records() { return records_; }
  const RecordVector& Records() const { return records_; }

  const void* Data() const { return records_.data(); }
  size_t ByteSize() const { return records_.size() * sizeof(neutralformatRec); }

 private:
  RecordVector records_;
};

}  // namespace interp
