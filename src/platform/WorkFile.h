#pragma once
// The work file of the file-wide text operations (transform, rotate, mirror,
// resequence, the formatting tools): a worker writes its whole result into a
// fresh, uniquely named "vxk" file in the temp folder; the caller reads it back
// into the document in one step and deletes it.
//
// Unlike a plain fopen/fwrite, every write and the close are checked: a short
// write (full disk, file size limit) deletes the file and reports the system's
// reason, so a caller never loads a truncated result over the user's text.
#include <string>
#include <string_view>

namespace platform {

// Writes bytes into a new work file and returns its path; "" on failure, with
// the reason (strerror) in *error when given. The caller deletes the file.
// dir "" is the temp folder.
std::string writeWorkFile(std::string_view bytes, std::string* error = nullptr, const std::string& dir = {},
                          const std::string& prefix = "vxk");

// Reads a work file whole; false with the reason in *error on failure.
bool readWorkFile(const std::string& path, std::string& bytes, std::string* error = nullptr);

} // namespace platform
