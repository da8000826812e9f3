// Reads an NC program file whole for the renderer.
#pragma once

#include <string>

namespace rastrel {

// Fills `text` with the file's bytes up to the first NUL, after these steps:
// when the bytes hold LF CR CR anywhere, every CR becomes LF; a final CR LF of
// a file of at least 4 bytes is cut; when a NUL would cut the text more than 10
// bytes short of the file, every NUL becomes '~' instead. Optionally
// upper-cases. Result 0, -2 when the file cannot be opened (or is no regular
// file), -1 when there is no memory for it (or it exceeds kMaxFileSize).
// `text` is unchanged on failure.
int ReadNCFile(std::string& text, const char* path, bool upperCase);

inline constexpr long long kMaxNcFileSize = 512LL * 1024 * 1024;

}  // namespace rastrel
