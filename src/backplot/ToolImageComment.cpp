/*
 * Reads tool, diameter and type from a comment line. The skeleton supplies only the order of the
 * three placeholders; its other text is not compared with the line. The numbers are collected from
 * left to right and then assigned by that order.
 */
#include "backplot/ToolImageComment.h"

#include <charconv>

#include "ncwords/WordTests.h"

namespace backplot {

namespace {

// Slot of each placeholder (0 %T, 1 %D, 2 %C) for ranks 1 to 3; false when
// the skeleton does not give all three.
bool RankPlaceholders(std::string_view skeleton, int slotOfRank[3]) {
  int rankOf[3] = {0, 0, 0};
  int rank = 0;
  for (size_t i = 0; rank < 3 && i + 2 < skeleton.size(); ++i) {
    if (skeleton[i] != '%') continue;
    int slot;
    switch (skeleton[i + 1]) {
      case 'T': slot = 0; break;
      case 'D': slot = 1; break;
      case 'C': slot = 2; break;
      default: continue;
    }
    // A repeated placeholder uses up a rank: "%T %T %D " fills all three, leaves %C at 0 and is
    // refused below.
    rankOf[slot] = ++rank;
  }
  for (int slot = 0; slot < 3; ++slot) {
    if (rankOf[slot] == 0) return false;
    slotOfRank[rankOf[slot] - 1] = slot;
  }
  return true;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool ParseToolImageComment(std::string_view skeleton, std::string_view line, const NcWordContext& window,
                           ToolImage& out) {
  if (!IsCommentBlock(line, " ", window)) return false;
  int slotOfRank[3];
  if (!RankPlaceholders(skeleton, slotOfRank)) return false;

  double numbers[3];
  int count = 0;
  size_t begin = 0;
  bool inNumber = false;
  // A number is stored only when a later character ends it, and the last character is not
  // examined, so digits closing the line do not count.
  const size_t examined = line.empty() ? 0 : line.size() - 1;
  for (size_t i = 0; i < examined; ++i) {
    const char c = line[i];
    if (IsDigit(c) || (c == '.' && inNumber)) {
      if (!inNumber) begin = i;
      inNumber = true;
      continue;
    }
    if (!inNumber) continue;
    inNumber = false;
    if (count == 3) return false;
    double v = 0;
    const char* first = line.data() + begin;
    const char* last = line.data() + i;
    const auto r = std::from_chars(first, last, v);
    // The whole run must convert: "1.2.3" stops after 1.2 and fails.
    if (r.ec != std::errc() || r.ptr != last) return false;
    numbers[count++] = v;
  }
  if (count != 3) return false;
  double values[3];
  // With "%D %T %C )" slotOfRank is {1, 0, 2}, so the line's first number becomes the diameter.
  for (int rank = 0; rank < 3; ++rank) values[slotOfRank[rank]] = numbers[rank];
  out.tool = values[0];
  out.diameter = values[1];
  out.type = values[2];
  return true;
}

}  // namespace backplot
