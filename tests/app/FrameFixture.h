#pragma once
// A frame built with given switches, with its settings in a folder of its own
// and every prompt answered by a script.
#include "app/DocWindow.h"
#include "app/frmBase.h"
#include "platform/AtomicFile.h"
#include "platform/CommandLine.h"
#include "platform/ScriptedPrompter.h"
#include "support/QtWait.h"
#include "syntaxedit/EditDocument.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

class FrameFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(config.isValid());
        oldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    }
    void TearDown() override
    {
        frames.clear();
        qputenv("XDG_CONFIG_HOME", oldConfig);
    }
    std::string path(const std::string& n) const { return dir.filePath(QString::fromStdString(n)).toStdString(); }
    std::string write(const std::string& n, const std::string& bytes) const
    {
        std::ofstream(path(n), std::ios::binary) << bytes;
        return path(n);
    }
    TMainForm* frame(std::vector<std::string> args = {})
    {
        args.insert(args.begin(), "tessik10_5");
        platform::setProgramCommandLine(platform::CommandLine(args));
        frames.push_back(std::make_unique<TMainForm>());
        return frames.back().get();
    }
    // A frame shown and active, as after start-up, with the files and switches given.
    TMainForm* activeFrame(std::vector<std::string> args = {})
    {
        TMainForm* f = frame(std::move(args));
        f->FormShow();
        f->show();
        QApplication::setActiveWindow(f);
        return f;
    }
    // A frame started as the program starts it: shown first, so that its
    // start-up (the first show) opens the files into a visible window area.
    TMainForm* startedFrame(std::vector<std::string> args = {})
    {
        TMainForm* f = frame(std::move(args));
        f->show();
        f->FormShow();
        QApplication::setActiveWindow(f);
        return f;
    }
    // A frame shown and activated through the window manager, as after
    // start-up on a desktop (tests with a window manager).
    TMainForm* activatedFrame(std::vector<std::string> args = {})
    {
        TMainForm* f = frame(std::move(args));
        f->FormShow();
        f->show();
        f->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(f, 30000));
        return f;
    }
    // The bytes of a file ("" when it cannot be read).
    static std::string bytesOf(const std::string& p)
    {
        std::string b;
        platform::AtomicFile::Read(p, b);
        return b;
    }
    // Names of the titled windows in window order.
    static std::vector<std::string> opened(const TMainForm& f)
    {
        std::vector<std::string> out;
        for (DocWindow* w : f.DocWindows())
            if (!w->IsUntitled() && !w->FileName().empty())
                out.push_back(w->FileName());
        return out;
    }
    static std::vector<std::string> captions(const TMainForm& f)
    {
        std::vector<std::string> out;
        for (DocWindow* w : f.DocWindows())
            out.push_back(w->Caption());
        return out;
    }
    // Runs the event loop until `done` holds (true) or the test's patience is
    // spent (false): a deadline never reached when all goes well.
    static bool waitFor(const std::function<bool()>& done) { return testwait::UntilEvents(done); }
    // Runs the event loop for `ms` milliseconds: room for something that must
    // not happen (only a wait can show that it does not).
    static void runEventsFor(int ms)
    {
        testwait::UntilEvents([] { return false; }, testwait::ms(ms));
    }
    static void settle()
    {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
        }
    }

    QTemporaryDir dir;
    QTemporaryDir config;
    QByteArray oldConfig;
    platform::ScriptedPrompter prompts;
    platform::ScopedPrompter use{prompts};
    std::vector<std::unique_ptr<TMainForm>> frames;
};
