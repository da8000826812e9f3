#pragma once
// Small path helpers of the frame's file commands (paths use "/").
#include <string>
#include <sys/stat.h>

// True when something exists under the name.
inline bool PathExists(const std::string& name)
{
    struct stat st;
    return !name.empty() && ::stat(name.c_str(), &st) == 0;
}

// The folder part with its trailing "/" ("" when the name has none).
inline std::string FolderPart(const std::string& name)
{
    auto slash = name.find_last_of('/');
    return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

// The name without its folder.
inline std::string NamePart(const std::string& name)
{
    auto slash = name.find_last_of('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

// The extension without its dot, letters as written ("" when the name has none).
inline std::string ExtensionPart(const std::string& name)
{
    const std::string base = NamePart(name);
    auto dot = base.find_last_of('.');
    return dot == std::string::npos ? std::string() : base.substr(dot + 1);
}
