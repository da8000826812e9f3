#pragma once
// The in-memory record stream: contiguous 280-byte records, readable as raw
// bytes exactly as they would be written to a file.

#include <cstddef>
#include <vector>

#include "interp/RecordSink.h"

namespace interp {

class RecordStream : public RecordSink {
 public:
  void Append(const neutralformatRec& rec) override { records_.push_back(rec); }
  void Clear() override { records_.clear(); }
  size_t Count() const override { return records_.size(); }

  const neutralformatRec& operator[](size_t i) const { return records_[i]; }
  neutralformatRec& operator[](size_t i) { return records_[i]; }
  std::vector<neutralformatRec>& Records() { return records_; }
  const std::vector<neutralformatRec>& Records() const { return records_; }

  const void* Data() const { return records_.data(); }
  size_t ByteSize() const { return records_.size() * sizeof(neutralformatRec); }

 private:
  std::vector<neutralformatRec> records_;
};

}  // namespace interp
