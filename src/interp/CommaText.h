#pragma once
// Splits a text the way a comma-delimited list is read: runs of blanks and
// control characters (bytes up to ' ') and a comma separate fields; blanks
// around a comma belong to the separator; two commas in a row give an empty
// field, a comma at the start an empty first field and a comma at the end an
// empty last field; a field that starts with a double quote runs to the
// closing quote (a doubled quote inside stands for one quote, the quotes are
// dropped). The APT/CL and conversational readers cut their statements with it.

#include <string>
#include <string_view>
#include <vector>

namespace interp {

// Replaces the content of fields.
void SplitCommaText(std::string_view text, std::vector<std::string>& fields);

}  // namespace interp
