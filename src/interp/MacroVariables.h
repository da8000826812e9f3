#pragma once
// The 1000 macro variables #0 to #999 of a document; kVacant means not set.

#include <array>

#include "interp/neutralformatRec.h"

namespace interp {

struct MacroVariables {
  static constexpr int kCount = 1000;
  MacroVariables() { values.fill(kVacant); }
  void Clear() { values.fill(kVacant); }
  static bool InRange(long long n) { return n >= 0 && n < kCount; }
  double& operator[](int n) { return values[n]; }
  double operator[](int n) const { return values[n]; }
  std::array<double, kCount> values;
};

}  // namespace interp
