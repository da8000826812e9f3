#pragma once
// The value rules of the backplot setup dialog, without widgets: how fields
// show the settings, how typed texts turn back into settings, and the checks
// made before the dialog closes with Set.

#include <string>
#include <string_view>

#include "ncwords/NcWordContext.h"

namespace backplot {

// A fixture coordinate in its grid cell: five decimals, then trailing zeros
// dropped while one digit stays after the point (1.5, 2.0, -0.125).
std::string FormatOffsetCell(double v);
// C's "%-4.<decimals>f" with '.' as the decimal point (left-aligned).
std::string FormatSetupNumber(double v, int decimals);

// The text with blanks and control characters removed from both ends.
std::string_view TrimCell(std::string_view text);
// A typed number (blanks around it allowed); false when the text is not one.
bool ParseSetupNumber(std::string_view text, double& out);
// The number of a field, or `fallback` when it is not one.
double SetupNumberOr(std::string_view text, double fallback);
int SetupIntegerOr(std::string_view text, int fallback);

// The start-condition boxes of the dialog ("StartCond" bits 0x1, 0x2, 0x8,
// 0x10, 0x40, 0x80).
struct StartCondTicks {
  bool startUpG91 = false;         // 0x1
  bool ijkNotModal = false;        // 0x2
  bool latheDiaProgramming = false;  // 0x8
  bool latheHonorG90G91 = false;   // 0x10
  bool showDecMsg = false;         // 0x40
  bool ignoreMacroErrors = false;  // 0x80
};
StartCondTicks StartCondTicksOf(int startCond);
// The word with the six bits taken from the ticks; other bits unchanged.
int ApplyStartCondTicks(int startCond, const StartCondTicks& ticks);

// "ToolbarSwB" from the toolbar choice: 1 for large icons, plus 8 when
// customizing and docking are allowed; every other bit 0.
inline int ToolbarWordFromSetup(bool large, bool allowCustomizing) { return (large ? 1 : 0) | (allowCustomizing ? 8 : 0); }

// The test line a new skeleton must read.
inline constexpr const char* kToolImageTestLine = "( Tool number 1.0 Diameter 0.25 Type 1 )";
// Checks the tool-image strings of a CNC program: each one a comment line of
// the document (its comment starters), the skeleton holding %T, %D and %C and
// reading the test line. 0 when they pass, else the number of the UI text
// that says what is wrong (1635 not comments, 1637 placeholder missing, 1636
// skeleton does not read the test line), the first failure in that order.
int CheckToolImageStrings(std::string_view start, std::string_view end, std::string_view skeleton,
                          const NcWordContext& document);

}  // namespace backplot
