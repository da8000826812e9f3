#pragma once
// Passes every prompt on to another prompter and first writes it to a file,
// one line each: what a test that runs the program itself reads to learn what
// the program said (the program installs it when TESSIK_PROMPT_LOG names a
// file). A line is the kind, then tab-separated fields; a tab, a line end and
// a backslash inside a field are written \t, \n (\r) and \\:
//   message <icon> <caption> <text>        icon: none, information, warning, error, question
//   task <icon> <caption> <instruction> <text>
//   open <title> / save <title> <file name> / folder <title> / print <title> / font <title> / colour <title>
#include "platform/Prompter.h"

#include <string>

namespace platform {

class PromptLog final : public Prompter {
public:
    // Appends to `file`; a prompt without a caption is written with
    // `defaultCaption`, as the box shows it.
    PromptLog(Prompter& inner, std::string file, std::string defaultCaption);

    Answer message(const MessageRequest& req) override;
    int task(const TaskRequest& req) override;
    FileResult openFile(const FileRequest& req) override;
    FileResult saveFile(const FileRequest& req) override;
    std::string chooseFolder(const FolderRequest& req) override;
    bool choosePrinter(PrinterSetup& printer, const PrintRequest& req) override;
    FontResult chooseFont(const FontRequest& req) override;
    bool chooseColor(const ColorRequest& req, uint32_t& color) override;

    // The field as a line holds it (tab, line ends and backslash escaped).
    static std::string Escape(const std::string& field);
    static const char* IconName(Icon icon);

private:
    void Write(std::initializer_list<std::string> fields) const;
    const std::string& CaptionOf(const std::string& caption) const;

    Prompter& inner_;
    std::string file_;
    std::string defaultCaption_;
};

} // namespace platform
