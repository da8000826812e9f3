#pragma once
// What the DNC dialogs (Machine List, machine settings, Port Explorer) need of
// the main window: its settings store and texts, the machine list with the
// machine being set up, dnc.ini, and the frame's serial port. The frame
// implements it where it opens the dialogs.
#include "dnc/MachineEntry.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QLabel;
class QWidget;
class RegData;
class SerialBridge;

namespace dnc {
class DncPortControl;
}

namespace platform {
class IniFile;
}

class DncHost {
public:
    // x of a dialog position that was never set.
    static constexpr int32_t kNeverPlaced = -12345678;

    virtual ~DncHost() = default;

    // The window the dialogs belong to.
    virtual QWidget* window() = 0;
    // The settings store (the registry and the settings key), or none.
    virtual RegData* regData() = 0;
    // The caption of the program's message boxes.
    virtual std::string msgCaption() const = 0;
    // A language file replaced the built-in texts.
    virtual bool langLoaded() const = 0;
    // The screen position shared by the tool windows ("DialogPos").
    virtual std::array<int32_t, 2>& dialogPos() = 0;

    // ---- the machine list
    virtual std::vector<dnc::MEntry>& machines() = 0;
    // The machine being set up or opened: an index into machines().
    virtual int& curMachine() = 0;
    // The display format of trigger characters (0-3), stored in dnc.ini.
    virtual int& triggerFormat() = 0;
    // Applies a change to dnc.ini as it is on disk now and writes it at once;
    // false after reporting a failure.
    virtual bool updateDncIni(const std::function<void(platform::IniFile&)>& change) = 0;
    // Writes `list` into dnc.ini; it then becomes machines() and the menus
    // that list the machines follow it. False after reporting a failure.
    virtual bool writeMachineList(const std::vector<dnc::MEntry>& list) = 0;

    // ---- the frame's serial port
    // Opens the port for machines()[curMachine()] (closed first); true when open.
    virtual bool openPort() = 0;
    virtual dnc::DncPortControl& port() = 0;
    // The port's events on the GUI thread.
    virtual SerialBridge* portEvents() = 0;
    // The Port Explorer is shown with its status label (where openPort()
    // reports), or gone again (both null).
    virtual void portExplorerShown(QWidget* explorer, QLabel* status) = 0;
    // Opens a file as plain text, read-only, in a document window.
    virtual void openTextFile(const std::string& path) = 0;
};
