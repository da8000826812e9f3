#pragma once
// A Prompter for tests: answers from a script, in order, and records every
// prompt shown (kind, caption, text, icon, buttons, dialog request).
//
// When the script is empty a prompt takes its default (default button of a
// message box, cancelId of a task dialog, cancel for file and folder dialogs)
// and counts as unanswered. A reply of the wrong kind for the prompt shown
// throws std::logic_error naming both, so a test sees the mismatch at once.
#include "platform/Prompter.h"

#include <deque>
#include <string>
#include <vector>

namespace platform {

struct ShownPrompt {
    enum class Kind { Message, Task, OpenFile, SaveFile, Folder, Print, Font, Color };
    Kind kind = Kind::Message;
    std::string caption;
    std::string instruction;              // task dialogs
    std::string text;
    Icon icon = Icon::None;
    Buttons buttons = Buttons::Ok;        // message boxes
    int defaultButton = 0;                // message boxes: index; task dialogs: id
    std::vector<std::string> buttonCaptions;
    FileRequest file;                     // file dialogs
    FolderRequest folder;                 // folder dialogs
    PrintRequest print;                   // print dialogs
    FontRequest font;                     // font dialogs
    ColorRequest color;                   // colour dialogs
};

class ScriptedPrompter final : public Prompter {
public:
    // Script entries, used in the order given.
    ScriptedPrompter& answer(Answer a);                 // message box
    ScriptedPrompter& pickTask(int id);               // task dialog
    ScriptedPrompter& pickFiles(std::vector<std::string> files, int filterIndex = 1);
    // The same, with the dialog's check boxes set as given on the way out.
    ScriptedPrompter& pickFilesWithOptions(std::vector<std::string> files, std::vector<bool> options);
    ScriptedPrompter& pickFolder(std::string folder);
    // Print dialog: prints into a PDF file at `outputFile`.
    ScriptedPrompter& pickPrinter(std::string outputFile);
    // Font dialog: the font chosen.
    ScriptedPrompter& pickFont(std::string family, double pointSize, bool bold = false, bool italic = false);
    // Colour dialog: chooses `color` (0x00BBGGRR).
    ScriptedPrompter& pickColor(uint32_t color);
    ScriptedPrompter& cancelDialog();                   // any file/folder/task/print/font/colour dialog

    Answer message(const MessageRequest& req) override;
    int task(const TaskRequest& req) override;
    FileResult openFile(const FileRequest& req) override;
    FileResult saveFile(const FileRequest& req) override;
    std::string chooseFolder(const FolderRequest& req) override;
    bool choosePrinter(PrinterSetup& printer, const PrintRequest& req) override;
    FontResult chooseFont(const FontRequest& req) override;
    bool chooseColor(const ColorRequest& req, uint32_t& color) override;

    const std::vector<ShownPrompt>& shown() const { return shown_; }
    const ShownPrompt& last() const;     // throws std::logic_error when nothing was shown
    size_t pending() const { return script_.size(); }
    int unanswered() const { return unanswered_; }
    void clear();

private:
    struct Reply {
        enum class Kind { Answer, Task, Files, Folder, Cancel, Printer, Font, Color };
        explicit Reply(Kind k = Kind::Cancel) : kind(k) {}
        Kind kind;
        Answer answer = Answer::None;
        int id = 0;
        std::vector<std::string> files;
        int filterIndex = 1;
        std::vector<bool> options;
        bool setOptions = false;
        std::string folder;
        std::string outputFile;
        FontResult font;
        uint32_t color = 0;
    };
    bool next(Reply& r);
    // Records a dialog and takes its reply: false when cancelled (or no reply
    // is left); a reply of another kind than `want` throws.
    bool dialogReply(ShownPrompt shown, Reply::Kind want, const char* what, Reply& r);
    FileResult fileDialog(ShownPrompt::Kind kind, const FileRequest& req);

    std::deque<Reply> script_;
    std::vector<ShownPrompt> shown_;
    int unanswered_ = 0;
};

} // namespace platform
