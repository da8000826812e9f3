#pragma once
// The frame's side of the document windows: a DocumentHost over TMainForm, its
// settings store and its MDI area. Windows it creates live in the frame's MDI
// area; locks, mark positions, related files and shortened paths go to the
// frame's shared helpers. Saving goes to the frame's Save and Save As flows.
#include "editor/DocumentHost.h"

#include <functional>
#include <vector>

class TMainForm;

class FrameDocumentHost : public DocumentHost {
public:
    using SaveFlow = std::function<bool(TMDIChild&)>;

    FrameDocumentHost(TMainForm& frame, RegData& settings, SaveFlow save, SaveFlow saveAs);

    RegData& regData() override { return settings_; }
    std::string msgCaption() const override;
    bool textMode() const override;
    bool viewMode() const override;
    bool compareMode() const override;
    bool restrictedMode() const override;
    bool SaveDocument(TMDIChild& child) override { return save_ ? save_(child) : false; }
    bool SaveAsDialog(TMDIChild& child) override { return saveAs_ ? saveAs_(child) : false; }
    void WindowCaptionChanged(TMDIChild& child, const std::string& tabCaption) override;
    TMDIChild* CreateChild() override;
    void SetApplicationTitle(const std::string& title) override;
    void ShowStatus(TMDIChild& child, const std::string& text) override;
    bool LockFileForEdit(const std::string& path) override;
    void ReleaseFileLock(const std::string& path) override;
    void SaveMarkPosition(int characters, int line) override;
    bool OpenWithDesktop(const std::string& path) override;
    void FindRelatedInSubfolders(const std::string& folder, const std::string& pattern,
                                 const std::string& currentName, std::vector<std::string>& list) override;
    std::string ShortenPath(const std::string& path, int length) override;
    bool macroLibLoaded() const override;
    void CompareRunning(TMDIChild& child, bool running) override;
    void MarkButtonsChanged(TMDIChild& child, bool anyMark, bool dropDown) override;
    void FindNext() override;
    void PasteCommand(TMDIChild& child) override;
    void MacroCommand() override;
    void DeleteColumns(TMDIChild& child) override;
    void EnableSaveButtons(bool save, bool saveAs) override;
    void DocumentStateChanged(TMDIChild& child) override;
    void ExitProgram() override;
    void ImmediateSend() override;

    // The document windows in the frame's order.
    std::vector<TMDIChild*> Children() const;
    TMDIChild* ActiveChild() const;

private:
    TMainForm& frame_;
    RegData& settings_;
    SaveFlow save_, saveAs_;
};
