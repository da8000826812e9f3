#pragma once
// Conversions of a double to an int that cannot invoke undefined behaviour:
// the vacant value, NaN, infinities and values outside the int range fail.

#include <cmath>
#include <limits>

#include "interp/neutralformatRec.h"

namespace interp {

// Truncation toward zero.
inline bool TruncToInt(double v, int& out) {
  if (!std::isfinite(v) || v == kVacant) return false;
  const double t = std::trunc(v);
  if (t < static_cast<double>(std::numeric_limits<int>::min()) ||
      t > static_cast<double>(std::numeric_limits<int>::max()))
    return false;
  out = static_cast<int>(t);
  return true;
}

// Rounding half away from zero.
inline bool RoundToInt(double v, int& out) {
  if (!std::isfinite(v) || v == kVacant) return false;
  return TruncToInt(v >= 0 ? std::floor(v + 0.5) : std::ceil(v - 0.5), out);
}

}  // namespace interp
