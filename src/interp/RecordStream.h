#pragma once
// The in-memory record stream: contiguous 280-byte records, readable as raw
// bytes exactly as they would be written to a file.
//
// A stream can also hand its records on as they come, to a consumer that
// walks them while the program is still being read: a reader that allows it
// calls HandOn whenever it has written a run of records it will not change
// again, and the stream then holds only the records not handed on yet. The
// whole program's records never exist at once.

#include <cstddef>
#include <span>
#include <vector>

#include "interp/LargeBlockAllocator.h"
#include "interp/RecordSink.h"

namespace interp {

using RecordVector = std::vector<neutralformatRec, LargeBlockAllocator<neutralformatRec>>;

// Takes the records a stream hands on, in order.
class RecordConsumer {
 public:
  virtual ~RecordConsumer() = default;
  // The next records; `first` is the stream index of records[0].
  virtual void Take(std::span<const neutralformatRec> records, size_t first) = 0;
  // The stream was cleared (a reader's alarm): what was handed on counts for nothing.
  virtual void Dropped() = 0;
};

class RecordStream : public RecordSink {
 public:
  void Append(const neutralformatRec& rec) override { records_.push_back(rec); }
  void Clear() override;
  // Every record appended since the last Clear, handed on or not.
  size_t Count() const override { return handedOn_ + records_.size(); }
  void Reserve(size_t n) { records_.reserve(n); }

  // The records are handed on to `consumer` (none: the stream keeps them all).
  void HandOnTo(RecordConsumer* consumer) { consumer_ = consumer; }
  bool HandsOn() const { return consumer_ != nullptr; }
  // Gives the consumer the records held and drops them; their room stays
  // for the next ones. Nothing happens without a consumer.
  void HandOn();

  // Record i of the stream (0 .. Count() - 1): a record held, or the last
  // one handed on (a reader builds on the last record written), whose copy
  // the stream keeps; the ones before it are gone.
  const neutralformatRec& operator[](size_t i) const { return i < handedOn_ ? last_ : records_[i - handedOn_]; }
  neutralformatRec& operator[](size_t i) { return i < handedOn_ ? last_ : records_[i - handedOn_]; }
  // The records held: all of them, unless some were handed on.
  RecordVector& Records() { return records_; }
  const RecordVector& Records() const { return records_; }

  const void* Data() const { return records_.data(); }
  size_t ByteSize() const { return records_.size() * sizeof(neutralformatRec); }

 private:
  RecordVector records_;
  RecordConsumer* consumer_ = nullptr;
  size_t handedOn_ = 0;
  neutralformatRec last_{};  // the last record handed on
};

inline void RecordStream::Clear() {
  records_.clear();
  if (handedOn_ == 0) return;
  handedOn_ = 0;
  consumer_->Dropped();
}

inline void RecordStream::HandOn() {
  if (!consumer_ || records_.empty()) return;
  const size_t first = handedOn_;
  handedOn_ += records_.size();
  last_ = records_.back();
  consumer_->Take(std::span<const neutralformatRec>(records_.data(), records_.size()), first);
  records_.clear();
}

}  // namespace interp
