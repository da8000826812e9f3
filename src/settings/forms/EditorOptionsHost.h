#pragma once
// What the Editor Options dialog needs of the main window: the settings
// store, the active document window, the start-up switches, the shared dialog
// position, and the effects of OK on the frame. The frame implements it;
// tests give a host of their own.
#include <array>
#include <cstdint>
#include <string>

class RegData;
class SettingsWindow;

class EditorOptionsHost {
public:
    virtual ~EditorOptionsHost() = default;

    virtual RegData& regData() = 0;
    // The active document window whose option set the dialog shows (nullptr:
    // the global values) and its document type (0 G-code, 1 text, 2 APT CL,
    // 3 conversational).
    virtual const SettingsWindow* window() const = 0;
    virtual int documentType() const = 0;

    virtual bool viewMode() const { return false; }       // "-v", "-vc", "-vcb"
    virtual bool limitedOptions() const { return false; } // "-o1"
    virtual std::string msgCaption() const { return "Zolt Tessik"; }
    // The characters offered for NUL bytes, in order.
    virtual std::string nulChoices() const
    {
        return std::string("~`^") + static_cast<char>(164) + static_cast<char>(172);
    }
    // The position shared by the tool dialogs; x -12345678: never placed.
    virtual std::array<int32_t, 2>& dialogPos() = 0;

    // The reference file: the copy shipped beside the program and the user's copy.
    virtual std::string distributedReferenceFile() const = 0;
    virtual std::string userReferenceFile() const = 0;

    // Effects on the frame, in the order OK runs them.
    virtual void WatchOutsideChanges(bool on) {}
    virtual void ApplyToolbars() {}
    virtual void RebuildSendTo() {}
    virtual void ShowRelatedCommands(bool visible) {}
    virtual void ShowWindowTabs(bool visible) {}
    virtual void ApplyEditorSettingsToAll() {}
    // The option-set switch, its active list or upper-case typing changed in
    // the settings store: the frame's copies follow.
    virtual void OptionSetsChanged() {}
    // The reference file was restored: the CNC Reference command is shown.
    virtual void ReferenceRestored() {}
};
