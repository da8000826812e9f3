/*
 * Keeps one process-wide table and lets free functions load it and look texts up with an English
 * fallback. Lookups go through langTable, so a load shows in the next one.
 */
#include "platform/LangText.h"

#include "platform/Folders.h"

namespace platform {

LangTable& langTable()
{
    static LangTable table;
    return table;
}

std::string langFilePath()
{
    std::string p = programPath();
    auto slash = p.find_last_of('/');
    auto dot = p.find_last_of('.');
    // A dot in a folder name is no extension: /opt/app.d/prog becomes /opt/app.d/prog.lan.
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        p.resize(dot);
    return p + ".lan";
}

} // namespace platform

bool LoadLangTable()
{
    return LoadLangTable(platform::langFilePath());
}

bool LoadLangTable(const std::string& path)
{
    // loadFile leaves the entries alone when it fails, so without this the old language would
    // stay.
    platform::langTable().clear();
    return platform::langTable().loadFile(path);
}

bool LangLoaded()
{
    return platform::langTable().loaded();
}

std::string GetLangText(int n)
{
    if (n < 0)
        return LoadLangTable() ? "OK" : "NO";
    return platform::langTable().text(n);
}

bool HasLangText(int n)
{
    return platform::langTable().has(n);
}

std::string LangTextOr(int n, const std::string& english)
{
    return HasLangText(n) ? platform::langTable().text(n) : english;
}

std::string LangTextOr(const std::string& english, int n)
{
    return LangTextOr(n, english);
}
