/*
 * Searches folders for files that match a pattern, and shortens paths for display.
 * FindRelatedInSubfolders goes down the tree: for each subfolder it has FindRelatedInFolder add
 * the matches, then calls itself for the levels below. Both take their entries from listFolder and
 * append to the caller's list without clearing it. A folder that cannot be opened counts as empty,
 * so the walk goes on past it.
 */
#include "app/RelatedFiles.h"

#include "platform/FileFilter.h"

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

namespace {
struct Entry {
    std::string name;
    bool folder;
};

// The entries of a folder in name order (without "." and ".."): folders
// and plain files.
std::vector<Entry> listFolder(const std::string& folder)
{
    std::vector<Entry> out;
    DIR* d = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!d)
        return out;
    while (dirent* e = ::readdir(d)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0)
            continue;
        std::string full = folder + "/" + e->d_name;
        // Linked folders are not followed, so a link loop cannot trap the walk.
        struct stat st {};
        if (::lstat(full.c_str(), &st) != 0)
            continue;
        // For a link, stat replaces st with the target's data: broken links and links to folders
        // drop out, while a link to a plain file goes on as a file.
        if (S_ISLNK(st.st_mode) && (::stat(full.c_str(), &st) != 0 || S_ISDIR(st.st_mode)))
            continue;
        if (S_ISDIR(st.st_mode))
            out.push_back({e->d_name, true});
        else if (S_ISREG(st.st_mode))
            out.push_back({e->d_name, false});
    }
    ::closedir(d);
    // readdir promises no order. This one goes by byte value, so "Z" comes before "a".
    std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
    return out;
}

std::string withoutTrailingSlash(std::string folder)
{
    // The size test keeps the root folder "/" from becoming empty.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}
} // namespace

void FindRelatedInFolder(const std::string& pathWithPattern, const std::string& currentName,
                         std::vector<std::string>& list)
{
    auto slash = pathWithPattern.find_last_of('/');
    std::string folder = slash == std::string::npos ? std::string() : pathWithPattern.substr(0, slash);
    std::vector<std::string> patterns{slash == std::string::npos ? pathWithPattern : pathWithPattern.substr(slash + 1)};
    for (const auto& e : listFolder(folder)) {
        if (e.folder || e.name.front() == '.')
            continue;
        if (!platform::matchesFileFilter(e.name, patterns))
            continue;
        if (::strcasecmp(e.name.c_str(), currentName.c_str()) == 0)
            continue;
        list.push_back(folder + "/" + e.name);
    }
}

void FindRelatedInSubfolders(const std::string& folder, const std::string& pattern,
                             const std::string& currentName, std::vector<std::string>& list)
{
    const std::string base = withoutTrailingSlash(folder);
    for (const auto& e : listFolder(base)) {
        if (!e.folder || e.name.front() == '.')
            continue;
        // The root already is the slash, so it is left out here to give "/nc" rather than "//nc".
        std::string sub = (base == "/" ? std::string() : base) + "/" + e.name;
        FindRelatedInFolder(sub + "/" + pattern, currentName, list);
        FindRelatedInSubfolders(sub, pattern, currentName, list);
    }
}

std::string ShortenPath(const std::string& path, int length)
{
    const int n = static_cast<int>(path.size());
    if (length >= n)
        return path;
    // For "/home/user/nc/part.nc" (21 characters) and length 15, start is 12; the next "/" is at
    // 14, giving "/ho.../part.nc".
    int start = n + 6 - length; // 1-based
    // One past the end means that no "/" was found.
    int found = n + 1;
    for (int i = std::max(start, 1); i <= n; ++i)
        if (path[static_cast<size_t>(i - 1)] == '/') {
            found = i;
            break;
        }
    std::string out = path.substr(0, 3) + "...";
    if (found <= n)
        out += path.substr(static_cast<size_t>(found - 1));
    return out;
}
