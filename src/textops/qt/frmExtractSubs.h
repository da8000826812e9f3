#pragma once
// TExtractSubs: the modal "Extract and Save Programs" dialog. It lists the
// programs of the active document window (a main program, then subprograms
// and macros), names them after the options, and makes windows or files of
// them: "Extract to Editor" (one window per program, in the subprogram
// folder), "Undo", "Save Files" (a save dialog per extracted window, with the
// "Close files as they are saved" and "Write over existing files" boxes), and
// "Extract and Save All" (every program a file in one folder, written
// through a temporary file). The extracted programs can be removed from the
// source in one undo step.
#include "textops/ExtractPrograms.h"
#include "textops/qt/TextToolHost.h"

#include <QDialog>
#include <QPointer>

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class RegData;
class TMDIChild;

// What the Extract and Append dialogs need of the main window besides what
// every text tool needs.
class ExtractHost : public TextToolHost {
public:
    // The document windows in the frame's window order.
    virtual std::vector<TMDIChild*> Children() = 0;
    // A new G-code window named `caption` for the file `path` (not read or
    // written), made active, with the editor settings of its extension.
    virtual TMDIChild* NewChild(const std::string& caption, const std::string& path) = 0;
    virtual bool IsFileOpen(const std::string& path) = 0;
    // Places this user's editing lock; false (after its own message) when
    // another user holds the file.
    virtual bool LockFileForEdit(const std::string& path) = 0;
    // Saves the window under `path`; on success the window takes the name
    // (file name, extension, caption, path hint, window list and tab).
    virtual bool SaveAs(TMDIChild& child, const std::string& path) = 0;
    virtual bool CloseWithQuestion(TMDIChild& child) = 0;
    virtual void CloseWithoutQuestion(TMDIChild& child) = 0;
    virtual void Cascade() = 0;
    // Brings the window to the front as the active one.
    virtual void MakeActive(TMDIChild& child) = 0;
    virtual RegData& Settings() = 0;
    // The folder of the last file opened (the Append dialog starts there).
    virtual std::string LastOpenDir() const { return {}; }
};

class TExtractSubs : public QDialog {
    Q_OBJECT
public:
    TExtractSubs(ExtractHost& host, QWidget* parent = nullptr);
    ~TExtractSubs() override;

    QLabel *lblSummary, *lblNumSubs, *lblExt, *lblMask, *lblFOpts, *lblSaveAllWarning;
    QListWidget* lBoxNames;
    QCheckBox *optReplaceColons, *optBracketPercents, *optRemoveFromOriginal, *optUseComment;
    QRadioButton *rbOnnnn, *rbnnnn, *rbUseMask;
    QLineEdit *txtExt, *txtMask;
    QPushButton *cmdApply, *cmdSplit, *cmdSaveSplit, *cmdSplitAll, *cmdUndo, *cmdClose;
    QGroupBox *TntGroupBox1, *TntGroupBox2, *TntGroupBox3;

    // The list's entries (file names from entry 1 on) and, after "Apply
    // Options", the programs' first lines.
    std::vector<std::string> entries;
    std::vector<int> startLines;
    // The save panel's boxes: "Write over existing files", "Close files as
    // they are saved".
    bool overwrite = false;
    bool closeOnSave = true;

    void cmdApplyClick();
    void cmdSplitClick();
    void cmdUndoClick();
    void cmdSaveSplitClick();
    void cmdSplitAllClick();

protected:
    void showEvent(QShowEvent* e) override;
    void done(int result) override;

private:
    void BuildControls();
    void Translate();
    void LoadOptions(TMDIChild* source);
    void SaveOptions();
    void ShowEntries();
    extract::ExtractOptions Options() const;
    bool AnyExtractedWindowModified();
    // The folder extracted windows are named in: the subprogram folder, else
    // the source's own folder.
    std::string ProgramFolder(const TMDIChild& source) const;
    // Removes the listed programs (entries 1 on, except those in `keep`) from
    // the source in one undo step and remembers how to put them back.
    void RemovePrograms(TMDIChild& source, const std::vector<bool>& keep);
    void Watch(TMDIChild& child, int& counter);
    void Error(const std::string& text);
    bool AskYesNo(const std::string& text);

    ExtractHost& host_;
    bool placed_ = false;
    // The options apply as they change until something is extracted.
    bool autoApply_ = true;
    std::string proposalFolder_;
    // The removal made by this dialog: its window, the text before it and
    // the edits made to the window since.
    QPointer<TMDIChild> removedFrom_;
    // The window the programs were last extracted from.
    QPointer<TMDIChild> extractedFrom_;
    std::string beforeRemoval_;
    int editsSinceRemoval_ = 0;
    // Extracted windows and the edits made to them since they were filled.
    std::map<TMDIChild*, int> editsSinceExtraction_;
};
