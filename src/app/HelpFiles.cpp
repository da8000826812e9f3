/*
 * Derives help page names from a help file's name by swapping its ending.
 */
#include "app/HelpFiles.h"

#include "app/PathParts.h"

namespace {
std::string WithoutHtml(const std::string& file)
{
    // The match is case-sensitive and a name without this ending is kept whole, so "x.HTML" leads
    // to "x.HTMLd.html".
    const std::string ext = ".html";
    return file.size() >= ext.size() && file.compare(file.size() - ext.size(), ext.size(), ext) == 0
               ? file.substr(0, file.size() - ext.size())
               : file;
}
} // namespace

std::string DncHelpFile(const std::string& helpFile) { return WithoutHtml(helpFile) + "d.html"; }

std::string HelpPage(const std::string& helpFile, int context)
{
    const std::string page = WithoutHtml(helpFile) + "-" + std::to_string(context) + ".html";
    return PathExists(page) ? page : helpFile;
}
