#include "editor/SaveLeftovers.h"

#include "platform/AtomicFile.h"
#include "platform/Prompter.h"

#include <unistd.h>

namespace {

void Restore(const std::string& caption, const std::string& path, const std::string& leftover)
{
    std::string earlier, error;
    if (!platform::AtomicFile::Read(leftover, earlier)) {
        platform::prompter().error(caption, "Unable to read " + leftover + ". It stays beside " + path + ".");
        return;
    }
    if (!platform::AtomicFile::Write(path, earlier, 0666, &error)) {
        platform::prompter().error(caption, "Unable to restore the earlier text of " + path + "\n" + error +
                                                "\nThe copy stays in " + leftover + ".");
        return;
    }
    ::unlink(leftover.c_str());
}

} // namespace

void OfferSaveLeftovers(const std::string& caption, const std::string& path)
{
    for (const auto& left : platform::AtomicFile::Leftovers(path)) {
        std::string mine, theirs;
        // Stopped before the file was touched: the copy is the file itself.
        if (left.earlierText && platform::AtomicFile::Read(path, mine) &&
            platform::AtomicFile::Read(left.path, theirs) && mine == theirs) {
            ::unlink(left.path.c_str());
            continue;
        }
        platform::TaskRequest req;
        req.caption = caption;
        req.instruction = "A save of this file did not finish.";
        req.icon = platform::Icon::Warning;
        req.cancelId = kKeepLeftover;
        req.defaultId = kKeepLeftover;
        if (left.earlierText) {
            req.text = path + "\n\nThe save stopped while it was rewriting the file in place: the file may hold "
                              "neither its earlier nor its new text. Its earlier text is kept in " +
                       left.path + ".";
            req.buttons = {{kRestoreEarlierText, "Restore the earlier text"},
                           {kKeepLeftover, "Keep both (open the file as it is, keep the copy)"},
                           {kDeleteLeftover, "Delete the copy (open the file as it is)"}};
        } else {
            req.text = path + "\n\nThe save stopped before it replaced the file: the file holds the text it had "
                              "before that save. What the save had written (perhaps not all of it) is in " +
                       left.path + ".";
            req.buttons = {{kKeepLeftover, "Keep the unfinished copy"}, {kDeleteLeftover, "Delete the unfinished copy"}};
        }
        switch (platform::prompter().task(req)) {
        case kRestoreEarlierText:
            Restore(caption, path, left.path);
            break;
        case kDeleteLeftover:
            ::unlink(left.path.c_str());
            break;
        default:
            break;
        }
    }
}
