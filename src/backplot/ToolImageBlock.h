#pragma once
// Writing the tool-image comment block: the start line, one line per tool
// image made from the skeleton, the end line. Qt-free; the window's close
// question decides when it runs, the document window takes the text.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backplot/ToolImageComment.h"

namespace backplot {

// v as C's "%<width>.<decimals>f" with '.' as the decimal point, whatever
// the locale: right-aligned, blank-padded, wider when it needs more room.
std::string FormatToolImageField(double v, int width, int decimals);

// The block's text, lines separated by CR LF, no line end after the end line.
// Each image appends the skeleton and then replaces, in the whole text so far,
// the first "%T" by the tool number ("%6.1f"), the first "%D" by the diameter
// ("%6.4f") and the first "%C" by the type ("%2.0f"); a placeholder left over
// from an earlier line is therefore taken before the new line's own. None
// when one of the three is not found (a skeleton in error).
std::optional<std::string> BuildToolImageBlock(std::string_view start, std::string_view skeleton,
                                               std::string_view end, const std::vector<ToolImage>& images);

// The line before which the new block goes: where the old block started
// (oldBlockLine >= 0), else insertLine; -1 when the last build recorded no
// line (insertLine is kNoInt). Limited to 0..lineCount (lineCount appends).
int ToolImageBlockTarget(int oldBlockLine, int insertLine, int lineCount);

}  // namespace backplot
