#pragma once
// Number texts of the analysis reports: C formats, then the first '.' turned
// into the form's decimal separator. Locale-free.

#include <string>

namespace analysis {

// snprintf of one double with the format, first '.' replaced by separator.
std::string Fixed(const char* format, double value, char separator = '.');

// A min/max table cell: "% 5.5f" when mostlyDecimal or the value has a
// fraction, else "% 5.0f"; a value that rounds to zero has no minus sign.
std::string CellNumber(double value, bool mostlyDecimal);

// A time total: "%9.3f", " (", whole minutes "%1.0f" and minText when above
// 0, the seconds "%1.1f" and secText. 2.5 gives "    2.500 (2 min 30.0 sec)".
std::string TotalText(double minutes, char separator, const std::string& minText = " min ",
                      const std::string& secText = " sec)");

// A code text: letter + "%08.4f" of the value, trailing zeros then a trailing
// point removed ("G001", "G054.1").
std::string CodeText(char letter, double value);
// The same with "%04.1f" ("G54", "P01").
std::string ShortCodeText(char letter, double value);

}  // namespace analysis
