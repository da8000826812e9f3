/*
 * Interprets a Send To command as text, either as a folder path or as a program with arguments.
 * BuildProcess splits the command into words before it inserts the file name, so blanks or quotes
 * in that name cannot create further arguments.
 */
#include "app/SendToCommand.h"

#include <algorithm>
#include <vector>

namespace SendToCommand {

namespace {
std::string trimmedRight(const std::string& s)
{
    const size_t end = s.find_last_not_of(" \t");
    return end == std::string::npos ? std::string() : s.substr(0, end + 1);
}
} // namespace

bool IsFolder(const std::string& command)
{
    const std::string c = trimmedRight(command);
    return !c.empty() && (c.back() == '/' || c.back() == '\\');
}

std::string FolderOf(const std::string& command)
{
    std::string folder = trimmedRight(command);
    const size_t start = folder.find_first_not_of(" \t");
    folder.erase(0, start == std::string::npos ? folder.size() : start);
    std::replace(folder.begin(), folder.end(), '\\', '/');
    while (folder.size() > 1 && folder.back() == '/' && folder[folder.size() - 2] == '/')
        folder.pop_back();
    return folder;
}

bool HasFileMarker(const std::string& command)
{
    return command.find(kFileMarker) != std::string::npos;
}

bool BuildProcess(const std::string& command, Marker marker, const std::string& fileName,
                  platform::ProcessSpec& spec)
{
    std::vector<std::string> words;
    if (!platform::splitCommandLine(command, words) || words.empty() || words.front().empty())
        return false;
    const std::string m = kFileMarker;
    std::vector<std::string> args(words.begin() + 1, words.end());
    if (marker == Marker::FileName) {
        // The search resumes behind the inserted name. A file called "a&fn" would otherwise have
        // its own marker replaced again and again without end.
        for (std::string& a : args)
            for (size_t p = a.find(m); p != std::string::npos; p = a.find(m, p + fileName.size()))
                a.replace(p, m.size(), fileName);
    } else if (marker == Marker::DropFirst) {
        for (auto it = args.begin(); it != args.end(); ++it) {
            const size_t p = it->find(m);
            if (p == std::string::npos)
                continue;
            // An argument that was only the marker goes entirely, so the program gets no empty
            // argument; "-f&fn" becomes "-f". erase invalidates the iterator, which the break then
            // no longer uses.
            if (*it == m)
                args.erase(it);
            else
                it->erase(p, m.size());
            break;
        }
    }
    spec = {words.front(), std::move(args), {}};
    return true;
}

std::string ProgramOf(const std::string& command)
{
    std::vector<std::string> words;
    if (!platform::splitCommandLine(command, words) || words.empty())
        return {};
    return words.front();
}

} // namespace SendToCommand
