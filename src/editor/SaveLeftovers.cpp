/*
 * Asks the user about the copies an interrupted save left beside a file and carries out the
 * answer. OfferSaveLeftovers walks the leftovers of one path: those with nothing new are passed
 * over, and the others become either a question each or one line of a shared notice. Question
 * turns a leftover's kind and savedSince into wording and buttons, and the id the prompter returns
 * selects restoring, keeping or deleting. OfferLeftoversWithoutFile asks in the same way about
 * leftovers whose own file is not there, so it offers no restore.
 */
#include "editor/SaveLeftovers.h"

#include "platform/AtomicFile.h"
#include "platform/Prompter.h"
#include "platform/UnfinishedSaves.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <unistd.h>

namespace {

using platform::LeftoverKind;
using platform::SaveLeftover;

// Gives local time to the minute, such as 2024-03-05 14:07. When the time cannot be converted, the
// buffer keeps its initial empty text and the sentence around it simply lacks the date.
std::string When(int64_t seconds)
{
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local {};
    char text[32] = "";
    if (localtime_r(&t, &local))
        std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
    return text;
}

void Delete(const std::string& caption, const SaveLeftover& left)
{
    // A copy that is already gone counts as deleted, so ENOENT raises no error.
    if (::unlink(left.path.c_str()) != 0 && errno != ENOENT)
        platform::prompter().error(caption, "Unable to delete " + left.path + ": " + std::strerror(errno));
}

// The copy is unlinked only after its text has been written into the file. Either failure returns
// before that, so the earlier text still exists in the copy and the message tells the user where.
void Restore(const std::string& caption, const SaveLeftover& left)
{
    std::string earlier, error;
    if (!platform::AtomicFile::Read(left.path, earlier)) {
        platform::prompter().error(caption, "Unable to read " + left.path + ". It stays beside " + left.file + ".");
        return;
    }
    // Into the file the save was writing (a link's target, every hard link).
    if (!platform::AtomicFile::Write(left.file, earlier, 0666, &error, true)) {
        platform::prompter().error(caption, "Unable to restore the earlier text of " + left.file + "\n" + error +
                                                "\nThe copy stays in " + left.path + ".");
        return;
    }
    ::unlink(left.path.c_str());
}

// The question about one leftover of the file `path`.
platform::TaskRequest Question(const std::string& caption, const std::string& path, const SaveLeftover& left)
{
    platform::TaskRequest req;
    req.caption = caption;
    req.icon = platform::Icon::Warning;
    // Closing the dialog yields kDecideLater, which no case of the callers' switches handles, so
    // the leftover stays untouched.
    req.cancelId = kDecideLater;
    req.defaultId = kKeepLeftover;
    const std::string stopped = When(left.stopped);
    // A later successful save means the file is whole again. Restoring would overwrite that newer
    // text, so this branch offers only keep and delete, whatever the kind.
    if (left.savedSince) {
        req.instruction = "A copy of an earlier text is beside this file.";
        switch (left.kind) {
        case LeftoverKind::EarlierText:
            req.text = "A copy of an earlier text, left by a save that stopped on " + stopped +
                       ", is beside this file: " + left.path + ".";
            break;
        case LeftoverKind::EarlierPart:
            req.text = "The start of an earlier text, left by a save that stopped on " + stopped +
                       ", is beside this file: " + left.path + ".";
            break;
        case LeftoverKind::NewText:
            req.text = "What a save that stopped on " + stopped +
                       " had written (perhaps not all of it) is beside this file: " + left.path + ".";
            break;
        }
        // The path the user opened heads the text, as left.path and left.file may be spelled
        // differently from it.
        req.text = path + "\n\n" + req.text + " The file has been saved since.";
        req.buttons = {{kKeepLeftover, "Keep the copy"}, {kDeleteLeftover, "Delete the copy"}};
        return req;
    }
    req.instruction = "A save of this file did not finish.";
    switch (left.kind) {
    case LeftoverKind::EarlierText:
        req.text = "The save that stopped on " + stopped +
                   " was rewriting the file in place: the file may hold neither its earlier nor its new text. "
                   "Its earlier text is kept whole in " +
                   left.path + ".";
        // This is the only place that offers a restore: the file may be torn, and the copy is
        // known to hold the earlier text whole.
        req.buttons = {{kRestoreEarlierText, "Restore the earlier text"},
                       {kKeepLeftover, "Keep both (open the file as it is, keep the copy)"},
                       {kDeleteLeftover, "Delete the copy (open the file as it is)"}};
        break;
    case LeftoverKind::EarlierPart:
        req.text = "The save that stopped on " + stopped +
                   " was still copying the file's earlier text and had not touched the file, which has changed "
                   "since. The start of that earlier text is in " +
                   left.path + ".";
        // The copy is only the start of the text and the file was never touched, so writing it
        // back would lose the rest.
        req.buttons = {{kKeepLeftover, "Keep the copy"}, {kDeleteLeftover, "Delete the copy"}};
        break;
    case LeftoverKind::NewText:
        req.text = "The save that stopped on " + stopped +
                   " did not replace the file: the file holds the text it had before that save. What the save had "
                   "written of its new text (perhaps not all of it) is in " +
                   left.path + ".";
        req.buttons = {{kKeepLeftover, "Keep the unfinished copy"}, {kDeleteLeftover, "Delete the unfinished copy"}};
        break;
    }
    req.text = path + "\n\n" + req.text;
    return req;
}

// What a leftover holds, in a line of the viewer's notice.
std::string Holding(const SaveLeftover& left)
{
    switch (left.kind) {
    case LeftoverKind::EarlierText:
        // The warning about a torn file applies only while no save has succeeded since.
        // OfferLeftoversWithoutFile sets savedSince on a copy to get the other wording.
        return left.savedSince ? "a whole copy of an earlier text" : "the file's earlier text, whole (the file may be torn)";
    case LeftoverKind::EarlierPart:
        return "the start of an earlier text";
    default:
        return "what a save had written (perhaps not all of it)";
    }
}

} // namespace

void OfferSaveLeftovers(const std::string& caption, const std::string& path, LeftoverQuestion how)
{
    if (how == LeftoverQuestion::None)
        return;
    std::string told;
    for (const SaveLeftover& left : platform::UnfinishedSaves::Of(path)) {
        // A copy of what the file holds anyway.
        if (platform::UnfinishedSaves::HoldsNothingNew(left)) {
            // Only the asking mode may remove files. In Tell mode the redundant copy is skipped
            // silently and stays on disk.
            if (how == LeftoverQuestion::Ask)
                ::unlink(left.path.c_str());
            continue;
        }
        if (how == LeftoverQuestion::Tell) {
            // Tell mode gathers one line per leftover here and asks nothing. The notice is shown
            // once, after the loop.
            told += "\n" + left.path + ": " + Holding(left) + ", left by a save that stopped on " + When(left.stopped) +
                    ".";
            continue;
        }
        // Each leftover is settled before the next question appears, so an answer applies to that
        // one copy only.
        switch (platform::prompter().task(Question(caption, path, left))) {
        case kRestoreEarlierText:
            Restore(caption, left);
            break;
        case kKeepLeftover:
            platform::UnfinishedSaves::Keep(left);
            break;
        case kDeleteLeftover:
            Delete(caption, left);
            break;
        default:
            break;
        }
    }
    // The text is filled only in Tell mode, so asking never ends with this notice, and a viewer
    // sees none when there was nothing to name.
    if (!told.empty())
        platform::prompter().message({caption,
                                      path + "\n\nA save of this file did not finish. Beside it are:" + told +
                                          "\n\nThe file is shown as it is.",
                                      platform::Icon::Information, platform::Buttons::Ok, 0});
}

void OfferLeftoversWithoutFile(const std::string& caption)
{
    for (const SaveLeftover& left : platform::UnfinishedSaves::WithoutTheirFile()) {
        platform::TaskRequest req;
        req.caption = caption;
        req.icon = platform::Icon::Warning;
        req.cancelId = kDecideLater;
        req.defaultId = kKeepLeftover;
        req.instruction = "A save did not finish.";
        // Unfinished new text with no file beside it means the save stopped before the file was
        // made. The other kinds hold text of a file that existed once, hence the different wording
        // below.
        if (left.kind == LeftoverKind::NewText)
            req.text = "A save as " + left.file + " stopped on " + When(left.stopped) +
                       " before the file was made. What it had written (perhaps not all of it) is in " + left.path +
                       ".";
        else
        {
            // Holding would otherwise describe an EarlierText leftover as "the file's earlier
            // text, whole (the file may be torn)", although there is no file. The flag is changed
            // on a copy, so Keep and Delete below still get the leftover as it was found.
            SaveLeftover gone = left;
            gone.savedSince = true; // nothing to be torn
            req.text = "A save of " + left.file + " that stopped on " + When(left.stopped) + " left " + Holding(gone) +
                       " in " + left.path + ". The file is no longer there.";
        }
        req.buttons = {{kKeepLeftover, "Keep the unfinished copy"}, {kDeleteLeftover, "Delete the unfinished copy"}};
        switch (platform::prompter().task(req)) {
        case kKeepLeftover:
            platform::UnfinishedSaves::Keep(left);
            break;
        case kDeleteLeftover:
            Delete(caption, left);
            break;
        default:
            break;
        }
    }
}
