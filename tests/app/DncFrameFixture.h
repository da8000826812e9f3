#pragma once
// A DNC-mode frame shown with a given dnc.ini, and helpers for the modal
// machine dialogs it opens.
#include "FrameFixture.h"

#include "platform/AtomicFile.h"
#include "platform/IniFile.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTimer>

#include <functional>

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
