/*
 * Answers prompts from a queue of prepared replies instead of asking a user, and records each
 * prompt for later inspection. The pick methods, answer() and cancelDialog() append to script_;
 * each prompt method then adds a ShownPrompt to shown_ and takes one reply from the front, so
 * replies must be queued in the order the prompts will come. A reply of the wrong kind throws
 * std::logic_error. With an empty queue a prompt falls back to its default or to cancel and is
 * counted in unanswered_.
 */
#include "platform/ScriptedPrompter.h"

#include <stdexcept>

namespace platform {

namespace {
const char* replyName(int k)
{
    static const char* names[] = {"answer", "task choice", "files", "folder", "cancel", "printer", "font"};
    return names[k];
}
} // namespace

// Like the other queueing methods, returns the object itself, so a whole sequence of replies can
// be chained in one expression.
ScriptedPrompter& ScriptedPrompter::answer(Answer a)
{
    Reply r(Reply::Kind::Answer);
    r.answer = a;
    script_.push_back(std::move(r));
    return *this;
}

ScriptedPrompter& ScriptedPrompter::pickTask(int id)
{
    Reply r(Reply::Kind::Task);
    r.id = id;
    script_.push_back(std::move(r));
    return *this;
}

ScriptedPrompter& ScriptedPrompter::pickFiles(std::vector<std::string> files, int filterIndex)
{
    Reply r(Reply::Kind::Files);
    r.files = std::move(files);
    r.filterIndex = filterIndex;
    script_.push_back(std::move(r));
    return *this;
}

ScriptedPrompter& ScriptedPrompter::pickFilesWithOptions(std::vector<std::string> files, std::vector<bool> options)
{
    Reply r(Reply::Kind::Files);
    r.files = std::move(files);
    r.options = std::move(options);
    // Tells fileDialog that the option states were scripted; without this flag it keeps the states
    // the request came with.
    r.setOptions = true;
    script_.push_back(std::move(r));
    return *this;
}

ScriptedPrompter& ScriptedPrompter::pickFolder(std::string folder)
{
    Reply r(Reply::Kind::Folder);
    r.folder = std::move(folder);
    script_.push_back(std::move(r));
    return *this;
}

ScriptedPrompter& ScriptedPrompter::pickPrinter(std::string outputFile)
{
    Reply r(Reply::Kind::Printer);
    r.outputFile = std::move(outputFile);
    script_.push_back(std::move(r));
    return *this;
}

ScriptedPrompter& ScriptedPrompter::pickFont(std::string family, double pointSize, bool bold, bool italic)
{
    Reply r(Reply::Kind::Font);
    // The leading true is what a scripted choice carries; a cancelled font dialog returns a
    // value-initialized FontResult instead.
    r.font = {true, std::move(family), pointSize, bold, italic};
    script_.push_back(std::move(r));
    return *this;
}

ScriptedPrompter& ScriptedPrompter::pickColor(uint32_t color)
{
    Reply r(Reply::Kind::Color);
    r.color = color;
    script_.push_back(std::move(r));
    return *this;
}

// Fits the task prompt and the dialogs. A message box accepts only an Answer, so there this reply
// throws.
ScriptedPrompter& ScriptedPrompter::cancelDialog()
{
    script_.push_back(Reply(Reply::Kind::Cancel));
    return *this;
}

// Takes the oldest reply out of the queue. When none is left it leaves `r` as it was and counts
// the prompt as unanswered.
bool ScriptedPrompter::next(Reply& r)
{
    if (script_.empty()) {
        ++unanswered_;
        return false;
    }
    r = std::move(script_.front());
    script_.pop_front();
    return true;
}

// Only builds the exception; the caller throws it. The prompt's text or title is quoted in it to
// show where script and program parted.
static std::logic_error mismatch(const char* prompt, int replyKind, const std::string& text)
{
    return std::logic_error(std::string("scripted prompter: ") + prompt + " \"" + text +
                            "\" got a scripted " + replyName(replyKind));
}

Answer ScriptedPrompter::message(const MessageRequest& req)
{
    ShownPrompt s;
    s.kind = ShownPrompt::Kind::Message;
    s.caption = req.caption;
    s.text = req.text;
    s.icon = req.icon;
    s.buttons = req.buttons;
    s.defaultButton = req.defaultButton;
    for (int i = 0; i < buttonCount(req.buttons); ++i)
        s.buttonCaptions.push_back(answerCaption(buttonAnswer(req.buttons, i)));
    // Recorded before a reply is taken, so the prompt can still be inspected when the reply turns
    // out to be missing or of the wrong kind.
    shown_.push_back(s);

    Reply r(Reply::Kind::Cancel);
    if (!next(r)) {
        // An unscripted message box acts as if the default button was pressed, or the first button
        // when the default index yields no answer.
        Answer a = buttonAnswer(req.buttons, req.defaultButton);
        return a == Answer::None ? buttonAnswer(req.buttons, 0) : a;
    }
    if (r.kind != Reply::Kind::Answer)
        throw mismatch("message box", static_cast<int>(r.kind), req.text);
    return r.answer;
}

int ScriptedPrompter::task(const TaskRequest& req)
{
    ShownPrompt s;
    s.kind = ShownPrompt::Kind::Task;
    s.caption = req.caption;
    s.instruction = req.instruction;
    s.text = req.text;
    s.icon = req.icon;
    // Holds a button id here, whereas message() stores a position among the buttons.
    s.defaultButton = req.defaultId;
    for (const auto& b : req.buttons)
        s.buttonCaptions.push_back(b.caption);
    shown_.push_back(s);

    Reply r(Reply::Kind::Cancel);
    // Running out of replies and a scripted cancel give the same id; only unanswered_ tells them
    // apart.
    if (!next(r))
        return req.cancelId;
    if (r.kind == Reply::Kind::Cancel)
        return req.cancelId;
    if (r.kind != Reply::Kind::Task)
        throw mismatch("task dialog", static_cast<int>(r.kind), req.text);
    return r.id;
}

// Common path of the file, folder, printer, font and colour dialogs: record, take a reply, check
// its kind. False means cancelled or unanswered, and the caller then returns its own cancel
// result.
bool ScriptedPrompter::dialogReply(ShownPrompt shown, Reply::Kind want, const char* what, Reply& r)
{
    // Copied first, because `shown` is moved away on the next line and the title may still be
    // needed for the error.
    const std::string title = shown.caption;
    shown_.push_back(std::move(shown));
    if (!next(r) || r.kind == Reply::Kind::Cancel)
        return false;
    if (r.kind != want)
        throw mismatch(what, static_cast<int>(r.kind), title);
    return true;
}

FileResult ScriptedPrompter::fileDialog(ShownPrompt::Kind kind, const FileRequest& req)
{
    ShownPrompt s;
    s.kind = kind;
    s.caption = req.title;
    s.file = req;
    FileResult res;
    // Filter and option states start from the request, so a cancelled dialog hands them back
    // unchanged.
    res.filterIndex = req.filterIndex;
    for (const FileOption& o : req.options)
        res.options.push_back(o.checked);
    Reply r(Reply::Kind::Cancel);
    if (!dialogReply(std::move(s), Reply::Kind::Files,
                     kind == ShownPrompt::Kind::OpenFile ? "open dialog" : "save dialog", r))
        return res;
    // A scripted empty file list counts as not accepted, although its filter and options are still
    // taken over.
    res.accepted = !r.files.empty();
    res.files = std::move(r.files);
    res.filterIndex = r.filterIndex;
    if (r.setOptions)
        for (size_t i = 0; i < r.options.size() && i < res.options.size(); ++i)
            res.options[i] = r.options[i];
    return res;
}

FileResult ScriptedPrompter::openFile(const FileRequest& req)
{
    return fileDialog(ShownPrompt::Kind::OpenFile, req);
}

FileResult ScriptedPrompter::saveFile(const FileRequest& req)
{
    return fileDialog(ShownPrompt::Kind::SaveFile, req);
}

std::string ScriptedPrompter::chooseFolder(const FolderRequest& req)
{
    ShownPrompt s;
    s.kind = ShownPrompt::Kind::Folder;
    s.caption = req.title;
    s.folder = req;
    Reply r(Reply::Kind::Cancel);
    // An empty string stands for cancel.
    return dialogReply(std::move(s), Reply::Kind::Folder, "folder dialog", r) ? r.folder : std::string();
}

bool ScriptedPrompter::choosePrinter(PrinterSetup& printer, const PrintRequest& req)
{
    ShownPrompt s;
    s.kind = ShownPrompt::Kind::Print;
    s.caption = req.title;
    s.print = req;
    Reply r(Reply::Kind::Cancel);
    // On cancel the caller's printer setup is not touched; chooseColor treats `color` the same
    // way.
    if (!dialogReply(std::move(s), Reply::Kind::Printer, "print dialog", r))
        return false;
    printer.setOutputFile(r.outputFile);
    return true;
}

FontResult ScriptedPrompter::chooseFont(const FontRequest& req)
{
    ShownPrompt s;
    s.kind = ShownPrompt::Kind::Font;
    s.caption = req.title;
    s.font = req;
    Reply r(Reply::Kind::Cancel);
    if (!dialogReply(std::move(s), Reply::Kind::Font, "font dialog", r))
        return {};
    return r.font;
}

bool ScriptedPrompter::chooseColor(const ColorRequest& req, uint32_t& color)
{
    ShownPrompt s;
    s.kind = ShownPrompt::Kind::Color;
    s.caption = req.title;
    s.color = req;
    Reply r(Reply::Kind::Cancel);
    if (!dialogReply(std::move(s), Reply::Kind::Color, "colour dialog", r))
        return false;
    color = r.color;
    return true;
}

// The reference points into shown_, so it must not be used after clear().
const ShownPrompt& ScriptedPrompter::last() const
{
    if (shown_.empty())
        throw std::logic_error("scripted prompter: nothing was shown");
    return shown_.back();
}

// Drops unused replies as well as the record, so one object can serve several independent runs.
void ScriptedPrompter::clear()
{
    script_.clear();
    shown_.clear();
    unanswered_ = 0;
}

} // namespace platform
