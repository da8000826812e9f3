/*
 * Drives the main frame through the ways files reach it (handed-over text, dropped files, a second
 * process) and checks which documents open, which prompts appear and what the trace state holds.
 * Each test builds its frame through frame(), with command line switches where it needs them, and
 * reads the boxes shown from the scripted prompter. The two-process tests also start the built
 * program itself, with the same runtime folder as the test, and keep the test's event loop turning
 * while that program runs.
 */
#include "FrameFixture.h"
#include "settings/RegData.h"
#include "app/TessikApplication.h"
#include "app/frmBase.h"
#include "platform/CommandLine.h"
#include "platform/ScriptedPrompter.h"
#include "platform/TraceCodes.h"

#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>
#include <sys/stat.h>

using platform::Answer;
using platform::CommandLine;
using platform::ScriptedPrompter;

namespace {
// A folder with a few program files; the frame is built with the given switches.
class FrameTest : public FrameFixture {
protected:
    void SetUp() override
    {
        FrameFixture::SetUp();
        // Mixed Case.NC serves the lookup of a name typed in other case, and c,d.nc the hand over
        // that must not split at a comma.
        for (const char* n : {"a.nc", "b.nc", "Mixed Case.NC", "c,d.nc"})
            std::ofstream(path(n)) << "%\r\nG0 X1\r\n%\r\n";
    }
    // i counts from 0 in the order of opening, so the frame must hold more than i documents.
    static bool readOnlyAt(const TMainForm& f, size_t i) { return f.DocWindows().at(i)->IsReadOnly(); }
};
} // namespace

TEST_F(FrameTest, IsAnMdiFrameCalledTessikThatCannotShrinkBelow350By240)
{
    TMainForm* f = frame();
    EXPECT_EQ(f->windowTitle(), "tessik");
    EXPECT_EQ(f->minimumSize(), QSize(350, 240));
    EXPECT_NE(f->mdiArea(), nullptr);
    EXPECT_EQ(f->msgCaption, "Zolt Tessik");
    EXPECT_EQ(MainForm, f);
    QStringList menus;
    for (QAction* a : f->menuBar()->actions())
        if (a->isVisible())
            menus << a->text();
    EXPECT_EQ(menus, (QStringList{"&File", "&Edit", "&Search", "&Action", "&Calcs", "A&nalysis", "&Options", "&Window", "&Help"}));
    // The pair is read before show() and resize(), while it still tells how the building of the
    // frame ended: 10049 was set last but one and 10001 last.
    EXPECT_EQ(GetTraceState().code, 10001);
    EXPECT_EQ(GetTraceState().prevCode, 10049) << "the create handler ends with the Send To items";
    f->show();
    // Qt holds a resize to the minimum size, so asking for 100 by 100 must still leave at least
    // 350 by 240.
    f->resize(100, 100);
    EXPECT_GE(f->width(), 350);
    EXPECT_GE(f->height(), 240);
    EXPECT_TRUE(prompts.shown().empty());
}

TEST_F(FrameTest, HandOverOpensEachNamedFileAndSkipsEmptyAndShortItems)
{
    TMainForm* f = frame();
    f->regData->SetStartDir("");
    // The pieces are a.nc, an empty one, b.nc, the two-letter ab and c.nc. The last has no closing
    // comma and is dropped before it is looked for; c.nc does not exist, so looking for it would
    // show a prompt and fail the final check.
    std::string text = path("a.nc") + ",," + path("b.nc") + ",ab," + path("c.nc");
    f->WMCopyData(QByteArray::fromStdString(text));
    EXPECT_EQ(opened(*f), (std::vector<std::string>{path("a.nc"), path("b.nc")}));
    // The file opened last stands first in the list.
    EXPECT_EQ(f->mruList().front(), path("b.nc"));
    EXPECT_EQ(f->openFolder, dir.path().toStdString() + "/");
    EXPECT_TRUE(prompts.shown().empty());
}

TEST_F(FrameTest, HandOverReportsMissingFilesAndOnlyTheFirstItemSetsTheOpenFolder)
{
    TMainForm* f = frame({"-v"});
    // The first item is missing and so leaves the open folder empty; the two files after it open
    // but do not set the folder in its place.
    std::string text = "/nowhere/x.nc," + path("mixed case.nc") + "," + path("a.nc") + ",";
    f->WMCopyData(QByteArray::fromStdString(text));
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.last().text, "File not found: /nowhere/x.nc");
    EXPECT_EQ(prompts.last().caption, "Zolt Tessik");
    EXPECT_EQ(prompts.last().icon, platform::Icon::Warning);
    // The long name gives the file's true case.
    EXPECT_EQ(opened(*f), (std::vector<std::string>{path("Mixed Case.NC"), path("a.nc")}));
    EXPECT_EQ(f->openFolder, "");
    // Without an active window the caption check below would go through a null pointer, so the
    // test stops here instead.
    ASSERT_NE(f->mdiArea()->activeSubWindow(), nullptr);
    EXPECT_TRUE(QString::fromStdString(f->ActiveDocWindow()->Caption()).endsWith("  - View Mode"));
}

TEST_F(FrameTest, ChannelHandOverKeepsCommasInNames)
{
    TMainForm* f = frame();
    // Adding the character '\0' keeps the NUL in the string. The second name needs one too,
    // because an item without its closing separator is dropped.
    std::string payload = path("c,d.nc") + '\0' + path("a.nc") + '\0';
    f->WMCopyData(QByteArray::fromStdString(payload), '\0');
    EXPECT_EQ(opened(*f), (std::vector<std::string>{path("c,d.nc"), path("a.nc")}));
}

TEST_F(FrameTest, AFileAlreadyOpenOrNotWritableOpensReadOnly)
{
    TMainForm* f = frame();
    ::chmod(path("b.nc").c_str(), 0444);
    // a.nc is dropped twice: the first copy may be edited, the second is read-only because the
    // file is already open, and b.nc has just lost its write permission.
    f->WMDropFiles({path("a.nc"), path("a.nc"), path("b.nc")});
    ASSERT_EQ(f->DocWindows().size(), 3u);
    EXPECT_FALSE(readOnlyAt(*f, 0));
    EXPECT_TRUE(readOnlyAt(*f, 1));
    if (::geteuid() != 0) { // root may write anything
        EXPECT_TRUE(readOnlyAt(*f, 2));
    }
    EXPECT_EQ(f->openFolder, "");
}

TEST_F(FrameTest, ConflictingSwitchesShowTheirMessageAndEndTheProgram)
{
    TMainForm* f = frame({"-ec", "x.nc", "-c"});
    // The clash of switches does not end the checking: the lack of a second file name beside x.nc
    // is reported after it, in this order.
    ASSERT_EQ(prompts.shown().size(), 2u);
    EXPECT_EQ(prompts.shown()[0].text, "Incompatible Command Line Options.");
    EXPECT_EQ(prompts.shown()[0].icon, platform::Icon::Error);
    EXPECT_EQ(prompts.shown()[1].text, "Error in command line. Two filenames required.");
    EXPECT_TRUE(f->terminateRequested());
    EXPECT_TRUE(f->editCompareMode);
}

TEST_F(FrameTest, TheErrorBoxShowsTheMessageAndTheTraceLine)
{
    TMainForm* f = frame();
    SetTraceStep(7);
    SetTraceCode(10150);
    // Setting a code moves the one before it to the previous place, so 10150 then 10154 reads
    // C=10154 P=10150. The step set earlier survives both calls.
    SetTraceCode(10154);
    f->ShowException("X");
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.last().text, "X\n\nInternal error \nC=10154 P=10150 s=7");
    EXPECT_EQ(prompts.last().caption, "");
    EXPECT_EQ(prompts.last().icon, platform::Icon::Error);
    EXPECT_EQ(prompts.last().buttonCaptions, std::vector<std::string>{"OK"});
}

TEST_F(FrameTest, AnExceptionOutOfAnEventHandlerEndsInTheErrorBox)
{
    TMainForm* f = frame();
    auto handler = [&](const std::string& m) { f->ShowException(m); };
    // With the trace state reset the box has no C, P and s line, which is why the expected texts
    // end right after the blank.
    ResetTraceState();
    EXPECT_FALSE(TessikApplication::RunGuarded([]() -> bool { throw std::runtime_error("Boom"); }, handler));
    // An int carries no message, so the handler gets an empty text and the box begins with the two
    // line breaks.
    EXPECT_FALSE(TessikApplication::RunGuarded([]() -> bool { throw 42; }, handler));
    EXPECT_TRUE(TessikApplication::RunGuarded([] { return true; }, handler));
    ASSERT_EQ(prompts.shown().size(), 2u);
    EXPECT_EQ(prompts.shown()[0].text, "Boom\n\nInternal error ");
    EXPECT_EQ(prompts.shown()[1].text, "\n\nInternal error ");
}

TEST_F(FrameTest, SystemCloseSetsTheFlag)
{
    TMainForm* f = frame();
    EXPECT_FALSE(f->sysCloseRequested);
    // This command goes first, while the flag is still clear, to show that not just any system
    // command sets it.
    f->WMSysCommand(0xF020);
    EXPECT_FALSE(f->sysCloseRequested);
    f->WMSysCommand(0xF060);
    EXPECT_TRUE(f->sysCloseRequested);
}

// --- two processes ------------------------------------------------------

namespace {
// Gives the test and the programs it starts one temporary runtime folder, apart from that of an
// editor the user may have running. The variable has to be in place before frame() is called with
// -sx, because the frame is expected to be listening as soon as frame() returns.
class SecondStart : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        ASSERT_TRUE(runtime.isValid());
        ::chmod(runtime.path().toLocal8Bit().constData(), 0700);
        oldRuntime = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    }
    void TearDown() override { qputenv("XDG_RUNTIME_DIR", oldRuntime); }

    // Starts tessik10_5 in the test folder; spins the event loop until it ends
    // (or timeoutMs passes). Returns its exit code, -1 when still running.
    // timeoutMs is room for an end that must not come, or kPatienceMs.
    static constexpr int kPatienceMs = testwait::kPatienceMs;
    // Returns -2 when the program could not be started and -3 when it crashed. After -1 the
    // process is still alive and the caller has to end it.
    int start(const QStringList& args, int timeoutMs, QProcess& p)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("XDG_RUNTIME_DIR", runtime.path());
        env.insert("XDG_CONFIG_HOME", runtime.filePath("config"));
        p.setProcessEnvironment(env);
        // Names such as a.nc are given without a folder and are resolved against this one.
        p.setWorkingDirectory(dir.path());
        p.start(QStringLiteral(TESSIK_BIN_DIR "/tessik10_5"), args);
        if (!p.waitForStarted(kPatienceMs))
            return -2;
        // The first editor lives in this process and takes the hand over in its event loop; a
        // plain blocking wait would leave the second start without an answer.
        testwait::UntilEvents([&] { return p.state() == QProcess::NotRunning; }, testwait::ms(timeoutMs));
        if (p.state() != QProcess::NotRunning)
            return -1;
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -3;
    }
    QTemporaryDir runtime;
    QByteArray oldRuntime;
};
} // namespace

TEST_F(SecondStart, HandsItsFilesToTheRunningEditorAndEnds)
{
    TMainForm* f = frame({"-sx"});
    ASSERT_TRUE(f->singleInstanceListening());
    QProcess second;
    // -v is a switch and must not arrive as a file, and the relative names must arrive as full
    // paths.
    EXPECT_EQ(start({"a.nc", "-v", "c,d.nc"}, kPatienceMs, second), 0) << second.readAllStandardError().constData();
    EXPECT_EQ(opened(*f), (std::vector<std::string>{path("a.nc"), path("c,d.nc")}));
}

TEST_F(SecondStart, WithFxStartsItsOwnEditor)
{
    TMainForm* f = frame({"-sx"});
    ASSERT_TRUE(f->singleInstanceListening());
    QProcess own;
    EXPECT_EQ(start({"-fx", "a.nc"}, 1500, own), -1) << "the -fx start ended instead of running";
    own.kill();
    // Waiting for the end keeps the QProcess from being destroyed while its program still runs.
    own.waitForFinished(kPatienceMs);
    EXPECT_TRUE(opened(*f).empty());
}

TEST_F(SecondStart, WithoutARunningChannelEachStartIsItsOwnEditor)
{
    // Without -sx this frame opens no channel, so the second start finds nobody to take a.nc and
    // keeps running.
    TMainForm* f = frame();
    EXPECT_FALSE(f->singleInstanceListening());
    QProcess own;
    EXPECT_EQ(start({"a.nc"}, 1500, own), -1);
    own.kill();
    own.waitForFinished(kPatienceMs);
}
