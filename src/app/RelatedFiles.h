#pragma once
// Files that belong to a program: the related-file search below a folder,
// and the shortened path shown in hints and captions.
#include <string>
#include <vector>

// Appends the full path of every plain file matching pattern (e.g. "*.nc",
// letter case ignored) in every subfolder of folder at any depth, depth
// first, each folder's files (in name order) before its subfolders (in name
// order). The folder itself is not searched; subfolders whose name begins
// with "." are skipped with everything below them, and so are hidden files.
// Files whose name equals currentName, ignoring letter case, are left out.
// Linked folders are not entered.
void FindRelatedInSubfolders(const std::string& folder, const std::string& pattern,
                             const std::string& currentName, std::vector<std::string>& list);
// The matches of one folder: pathWithPattern is folder + "/" + pattern.
void FindRelatedInFolder(const std::string& pathWithPattern, const std::string& currentName,
                         std::vector<std::string>& list);

// The path unchanged when it is not longer than length; else its first three
// characters, "..." and the part from the first "/" at or after position
// (path length + 6 - length), counted from 1 (just "..." after the three
// characters when there is no such "/"). The result may be one character
// longer than length.
std::string ShortenPath(const std::string& path, int length);
