#pragma once
// Every message box, question, task dialog and file or folder dialog of the
// program goes through one Prompter, so tests can answer them and read what
// was shown. The interface is Qt-free: engines may ask questions too.
//
// Texts are UTF-8. Paths are the file system's byte names. File filters keep
// the Windows text form "Description|*.a;*.b|Other|*.c" (see FileFilter.h).
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

enum class Icon { None, Information, Warning, Error, Question };

// Button sets of a message box.
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };

// Answers carry the Windows dialog result numbers, so code that stores or
// compares them keeps working: IDOK 1, IDCANCEL 2, IDABORT 3, IDRETRY 4,
// IDIGNORE 5, IDYES 6, IDNO 7.
enum class Answer { None = 0, Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

struct MessageRequest {
    std::string caption;
    std::string text;
    Icon icon = Icon::None;
    Buttons buttons = Buttons::Ok;
    // 0-based index of the default button within the set (0 = first).
    int defaultButton = 0;
};

struct TaskButton {
    int id = 0;            // result when chosen (e.g. 101, 102...)
    std::string caption;
};

// A task dialog: a question with its own buttons (command links when
// commandLinks is set). Closing it without a choice answers cancelId.
struct TaskRequest {
    std::string caption;
    std::string instruction;   // main instruction (may be empty)
    std::string text;
    Icon icon = Icon::None;
    std::vector<TaskButton> buttons;
    int defaultId = 0;         // id of the default button, 0 = first
    bool commandLinks = true;
    int cancelId = 2;          // result when the dialog is closed
};

// A button below a file dialog that shows a folder (the dialog stays open and
// keeps a typed file name). A folder that does not exist is not shown.
struct FolderButton {
    std::string caption;
    std::string folder;
    bool visible = true;
    bool enabled = true;
};

// A check box below a file dialog (an option of the command that asks).
struct FileOption {
    std::string caption;
    bool checked = false;
};

struct FileRequest {
    std::string title;
    std::string initialDir;
    std::string fileName;        // preset name (save) or preselection
    std::string filter;          // "Desc|*.a;*.b|..." ; empty = all files
    int filterIndex = 1;         // 1-based, as the Windows dialogs count
    std::string defaultExt;      // without the dot; added to a typed name without one
    bool multiSelect = false;    // open only
    bool overwritePrompt = true; // save only
    std::vector<FolderButton> folderButtons; // the row of folder buttons
    std::vector<std::string> favourites;     // folders offered in the side bar
    std::vector<FileOption> options;         // check boxes below the dialog
};

struct FileResult {
    bool accepted = false;
    std::vector<std::string> files; // chosen files, full paths
    int filterIndex = 1;            // the filter chosen, 1-based
    std::vector<bool> options;      // the check boxes as the dialog closed (also on cancel)
    const std::string& file() const { static const std::string none; return files.empty() ? none : files.front(); }
};

struct FolderRequest {
    std::string title;
    std::string initialDir;
};

// The printer a print dialog sets up in place. Qt-free: the Qt layer wraps
// its QPrinter in one (platform/qt/PrintDialog.h).
class PrinterSetup {
public:
    virtual ~PrinterSetup() = default;
    // Prints into this file (PDF) instead of a printer.
    virtual void setOutputFile(const std::string& path) = 0;
    virtual std::string printerName() const = 0;
};

// A colour dialog. Colours are Windows colour values (0x00BBGGRR).
struct ColorRequest {
    std::string title;
    uint32_t initial = 0;
};

struct PrintRequest {
    std::string title;
    bool pageRange = false;   // offer a range of pages
    bool selection = false;   // offer printing the selection
    bool currentPage = false; // offer printing the current page
    // The printer's page set-up only (paper, orientation), confirmed with
    // OK: nothing is printed, so neither a printer nor an output file is offered.
    bool pageSetup = false;
};

// A font dialog ("Assign Font"): the font it starts with.
struct FontRequest {
    std::string title;
    std::string family;
    int pointSize = 10;
    bool bold = false;
    bool italic = false;
};

struct FontResult {
    bool accepted = false;
    std::string family;
    double pointSize = 0;
    bool bold = false;
    bool italic = false;
};

class Prompter {
public:
    virtual ~Prompter() = default;
    virtual Answer message(const MessageRequest& req) = 0;
    virtual int task(const TaskRequest& req) = 0;
    virtual FileResult openFile(const FileRequest& req) = 0;
    virtual FileResult saveFile(const FileRequest& req) = 0;
    // Empty when cancelled.
    virtual std::string chooseFolder(const FolderRequest& req) = 0;
    // The print dialog for `printer`: false when cancelled (the printer may
    // then hold anything). Without an implementation nothing is chosen.
    virtual bool choosePrinter(PrinterSetup& printer, const PrintRequest& req);
    // A font dialog; not accepted when cancelled. Without an implementation
    // nothing is chosen.
    virtual FontResult chooseFont(const FontRequest& req);
    // The colour dialog: false when cancelled (color unchanged). Without an
    // implementation nothing is chosen.
    virtual bool chooseColor(const ColorRequest& req, uint32_t& color);

    // Shorthands for the common boxes.
    Answer info(const std::string& caption, const std::string& text);
    Answer warning(const std::string& caption, const std::string& text);
    Answer error(const std::string& caption, const std::string& text);
    Answer ask(const std::string& caption, const std::string& text, Buttons buttons,
               Icon icon = Icon::Question, int defaultButton = 0);
};

// The program's prompter. The program installs the Qt one at start, tests a
// ScriptedPrompter. Until one is installed a headless prompter answers: it
// writes the text to stderr and takes the default button (cancel for dialogs).
Prompter& prompter();
// Installs p (not owned; nullptr goes back to the headless one). Returns the previous one.
Prompter* setPrompter(Prompter* p);

// Installs a prompter for the life of the scope (tests, nested tools).
class ScopedPrompter {
public:
    explicit ScopedPrompter(Prompter& p) : previous_(setPrompter(&p)) {}
    ~ScopedPrompter() { setPrompter(previous_); }
    ScopedPrompter(const ScopedPrompter&) = delete;
    ScopedPrompter& operator=(const ScopedPrompter&) = delete;
private:
    Prompter* previous_;
};

// The answer of button index i of a set (Answer::None when out of range).
Answer buttonAnswer(Buttons buttons, int index);
// Number of buttons of a set.
int buttonCount(Buttons buttons);
// English captions ("OK", "Cancel", "Yes"...).
const char* answerCaption(Answer a);

} // namespace platform
