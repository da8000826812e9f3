/*
 * Turns numbers into report text: the other functions all format through Fixed and then add units,
 * a code letter or trimming.
 */
#include "analysis/NumberText.h"

#include <cmath>
#include <cstdio>

#include "ncwords/Geometry.h"

namespace analysis {

// The format must take exactly one double. Even the largest has 309 whole digits, so 512
// characters hold it at the decimals used here.
std::string Fixed(const char* format, double value, char separator) {
  char buf[512];
  std::snprintf(buf, sizeof buf, format, value);
  std::string s(buf);
  if (separator != '.') FixDecimalSeparator(s, separator);
  return s;
}

std::string CellNumber(double value, bool mostlyDecimal) {
  // Infinity equals its own truncation, so it needs the isfinite test.
  const bool whole = std::isfinite(value) && value == std::trunc(value);
  const bool decimals = mostlyDecimal || !whole;
  // A value that shows as zero shows without a sign: never "-0.00000".
  if (std::fabs(value) < (decimals ? 0.5e-5 : 0.5)) value = 0;
  return Fixed(decimals ? "% 5.5f" : "% 5.0f", value);
}

std::string TotalText(double minutes, char separator, const std::string& minText, const std::string& secText) {
  std::string s = Fixed("%9.3f", minutes, separator) + " (";
  // Under one minute the minutes are left out: 0.75 gives "    0.750 (45.0 sec)".
  const double whole = std::floor(minutes);
  if (whole > 0) s += Fixed("%1.0f", whole, separator) + minText;
  s += Fixed("%1.1f", (minutes - whole) * 60, separator) + secText;
  return s;
}

namespace {
std::string Trimmed(std::string s) {
  // Without a point the zeros count: "100" must not become "1".
  if (s.find('.') != std::string::npos) {
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
  }
  return s;
}
}  // namespace

std::string CodeText(char letter, double value) { return letter + Trimmed(Fixed("%08.4f", value)); }
std::string ShortCodeText(char letter, double value) { return letter + Trimmed(Fixed("%04.1f", value)); }

}  // namespace analysis
