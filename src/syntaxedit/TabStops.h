#pragma once
// Tab stops every n columns: the n that the editor and the printed listing
// take from the settings. A width from an edited settings file is held to a
// sane range, so that one tab never turns into millions of blanks.
#include <algorithm>

inline constexpr int kMaxTabWidth = 256;

inline int BoundedTabWidth(int columns)
{
    return std::clamp(columns, 1, kMaxTabWidth);
}
