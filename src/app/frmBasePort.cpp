// TMainForm: the DNC link's serial port and protocol (opening the port for the
// current machine, setting its protocol).
#include "app/frmBase.h"
#include "app/DncPanel.h"

#include "dnc/DncPortControl.h"
#include "dnc/qt/SerialBridge.h"
#include "platform/LangText.h"
#include "platform/TraceCodes.h"
#include "platform/qt/QtText.h"
#include "settings/RegData.h"

#include <QLabel>

namespace {

// Creates the DNC port on first use and applies the current machine's line settings to it.
// OpenDNCPort and SetDNCProtocol both check curMachine against machines, copy that entry into a
// dnc::MachineLine here, and pass it to the shared DncPortControl. Opening also returns a text,
// which goes to the label the outcome selects.
dnc::MachineLine LineOf(const dnc::MEntry& e) {
    dnc::MachineLine m;
    m.port = e.port;
    m.speed = e.speed;
    m.dataBits = e.dataBits;
    m.stopBits = e.stopBits;
    m.parity = e.parity;
    m.handshake = e.handshake;
    m.protocol = e.protocol;
    m.delay = e.delay;
    m.cDelay = e.cDelay;
    m.dripFeed = e.dripFeed;
    return m;
}

} // namespace

// The port with its protocol and its event bridge: the port closes (a
// transfer is cancelled) before the bridge and the port go.
struct TMainForm::DncPortParts {
    DncPortParts(const platform::Registry* registry, const std::string& key)
        : control(registry, key), bridge(control.ComPort1)
    {
        control.DNCProtocol.SetEvents(&bridge);
    }
    ~DncPortParts()
    {
        control.DNCProtocol.CancelProtocol();
        control.ComPort1.Close();
        control.ComPort1.SetEventSink(nullptr);
    }
    // Must stay declared before bridge: members are built in declaration order, and bridge is
    // constructed from control.ComPort1.
    dnc::DncPortControl control;
    SerialBridge bridge;
};

dnc::DncPortControl& TMainForm::DncPort()
{
    // The registry and key path are handed over only on the first call; later calls return the
    // same object.
    if (!dncPortParts_) {
        dncPortParts_ = {new DncPortParts(regData ? &regData->GetRegistry() : nullptr,
                                          regData ? regData->GetKeyPath() : std::string("\\Software\\tessik10")),
                         [](DncPortParts* p) { delete p; }};
    }
    return dncPortParts_->control;
}

SerialBridge* TMainForm::PortEvents()
{
    // Called for its side effect: it makes sure dncPortParts_ exists before the bridge's address
    // is taken.
    DncPort();
    return &dncPortParts_->bridge;
}

bool TMainForm::OpenDNCPort()
{
    SetTraceCode(10058);
    if (PanelDNC)
        UpdateTransferTimes(-1, 0);
    dnc::DncPortControl& control = DncPort();
    // With three machines, indexes 0 to 2 pass; -1 or 3 closes the port and returns false without
    // setting a status text.
    if (curMachine < 0 || curMachine >= static_cast<int>(machines.size())) {
        control.ComPort1.Close();
        return false;
    }
    const auto out = control.OpenDNCPort(LineOf(machines[static_cast<size_t>(curMachine)]), DNCTerm != nullptr,
                                         [](int n, const std::string& english) { return LangTextOr(n, english); });
    // Stays null for any other target; the text is then not shown, but the result is still
    // returned.
    QLabel* target = nullptr;
    if (out.target == dnc::DncPortControl::Outcome::Target::PortExplorer) target = dncTermStatus;
    else if (out.target == dnc::DncPortControl::Outcome::Target::Panel) target = lblDNCStatus;
    if (target) target->setText(platform::fromUtf8(out.text));
    return out.open;
}

void TMainForm::SetDNCProtocol()
{
    SetTraceCode(10063);
    // Returns before DncPort(), so a bad index neither creates the port nor closes an open one.
    if (curMachine < 0 || curMachine >= static_cast<int>(machines.size())) return;
    DncPort().SetDNCProtocol(LineOf(machines[static_cast<size_t>(curMachine)]));
}
