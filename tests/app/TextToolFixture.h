#pragma once
// A frame with document windows on a settings store of their own, for the
// tests of the text tool windows (Resequence, CNC Program Formatting, Word
// Format); every prompt is answered by a script.
#include "app/FrameDocumentHost.h"
#include "app/frmBase.h"
#include "editor/frmChild.h"
#include "platform/CommandLine.h"
#include "platform/Registry.h"
#include "platform/ScriptedPrompter.h"
#include "settings/RegData.h"
#include "syntaxedit/EditDocument.h"
#include "textops/qt/frmCNCFormat.h"
#include "textops/qt/frmReseq.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <memory>
#include <string>
#include <sys/resource.h>

class TextToolFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        settings.SetDefaults();
        platform::setProgramCommandLine(platform::CommandLine({"tessik10_5"}));
        frame = std::make_unique<TMainForm>();
        host = std::make_unique<FrameDocumentHost>(
            *frame, settings, [](TMDIChild&) { return true; }, [](TMDIChild&) { return false; });
    }
    void TearDown() override
    {
        if (Reseq)
            delete Reseq;
        if (CNCFormat)
            delete CNCFormat;
        host.reset();
        frame.reset();
    }
    // A document window of the text, active, unmodified and without undo steps.
    TMDIChild* Open(const std::string& text, int type = 0, const std::string& ext = "nc")
    {
        TMDIChild* child = host->CreateChild();
        child->extension = ext;
        child->docType = type;
        child->text1Doc->SetText(text);
        child->text1Doc->EmptyUndoBuffer();
        child->text1Doc->SetModified(false);
        for (QMdiSubWindow* sub : frame->mdiArea()->subWindowList())
            if (sub->widget() == child || sub->findChild<TMDIChild*>() == child)
                frame->mdiArea()->setActiveSubWindow(sub);
        return child;
    }
    // Triggers the frame's action of that name; it must be enabled.
    void Trigger(const char* name)
    {
        QAction* a = frame->findChild<QAction*>(QString::fromLatin1(name));
        ASSERT_NE(a, nullptr) << name;
        ASSERT_TRUE(a->isEnabled()) << name;
        a->trigger();
    }

    // Runs `work` under a file size limit of 1000 bytes, so that writing a
    // bigger work file fails part way.
    static void WithSmallFileLimit(const std::function<void()>& work)
    {
        rlimit old{};
        getrlimit(RLIMIT_FSIZE, &old);
        rlimit small = old;
        small.rlim_cur = 1000;
        auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        setrlimit(RLIMIT_FSIZE, &small);
        work();
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);
    }

    QTemporaryDir dir;
    platform::Registry registry{dir.filePath("registry").toStdString()};
    RegData settings{&registry};
    platform::ScriptedPrompter prompts;
    platform::ScopedPrompter use{prompts};
    std::unique_ptr<TMainForm> frame;
    std::unique_ptr<FrameDocumentHost> host;
};
