/*
 * Matches file names against the patterns of a dialog filter, once to preselect a type and once to
 * complete a typed name, by comparing extensions only.
 */
#include "app/SaveAsName.h"

#include "platform/FileFilter.h"

#include <strings.h>

namespace {
bool sameExtension(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && ::strcasecmp(a.c_str(), b.c_str()) == 0;
}
} // namespace

int SaveAsName::FilterIndexFor(std::string_view filter, std::string_view fileName)
{
    if (fileName.empty())
        return 0;
    const std::string ext = platform::fileExtension(fileName);
    int index = 0;
    int k = 0;
    for (const auto& entry : platform::parseFileFilter(filter)) {
        ++k;
        for (const auto& pattern : entry.patterns) {
            std::string patExt = platform::fileExtension(pattern);
            // An all-files type counts only while nothing else was found, and a later real match
            // replaces it: with "All|*.*|NC|*.nc" the name "a.NC" first gets 1, then 2. The break
            // below leaves only the pattern loop, so later types still get their turn.
            if ((patExt == ".*" || pattern == "*") && index == 0)
                index = k;
            if (!ext.empty() && sameExtension(patExt, ext)) {
                index = k;
                break;
            }
        }
    }
    return index;
}

std::string SaveAsName::Finish(std::string_view typed, std::string_view filter, int filterIndex)
{
    std::string name(typed);
    // "." alone and a name ending in "/." keep their dot.
    if (!name.empty() && name.back() == '.' && name.size() > 1 && name[name.size() - 2] != '/') {
        name.pop_back();
        return name;
    }
    if (platform::fileExtension(name).empty())
        name += platform::extensionFromFilter(filter, filterIndex);
    return name;
}
