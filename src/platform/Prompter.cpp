/*
 * Keeps the current prompter and supplies one that answers without a user. prompter() returns the
 * installed object or g_headless, so callers have a usable reference before any setPrompter call.
 * The shorthands info, warning, error and ask build a MessageRequest and go through the virtual
 * message(), so they reach whichever class implements it.
 */
#include "platform/Prompter.h"

#include <cstdio>

namespace platform {

namespace {

// The row index is the value of Buttons, so a new set needs its row at the same position. None
// fills unused places and marks the end for buttonCount.
const Answer kSets[][3] = {
    {Answer::Ok, Answer::None, Answer::None},
    {Answer::Ok, Answer::Cancel, Answer::None},
    {Answer::Yes, Answer::No, Answer::None},
    {Answer::Yes, Answer::No, Answer::Cancel},
    {Answer::Retry, Answer::Cancel, Answer::None},
    {Answer::Abort, Answer::Retry, Answer::Ignore},
};

// Answers without a user: the text goes to stderr, the default button is taken.
class HeadlessPrompter final : public Prompter {
public:
    Answer message(const MessageRequest& req) override
    {
        std::fprintf(stderr, "[%s] %s\n", req.caption.c_str(), req.text.c_str());
        Answer a = buttonAnswer(req.buttons, req.defaultButton);
        // A default index outside the set falls back on the first button: YesNo with index 2 reads
        // None, then index 0 gives Yes.
        return a == Answer::None ? buttonAnswer(req.buttons, 0) : a;
    }
    int task(const TaskRequest& req) override
    {
        std::fprintf(stderr, "[%s] %s %s\n", req.caption.c_str(), req.instruction.c_str(),
                     req.text.c_str());
        // Unlike message(), this ignores the default button and answers as if the dialog had been
        // closed.
        return req.cancelId;
    }
    // A default FileResult has accepted false, which callers read as a cancelled dialog.
    FileResult openFile(const FileRequest&) override { return {}; }
    FileResult saveFile(const FileRequest&) override { return {}; }
    std::string chooseFolder(const FolderRequest&) override { return {}; }
};

HeadlessPrompter g_headless;
Prompter* g_current = nullptr;

} // namespace

Answer buttonAnswer(Buttons buttons, int index)
{
    if (index < 0 || index > 2)
        return Answer::None;
    return kSets[static_cast<int>(buttons)][index];
}

int buttonCount(Buttons buttons)
{
    int n = 0;
    // Counts up to the first None: YesNo stops at 2, while YesNoCancel fills its row and gives 3.
    while (n < 3 && buttonAnswer(buttons, n) != Answer::None)
        ++n;
    return n;
}

const char* answerCaption(Answer a)
{
    switch (a) {
    case Answer::Ok: return "OK";
    case Answer::Cancel: return "Cancel";
    case Answer::Abort: return "Abort";
    case Answer::Retry: return "Retry";
    case Answer::Ignore: return "Ignore";
    case Answer::Yes: return "Yes";
    case Answer::No: return "No";
    case Answer::None: break;
    }
    return "";
}

// HeadlessPrompter overrides neither this nor the font and colour dialogs below, so its calls end
// here; printer is left untouched.
bool Prompter::choosePrinter(PrinterSetup&, const PrintRequest& req)
{
    std::fprintf(stderr, "[print] %s: no printer chosen\n", req.title.c_str());
    return false;
}

FontResult Prompter::chooseFont(const FontRequest& req)
{
    std::fprintf(stderr, "[font] %s: no font chosen\n", req.title.c_str());
    return {};
}

bool Prompter::chooseColor(const ColorRequest& req, uint32_t&)
{
    std::fprintf(stderr, "[colour] %s: no colour chosen\n", req.title.c_str());
    return false;
}

Prompter& prompter()
{
    return g_current ? *g_current : g_headless;
}

// Only the pointer is kept, so p must stay alive until another one is installed.
Prompter* setPrompter(Prompter* p)
{
    Prompter* old = g_current;
    g_current = p;
    return old;
}

Answer Prompter::info(const std::string& caption, const std::string& text)
{
    // The values fill MessageRequest in the order of its members, here and in the shorthands
    // below, so reordering that struct means changing these calls.
    return message({caption, text, Icon::Information, Buttons::Ok, 0});
}

Answer Prompter::warning(const std::string& caption, const std::string& text)
{
    return message({caption, text, Icon::Warning, Buttons::Ok, 0});
}

Answer Prompter::error(const std::string& caption, const std::string& text)
{
    return message({caption, text, Icon::Error, Buttons::Ok, 0});
}

Answer Prompter::ask(const std::string& caption, const std::string& text, Buttons buttons,
                     Icon icon, int defaultButton)
{
    return message({caption, text, icon, buttons, defaultButton});
}

} // namespace platform
