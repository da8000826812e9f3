/*
 * Wraps another Prompter: each override writes its request to the file, then hands the same
 * request to inner_ and returns its answer unchanged. The write has to come first, because the
 * inner call may not return until the user has answered, and a reader must see the question while
 * it is open. Answers are not logged.
 */
#include "platform/PromptLog.h"

#include <fcntl.h>
#include <unistd.h>

namespace platform {

// inner is kept by reference and must outlive this object.
PromptLog::PromptLog(Prompter& inner, std::string file, std::string defaultCaption)
    : inner_(inner), file_(std::move(file)), defaultCaption_(std::move(defaultCaption))
{
}

// Escaping the backslash keeps the text reversible: a tab becomes \t, while a backslash followed
// by t becomes \\t.
std::string PromptLog::Escape(const std::string& field)
{
    std::string out;
    out.reserve(field.size());
    for (char c : field) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
        }
    }
    return out;
}

const char* PromptLog::IconName(Icon icon)
{
    switch (icon) {
    case Icon::Information: return "information";
    case Icon::Warning: return "warning";
    case Icon::Error: return "error";
    case Icon::Question: return "question";
    case Icon::None: break;
    }
    return "none";
}

void PromptLog::Write(std::initializer_list<std::string> fields) const
{
    std::string line;
    for (const std::string& f : fields) {
        // An empty line stands for "first field", so the first field must not be empty; the kinds
        // passed below never are.
        if (!line.empty())
            line += '\t';
        line += Escape(f);
    }
    line += '\n';
    // One write per line, appended: a reader never sees half a line of a
    // prompt that is on the screen.
    const int fd = ::open(file_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    // A file that cannot be opened costs only the log line; the prompt still goes on to inner_.
    if (fd < 0)
        return;
    ssize_t done = ::write(fd, line.data(), line.size());
    (void)done;
    ::close(fd);
}

const std::string& PromptLog::CaptionOf(const std::string& caption) const
{
    return caption.empty() ? defaultCaption_ : caption;
}

Answer PromptLog::message(const MessageRequest& req)
{
    // The default caption goes into the log line only; inner_ receives the request with its
    // caption as given.
    Write({"message", IconName(req.icon), CaptionOf(req.caption), req.text});
    return inner_.message(req);
}

int PromptLog::task(const TaskRequest& req)
{
    Write({"task", IconName(req.icon), CaptionOf(req.caption), req.instruction, req.text});
    return inner_.task(req);
}

FileResult PromptLog::openFile(const FileRequest& req)
{
    Write({"open", req.title});
    return inner_.openFile(req);
}

FileResult PromptLog::saveFile(const FileRequest& req)
{
    Write({"save", req.title, req.fileName});
    return inner_.saveFile(req);
}

std::string PromptLog::chooseFolder(const FolderRequest& req)
{
    Write({"folder", req.title});
    return inner_.chooseFolder(req);
}

bool PromptLog::choosePrinter(PrinterSetup& printer, const PrintRequest& req)
{
    Write({"print", req.title});
    return inner_.choosePrinter(printer, req);
}

FontResult PromptLog::chooseFont(const FontRequest& req)
{
    Write({"font", req.title});
    return inner_.chooseFont(req);
}

bool PromptLog::chooseColor(const ColorRequest& req, uint32_t& color)
{
    Write({"colour", req.title});
    return inner_.chooseColor(req, color);
}

} // namespace platform
