#pragma once
// The box of the "Defined Box" colour mode, read from the three axis groups of
// the "Box Limits" toolbar. Qt-free.

#include <string>

namespace backplot {

struct BoxAxisEntry {
  bool down = false;  // the axis button is down
  std::string low, high;
};

struct BoxLimits {
  double low[3];
  double high[3];
};

// An axis is limited only while its button is down and enabled (Y is off on
// a lathe, Z on Wire EDM); an entry that is no number (empty, a lone "-")
// leaves that side unlimited; low and high are swapped when low is greater.
// Numbers take "." or "," as decimal separator.
BoxLimits ReadBoxLimits(const BoxAxisEntry axes[3], bool latheMode, bool edmMode);
// A character the box edits accept: digits, "-", "." and ",".
bool BoxEditAccepts(char c);

}  // namespace backplot
