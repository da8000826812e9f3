#pragma once
// The naming rules of Save As, apart from the dialog: which file type a
// name preselects, and the name a typed entry finally gets.
#include <string>
#include <string_view>

class SaveAsName {
public:
    // The file type (counted from 1) to preselect for fileName in a filter
    // "Desc|mask|...": the last type with a pattern whose extension equals the
    // name's (letter case ignored), else the first all-files type (".*"),
    // else 0 (none). An empty name gives 0.
    static int FilterIndexFor(std::string_view filter, std::string_view fileName);

    // The name a typed Save As entry is saved under: one trailing "." is
    // removed (a name typed "PART." is saved as "PART", with no extension
    // added); a name without extension gets the chosen type's extension
    // (platform::extensionFromFilter). Callers run their overwrite, read-only
    // and lock checks on this final name.
    static std::string Finish(std::string_view typed, std::string_view filter, int filterIndex);
};
