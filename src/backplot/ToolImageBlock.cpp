/*
 * Builds the comment block by growing one text and filling placeholders as each skeleton copy is
 * appended, and picks the line where the block goes. Number fields are padded on the left, so
 * short values keep their columns.
 */
#include "backplot/ToolImageBlock.h"

#include <algorithm>
#include <charconv>

#include "backplot/PlotPoint.h"

namespace backplot {

std::string FormatToolImageField(double v, int width, int decimals) {
  char buf[400];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
  std::string s(buf, r.ec == std::errc() ? r.ptr : buf);
  if (static_cast<int>(s.size()) < width) s.insert(0, static_cast<size_t>(width) - s.size(), ' ');
  return s;
}

std::optional<std::string> BuildToolImageBlock(std::string_view start, std::string_view skeleton,
                                               std::string_view end, const std::vector<ToolImage>& images) {
  std::string text(start);
  text += "\r\n";
  auto replaceFirst = [&text](std::string_view placeholder, const std::string& by) {
    // The search begins at the top of the text, so a placeholder in the start line is filled
    // before one in the skeleton.
    const size_t at = text.find(placeholder);
    if (at == std::string::npos) return false;
    text.replace(at, placeholder.size(), by);
    return true;
  };
  for (const ToolImage& t : images) {
    text += skeleton;
    const bool tool = replaceFirst("%T", FormatToolImageField(t.tool, 6, 1));
    const bool diameter = replaceFirst("%D", FormatToolImageField(t.diameter, 6, 4));
    const bool type = replaceFirst("%C", FormatToolImageField(t.type, 2, 0));
    if (!tool || !diameter || !type) return std::nullopt;
    text += "\r\n";
  }
  text += end;
  return text;
}

int ToolImageBlockTarget(int oldBlockLine, int insertLine, int lineCount) {
  // This test comes first, so even a known old block gives no target without a recorded line.
  if (insertLine == kNoInt) return -1;
  const int line = oldBlockLine >= 0 ? oldBlockLine : insertLine;
  return std::clamp(line, 0, std::max(lineCount, 0));
}

}  // namespace backplot
