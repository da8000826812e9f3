#pragma once
// The user's trash, as desktops share it: "<userDataDir>/Trash" with a folder
// "files" for the trashed files and a folder "info" with a "<name>.trashinfo"
// for each, naming where it came from and when it was trashed. The folders
// are made (mode 0700) when missing.
#include <string>

namespace platform {

// Moves the file at `path` into the trash under a name not taken there yet.
// On success returns the file's path in the trash. Returns "" and sets
// `error` when the trash cannot be made or cannot take the file (it lies on
// another file system, for one); the file then stays where it was.
std::string moveToTrash(const std::string& path, std::string* error = nullptr);

// Moves the file at `path` out of the way without losing it: into the trash,
// or, when the trash cannot take it, to a free name beside it
// ("<path>.old", "<path>.old2", ...). Returns the file's new path, or "" with
// `error` set when neither worked.
std::string moveAside(const std::string& path, std::string* error = nullptr);

} // namespace platform
