#pragma once
// What a document window needs of the frame that holds it: the settings
// store, start-up switches, saving, window list and tabs, the application
// title and a few shared helpers. The frame implements it; tests give a small
// host of their own.
#include <string>
#include <vector>

class RegData;
class TMDIChild;

class DocumentHost {
public:
    virtual ~DocumentHost() = default;

    virtual RegData& regData() = 0;
    virtual std::string msgCaption() const { return "Zolt Tessik"; }

    // Start-up switches.
    virtual bool textMode() const { return false; }       // "-t"
    virtual bool viewMode() const { return false; }       // "-v"
    virtual bool compareMode() const { return false; }    // "-c"
    virtual bool restrictedMode() const { return false; } // "-m"

    // Saving (the frame's Save and Save As flows). True when the file was written.
    virtual bool SaveDocument(TMDIChild& child) = 0;
    virtual bool SaveAsDialog(TMDIChild& child) = 0;

    // The frame's editor settings for a window (font, colours, schemes...).
    virtual void ApplyEditorSettings(TMDIChild& child);

    // Window list and tabs: the window's caption changed, or it closes.
    virtual void WindowCaptionChanged(TMDIChild& child, const std::string& tabCaption) {}
    virtual void WindowClosing(TMDIChild& child) {}
    // Opens a related file in a new window (the frame creates and registers it).
    virtual TMDIChild* CreateChild() { return nullptr; }
    // The application title and the file-type list follow the active window.
    virtual void SetApplicationTitle(const std::string& title) {}
    virtual void ShowDocType(int type) {}
    // The caret position text of a window ("line/count  : column") for the status bar.
    virtual void ShowStatus(TMDIChild& child, const std::string& text) {}
    // Whether the frame runs a backplotter, a compare or the macro processor.
    virtual bool macroLibLoaded() const { return false; }
    virtual void RequestCompareAbort() {}
    // The editing lock of a file about to open: true when another user holds
    // it (the file then opens read-only).
    virtual bool LockFileForEdit(const std::string& path) { return false; }
    // A compare run starts or ends in a window: the frame disables meanwhile
    // the commands that would disturb it (another compare, closing all...).
    virtual void CompareRunning(TMDIChild& child, bool running) {}
    // The frame's Save and Save As buttons (compare mode switches them).
    virtual void EnableSaveButtons(bool save, bool saveAs) {}
    // The window's file, read-only state or type changed: the frame's
    // commands follow it when it is the active window.
    virtual void DocumentStateChanged(TMDIChild& child) {}
    // The frame's Exit command (a command-line compare ends the program on Return).
    virtual void ExitProgram() {}
    // The document window's lock file and mark position (shared helpers).
    virtual void ReleaseFileLock(const std::string& path) {}
    virtual void SaveMarkPosition(int characters, int line) {}
    // Opens a file with the desktop's program for its type; false when there is none.
    virtual bool OpenWithDesktop(const std::string& path) { return false; }
    virtual void FindRelatedInSubfolders(const std::string& folder, const std::string& pattern,
                                         const std::string& currentName, std::vector<std::string>& list)
    {
    }
    virtual std::string ShortenPath(const std::string& path, int length) { return path; }

    // ---- edit and search commands of the document windows
    // The go-to-mark button: enabled when the window has a mark, its drop-down
    // when it has one of the marks 1-9.
    virtual void MarkButtonsChanged(TMDIChild& child, bool anyMark, bool dropDown) {}
    // F3: the find window's Find Next; F2: the DNC Immediate Send.
    virtual void FindNext() {}
    virtual void ImmediateSend() {}
    // The frame's Paste, breakpoint toggle and macro-processor commands.
    virtual void PasteCommand(TMDIChild& child);
    virtual void ToggleBreakpoint(TMDIChild& child);
    virtual void MacroCommand() {}
    // Opens the Delete by Column dialog on the window.
    virtual void DeleteColumns(TMDIChild& child) {}
};
