#pragma once
// The stored layout of the backplotter's toolbars: for bars 0 "Pan and Zoom",
// 1 "Misc", 2 "Step Controls" and 4 "Controls" a "POS" text (where the bar
// is) and a "HIDE" word (which of its items are hidden), kept beside
// "ToolbarSwB" in the registry key or the EBO section. Qt-free.

#include <array>
#include <string>
#include <string_view>

namespace backplot {

struct BackplotStore;

// Dock sides as stored; 0 is a floating bar.
enum BarDock { kBarFloating = 0, kBarLeft = 1, kBarTop = 2, kBarRight = 3, kBarBottom = 4 };

struct ToolbarPlacement {
  int dock = kBarTop;
  int left = 0, top = 0;                 // docked or floating position
  int floatHeight = 0, floatWidth = 0;   // client size of a floating bar
  int row = 0;                           // docked: line of the dock side
  bool oneOnRow = false;                 // docked: alone on its line
};

// "0,left,top,height,width" for a floating bar, "dock,left,top,0,0,row,1|0"
// for a docked one.
std::string FormatBarPos(const ToolbarPlacement& p);
// False (the bar stays as it is) for an empty text, items that are not
// integers, fewer than five items, an unknown dock side or a docked bar
// with six items. Five items are read as seven with "0", "0" added.
bool ParseBarPos(std::string_view text, ToolbarPlacement& out);

// Bars with stored layout values, and the bars whose values are read.
inline constexpr int kLayoutBars[4] = {0, 1, 2, 4};
inline constexpr int kLayoutReadBars = 5;  // bars 0 to 4

struct ToolbarLayoutValues {
  std::array<std::string, kLayoutReadBars> pos;  // empty: leave the bar alone
  std::array<int, kLayoutReadBars> hide{};       // 0: leave the items alone
};

// False when the key does not exist (the bars stay as designed). The EBO
// section, when it applies, overrides each value of the registry.
bool LoadToolbarLayoutValues(const BackplotStore& store, ToolbarLayoutValues& out);
// Writes "ToolbarSwB" and the values of bars 0, 1, 2 and 4 to the EBO section
// when it applies, else to the registry key. The key is created when missing
// in both cases.
void SaveToolbarLayoutValues(const BackplotStore& store, int toolbarSwB, const ToolbarLayoutValues& values);

}  // namespace backplot
