/*
 * Turns the typed low and high texts of three axes into numeric bounds, starting each side at the
 * widest finite double and replacing it only where the text parses.
 */
#include "backplot/BoxLimits.h"

#include <charconv>
#include <limits>
#include <utility>

namespace backplot {

namespace {

bool ParseBoxNumber(std::string text, double& out) {
  for (char& c : text)
    if (c == ',') c = '.';
  size_t b = text.find_first_not_of(' '), e = text.find_last_not_of(' ');
  if (b == std::string::npos) return false;
  text = text.substr(b, e - b + 1);
  const char* first = text.data();
  // from_chars reads a minus sign but rejects a leading plus, so the plus is stepped over.
  if (*first == '+') ++first;
  double v;
  auto r = std::from_chars(first, text.data() + text.size(), v);
  // Leftover characters fail the whole text: "1.5-" leaves out holding the caller's preset limit.
  if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return false;
  out = v;
  return true;
}

}  // namespace

BoxLimits ReadBoxLimits(const BoxAxisEntry axes[3], bool latheMode, bool edmMode) {
  BoxLimits box;
  for (int i = 0; i < 3; ++i) {
    box.low[i] = -std::numeric_limits<double>::max();
    box.high[i] = std::numeric_limits<double>::max();
    const bool enabled = !(i == 1 && latheMode) && !(i == 2 && edmMode);
    if (!enabled || !axes[i].down) continue;
    ParseBoxNumber(axes[i].low, box.low[i]);
    ParseBoxNumber(axes[i].high, box.high[i]);
    // Entries 5 and -5 become -5 to 5.
    if (box.low[i] > box.high[i]) std::swap(box.low[i], box.high[i]);
  }
  return box;
}

bool BoxEditAccepts(char c) { return (c >= '0' && c <= '9') || c == '-' || c == '.' || c == ','; }

}  // namespace backplot
