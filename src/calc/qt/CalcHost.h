#pragma once
// What the calculator tool windows need of the main window, so that they can be
// created, tested and wired without it.
#include <QPoint>

#include <memory>
#include <string>

class QWidget;
namespace platform {
class Registry;
}

class CalcHost {
public:
    // x of a dialog position that was never set.
    static constexpr int kNeverPlaced = -12345678;

    virtual ~CalcHost() = default;

    // The screen position shared by the tool windows ("DialogPos"): a window moves
    // its top-left corner there when shown and writes its own back when closed.
    virtual QPoint dialogPos() const = 0;
    virtual void setDialogPos(QPoint pos) = 0;

    // The registry and the settings key ("\Software\tessik10") under which the
    // programming calculator keeps its own value "ModeM".
    virtual platform::Registry& registry() = 0;
    virtual std::string settingsKeyPath() const = 0;

    // Gives an entry field or label the program's value context menu ("&Copy
    // Value", "&Paste Value"); without it the field keeps Qt's own menu.
    virtual void attachEditMenu(QWidget* field) { (void)field; }
};

// A host with its own position and the user's registry: enough for a frame that
// wires nothing else, and for tests (pass a registry file).
class BasicCalcHost : public CalcHost {
public:
    explicit BasicCalcHost(std::string registryFile = {});
    ~BasicCalcHost() override;

    QPoint dialogPos() const override { return pos_; }
    void setDialogPos(QPoint pos) override { pos_ = pos; }
    platform::Registry& registry() override { return *registry_; }
    std::string settingsKeyPath() const override { return keyPath_; }
    void setSettingsKeyPath(std::string path) { keyPath_ = std::move(path); }

private:
    QPoint pos_{kNeverPlaced, kNeverPlaced};
    std::unique_ptr<platform::Registry> registry_;
    std::string keyPath_ = "\\Software\\tessik10";
};
