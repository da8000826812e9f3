#pragma once
// The program kind of a file for the Search for Files preview, judged from
// its first lines. Qt-free.
#include <cstddef>
#include <string>
#include <string_view>

namespace filesearch {

// Reads a file as text: binary, a NUL ends the text; when the bytes before the
// first NUL hold LF CR CR, every CR becomes LF; a final CR LF is cut (files
// over 3 bytes); upperCase folds Windows-1252 letters; when the text up to the
// first NUL is more than 10 bytes shorter than what was read, NULs become "~".
// At most maxBytes are read. 0 read, -1 out of memory, -2 cannot be opened.
int ReadNCFile(const std::string& path, std::string& text, bool upperCase, size_t maxBytes = static_cast<size_t>(-1));

// -1 unreadable, else 0 G-code program, 1 text, 2 APT CL data, 3 conversational.
int DetectFileKind(const std::string& path);
// The kind of text as ReadNCFile gives it (upper case).
int DetectTextKind(std::string_view text);

} // namespace filesearch
