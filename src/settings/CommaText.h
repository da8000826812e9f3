#pragma once
// The comma text that holds a list of fields in one setting (Send To entries,
// syntax colour entries of an option set).
//
// Join: fields joined by single commas, nothing added. A field holding a double
// quote, a comma, a blank or a character with code 1 to 31 is put in double
// quotes with its inner quotes doubled; any other field, the empty one
// included, is written as it is.
// Split: characters with codes 1 to 32 before a field are skipped; a field
// starting with a double quote runs to the next single double quote (a doubled
// one stands for one; without a closing quote it takes the rest); any other
// field runs up to the next comma or character with code 1 to 32. A comma that
// is the last character of the text adds an empty last field. So an unquoted
// blank splits a hand-written field in two, and what Join wrote splits back
// into its fields.

#include <string>
#include <string_view>
#include <vector>

class CommaText {
 public:
  static std::string Join(const std::vector<std::string>& fields);
  static std::vector<std::string> Split(std::string_view text);
};
