/*
 * Takes one document window through its life in a real frame: created by the host, loaded,
 * coloured, edited, reloaded after an outside change and closed. The host reaches saving through a
 * callback that counts calls and clears the modified flag, so no document is written to disk.
 * Scripted answers steer the reload and close questions and are queued just before the step that
 * asks.
 */
#include "app/FrameDocumentHost.h"

#include "app/frmBase.h"
#include "editor/DocumentCommands.h"
#include "editor/frmChild.h"
#include "platform/CommandLine.h"
#include "platform/Registry.h"
#include "platform/ScriptedPrompter.h"
#include "settings/RegData.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using platform::Answer;

// Member order matters: the registry file lies in dir_, settings_ holds a pointer to registry_,
// and scope_ refers to prompter_. Destruction runs in reverse, so host_ goes before the frame it
// refers to.
class FrameHostTest : public ::testing::Test {
protected:
    FrameHostTest() : registry_(dir_.filePath("registry").toStdString()), settings_(&registry_), scope_(prompter_)
    {
        settings_.SetDefaults();
        settings_.SetFileChangeSw(true);
        // The command line is set before the frame is built, so that the frame does not start with
        // the test runner's own arguments.
        platform::setProgramCommandLine(platform::CommandLine({"tessik10_5"}));
        frame_ = std::make_unique<TMainForm>();
        host_ = std::make_unique<FrameDocumentHost>(
            *frame_, settings_, [this](TMDIChild& c) { ++saves; c.text1Doc->SetModified(false); return true; },
            [](TMDIChild&) { return false; });
    }
    // The stream is a temporary that closes at the end of its statement, so the bytes are on file
    // before the path is returned. An existing file is replaced, and binary mode keeps CR LF as
    // given.
    std::string Write(const std::string& name, const std::string& bytes)
    {
        const std::string path = dir_.filePath(QString::fromStdString(name)).toStdString();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    QTemporaryDir dir_;
    platform::Registry registry_;
    RegData settings_;
    platform::ScriptedPrompter prompter_;
    platform::ScopedPrompter scope_;
    std::unique_ptr<TMainForm> frame_;
    std::unique_ptr<FrameDocumentHost> host_;
    int saves = 0;
};

TEST_F(FrameHostTest, AWindowOpensColouredEditsClosesAndReloads)
{
    const std::string path = Write("PART1.NC", "O100\r\nN1 G0 G90 X1 Y1\r\nN2 T1 M6 (0.25 DIA EM)\r\nM30\r\n");
    TMDIChild* child = host_->CreateChild();
    ASSERT_NE(child, nullptr);
    ASSERT_TRUE(child->LoadFile(path, false));
    child->SetCaption(path);
    child->text1Doc->SetModified(false);
    auto* sub = qobject_cast<QMdiSubWindow*>(child->parentWidget());
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->windowTitle().toStdString(), path);
    EXPECT_EQ(host_->Children().size(), 1u);
    child->text1View->ColouriseAll();
    EXPECT_EQ(child->docType, 0);
    EXPECT_EQ(child->text1Doc->ActiveSyntaxScheme().toStdString(), "FanucSyntax");
    EXPECT_EQ(child->text1View->TokenAt(child->text1Doc->Position(2, 0)).toStdString(), "seqno");
    EXPECT_EQ(child->text1View->TokenAt(child->text1Doc->Position(2, 3)), "toolchange");

    // An edit marks the caption.
    child->text1View->SetCaret(3, 0);
    child->text1View->ReplaceSelection("N3 ");
    EXPECT_EQ(sub->windowTitle().toStdString(), path + " *");

    // Outside change: Yes reloads, the marker goes.
    // Changed outside: new bytes and a later time stamp (set, not waited for).
    const auto loaded = std::filesystem::last_write_time(path);
    Write("PART1.NC", "O200\r\n");
    // Two seconds on top of the loaded stamp make the change visible even where file times are
    // coarse.
    std::filesystem::last_write_time(path, loaded + std::chrono::seconds(2));
    prompter_.answer(Answer::Yes);
    EXPECT_TRUE(CheckOutsideChanges(host_->Children(), settings_, false));
    EXPECT_EQ(child->text1Doc->Text(), "O200\r\n");
    EXPECT_EQ(sub->windowTitle().toStdString(), path);

    // The close question: Cancel keeps it, Yes saves and closes.
    child->text1Doc->InsertText(0, "%");
    prompter_.answer(Answer::Cancel);
    EXPECT_FALSE(sub->close());
    prompter_.answer(Answer::Yes);
    EXPECT_TRUE(sub->close());
    // A count of 1 shows that the cancelled close did not save.
    EXPECT_EQ(saves, 1);
    // Pending events are run first, as the closed window may leave the host's list through the
    // event loop.
    QApplication::processEvents();
    EXPECT_TRUE(host_->Children().empty());
}

} // namespace
