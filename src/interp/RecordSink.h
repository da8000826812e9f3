#pragma once
// Where a reader appends its records, in the order of the program as
// executed. RecordStream keeps them in memory; consumers read them back in
// order, and the post-passes of the G-code reader rewrite them in place.

#include "interp/neutralformatRec.h"

namespace interp {

class RecordSink {
 public:
  virtual ~RecordSink() = default;
  virtual void Append(const neutralformatRec& rec) = 0;
  // Drops everything appended so far (an alarm stop of the G-code reader).
  virtual void Clear() = 0;
  virtual size_t Count() const = 0;
};

}  // namespace interp
