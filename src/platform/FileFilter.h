#pragma once
// File dialog filters in the Windows text form: pairs of description and
// patterns separated by "|", patterns separated by ";":
//   "NC Files (*.nc;*.tap)|*.nc;*.tap|All Files (*.*)|*.*"
// A trailing description without patterns is dropped; blanks around patterns
// are trimmed; empty patterns are skipped.
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct FileFilterEntry {
    std::string description;
    std::vector<std::string> patterns;
};

std::vector<FileFilterEntry> parseFileFilter(std::string_view filter);

// True when name (file name part only) matches one of the patterns, compared
// without regard to ASCII case. "*.*" and "*" match every name.
bool matchesFileFilter(std::string_view name, const std::vector<std::string>& patterns);

} // namespace platform
