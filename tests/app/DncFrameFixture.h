#pragma once
// A DNC-mode frame shown with a given dnc.ini, and helpers for the modal
// machine dialogs it opens.
#include "FrameFixture.h"

#include "app/DncPanel.h"
#include "dnc/DncPortControl.h"
#include "dnc/MachineList.h"
#include "platform/AtomicFile.h"
#include "platform/IniFile.h"
#include "platform/Registry.h"
#include "settings/RegData.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QTimer>

#include <chrono>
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
    // The colour a lamp shows, read from its drawing (inside its border).
    static QColor lampColour(QLabel* lamp)
    {
        const QImage image = lamp->grab().toImage();
        return image.pixelColor(3, image.height() / 2);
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

// A DNC-mode frame whose machines sit on the A end of a socat pty pair (the
// test plays the machine on the B end, or runs a peer process there).
class DncLinkFixture : public DncFrameFixture {
protected:
    // Shown with `list` in dnc.ini, COM5 on `tty`; the protocol reports its
    // count every 50 ms and an ASCII receive ends after `eofTimeout` of quiet.
    TMainForm* onPort(const std::vector<dnc::MEntry>& list, const std::string& tty,
                      std::chrono::milliseconds eofTimeout = std::chrono::milliseconds(300))
    {
        TMainForm* f = frame({"-dnc"});
        SetUpDncMachines(*f, list, tty);
        f->DncPort().DNCProtocol.asciiEofTimeout = eofTimeout;
        f->DncPort().DNCProtocol.statusInterval = std::chrono::milliseconds(50);
        f->show();
        return f;
    }
    // An ASCII machine on COM5 at 115200 8N1 without flow control, on both
    // submenus.
    static dnc::MEntry machine(const char* name)
    {
        dnc::MEntry m;
        m.name = name;
        m.funct = 7;
        m.port = 5;
        m.speed = 115200;
        m.dataBits = 8;
        m.parity = 0;
        m.handshake = 0;
        m.extDn = ".nc";
        return m;
    }
    // A machine whose character delay keeps a send going for a while (so it
    // is seen running), sent to by the own loop (Xon/Xoff, handshake 1) or
    // by the protocol (handshake 0).
    static dnc::MEntry slowMachine(int handshake)
    {
        dnc::MEntry m = machine("Mill");
        m.handshake = handshake;
        m.cDelay = 2;
        return m;
    }
    // At least `bytes` of program lines, cut to exactly `bytes`.
    static std::string program(size_t bytes)
    {
        std::string s;
        for (int i = 1; s.size() < bytes; ++i)
            s += "N" + std::to_string(i * 10) + " G1 X" + std::to_string(i % 1000) + ".125 Y-" +
                 std::to_string(i % 777) + ".5\r\n";
        s.resize(bytes);
        return s;
    }
    static QString status(TMainForm* f) { return f->PanelDNC->lblDNCStatus->text(); }
    static std::string bytesOf(const std::string& path)
    {
        std::string b;
        platform::AtomicFile::Read(path, b);
        return b;
    }
    static void sendTo(TMainForm* f, int item = 0) { f->Action("mnuDNCDown")->menu()->actions().at(item)->trigger(); }
    static void receiveFrom(TMainForm* f, int item = 0)
    {
        f->Action("mnuDNCUp")->menu()->actions().at(item)->trigger();
    }
};
