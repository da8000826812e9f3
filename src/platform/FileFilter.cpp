/*
 * Splits filter text into description and pattern pairs and matches names against those patterns.
 * Both readers of filter text go through split, whose views point into the caller's text, so
 * parseFileFilter copies what it returns into strings. The extension helpers serve file names and
 * masks alike.
 */
#include "platform/FileFilter.h"

#include <fnmatch.h>

namespace platform {

namespace {
std::string_view trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// n separators give n + 1 parts, empty ones included; an empty text gives one empty part.
std::vector<std::string_view> split(std::string_view s, char sep)
{
    std::vector<std::string_view> out;
    size_t start = 0;
    for (;;) {
        size_t p = s.find(sep, start);
        out.push_back(s.substr(start, p == std::string_view::npos ? std::string_view::npos : p - start));
        if (p == std::string_view::npos)
            break;
        start = p + 1;
    }
    return out;
}
} // namespace

std::vector<FileFilterEntry> parseFileFilter(std::string_view filter)
{
    std::vector<FileFilterEntry> out;
    if (filter.empty())
        return out;
    auto parts = split(filter, '|');
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        FileFilterEntry e;
        e.description = std::string(parts[i]);
        for (auto pat : split(parts[i + 1], ';')) {
            pat = trim(pat);
            if (!pat.empty())
                e.patterns.emplace_back(pat);
        }
        out.push_back(std::move(e));
    }
    return out;
}

bool matchesFileFilter(std::string_view name, const std::vector<std::string>& patterns)
{
    std::string n(name);
    for (const auto& p : patterns) {
        if (p == "*.*" || p == "*")
            return true;
        // FNM_PERIOD lets only a literal dot match a leading one: "*.nc" does not take ".nc",
        // while the two masks above do.
        if (fnmatch(p.c_str(), n.c_str(), FNM_CASEFOLD | FNM_PERIOD) == 0)
            return true;
    }
    return false;
}

std::string fileExtension(std::string_view name)
{
    auto dot = name.find_last_of('.');
    auto slash = name.find_last_of('/');
    // The dot in "v1.2/part" belongs to a folder, so that name has no extension.
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
        return {};
    return std::string(name.substr(dot));
}

std::string replaceExtension(std::string_view name, std::string_view ext)
{
    std::string_view stem = name.substr(0, name.size() - fileExtension(name).size());
    return std::string(stem) + std::string(ext);
}

std::string extensionFromFilter(std::string_view filter, int n)
{
    auto parts = split(filter, '|');
    // For "A|*.nc;*.tap|B|*.*", n = 1 reads parts[1] and gives ".nc", n = 2 reads parts[3] and
    // gives "", and n = 3 wants index 5 of 4 parts and gives "".
    size_t pair = n <= 1 ? 0 : static_cast<size_t>(n - 1);
    if (pair * 2 + 1 >= parts.size())
        return {};
    std::string_view mask = parts[pair * 2 + 1];
    mask = trim(mask.substr(0, mask.find(';')));
    std::string ext = fileExtension(mask);
    return ext == ".*" ? std::string() : ext;
}

} // namespace platform
