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

// The extension of a file name, from its last "." after the last "/" to the
// end ("" when there is none; "name." gives ".").
std::string fileExtension(std::string_view name);
// The name with its extension replaced by ext (ext with its "."); a name
// without extension gets ext appended.
std::string replaceExtension(std::string_view name, std::string_view ext);

// The extension a save dialog's file type n (counted from 1; 0 or less takes
// the first) gives a typed name: its first pattern's extension, "" for
// ".*", for a pattern without extension and for a type the filter lacks.
std::string extensionFromFilter(std::string_view filter, int n);

} // namespace platform
