#pragma once
// A DNC-mode frame shown with a given dnc.ini, and helpers for the modal
// machine dialogs it opens.
#include "FrameFixture.h"

#include "dnc/DncPortControl.h"
#include "dnc/MachineList.h"
#include "platform/AtomicFile.h"
#include "platform/IniFile.h"
#include "platform/Registry.h"
#include "settings/RegData.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

// For a frame not shown yet: `list` goes into its dnc.ini and port COM5 is
// mapped to `tty` (a pty), with no lock files.
inline void SetUpDncMachines(TMainForm& f, const std::vector<dnc::MEntry>& list, const std::string& tty)
{
    platform::IniFile ini(f.dncIni->FileName());
    dnc::WriteMachineSections(ini, list);
    ini.WriteInteger("LastDFmt", "Fmt", 0);
    EXPECT_TRUE(ini.UpdateFile());
    f.dncIni->Reload();
    platform::Registry& reg = f.regData->GetRegistry();
    const std::string ports = f.regData->GetKeyPath() + "\\Ports";
    EXPECT_TRUE(reg.CreateKey(ports));
    EXPECT_TRUE(reg.WriteString(ports, "COM5", tty));
    f.DncPort().ComPort1.lockDir = "";
}

class DncFrameFixture : public FrameFixture {
protected:
    // A frame whose dnc.ini holds `ini` ("" for none) when it is shown.
    TMainForm* shown(const std::string& ini, std::vector<std::string> args = {"-dnc"})
    {
        TMainForm* f = frame(std::move(args));
        iniPath = f->dncIni->FileName();
        if (!ini.empty())
            std::ofstream(iniPath, std::ios::binary) << ini;
        f->dncIni->Reload();
        f->show();
        return f;
    }
    std::string iniBytes() const
    {
        std::string b;
        platform::AtomicFile::Read(iniPath, b);
        return b;
    }
    // Three machines: `first`, B (on the Send and Receive menus, COM3 at
    // 9600, filter "%", start command DC2) and C.
    static std::string threeMachines(const std::string& first)
    {
        return "[LastDFmt]\r\nFmt=0\r\n[M0]\r\nName=" + first +
               "\r\n[M1]\r\nName=B\r\nFunct=3\r\nComm=3,9600\r\nFilterDN=%\r\nTrig0=18,0,0,0\r\n[M2]\r\nName=C\r\n";
    }
    // Runs `inDialog` in the next modal dialog of type D once it shows.
    template <class D>
    static void whenModal(std::function<void(D&)> inDialog)
    {
        QTimer::singleShot(0, [inDialog] {
            auto* d = qobject_cast<D*>(QApplication::activeModalWidget());
            EXPECT_NE(d, nullptr) << "no " << D::staticMetaObject.className() << " shown";
            if (d)
                inDialog(*d);
        });
    }
    static QMenu* configMenu(TMainForm& f) { return f.findChild<QMenu*>(QStringLiteral("mnuODNCMCfg")); }
    static QStringList configItems(TMainForm& f)
    {
        QStringList out;
        for (QAction* a : configMenu(f)->actions())
            out << a->text();
        return out;
    }
    static std::vector<int> configTags(TMainForm& f)
    {
        std::vector<int> out;
        for (QAction* a : configMenu(f)->actions())
            out.push_back(a->data().toInt());
        return out;
    }

    std::string iniPath;
};
