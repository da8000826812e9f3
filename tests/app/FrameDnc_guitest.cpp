// The frame's DNC data: the machine list at the first show in DNC mode, the
// conversion of the old registry key, dnc.ini shared by two frames, and the
// send file prepared from a document window.
#include "DncFrameFixture.h"

#include "app/ChildDocWindow.h"
#include "dnc/MachineRegistry.h"
#include "editor/frmChild.h"
#include "platform/AtomicFile.h"
#include "platform/IniFile.h"
#include "platform/Registry.h"
#include "syntaxedit/EditView.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>

using platform::Answer;

namespace {

// Starts frames through shown() with a given dnc.ini text and checks what reaches the machine
// list, the file on disk and the prepared send file. An empty text leaves an existing dnc.ini in
// place, so a second shown("") within a test reads what the earlier frame left there. Document
// tests go through active(), which needs an active window and throws std::bad_cast if that window
// is not a ChildDocWindow. Questions take queued answers, which must be in place before the call
// that asks.
class FrameDnc : public DncFrameFixture {
protected:
    static TMDIChild& active(TMainForm& f) { return dynamic_cast<ChildDocWindow&>(*f.ActiveDocWindow()).Child(); }
};

TEST_F(FrameDnc, FirstStartWithNothingWritesOnlyTheFormatMark)
{
    TMainForm* f = shown("");
    EXPECT_TRUE(f->machines.empty());
    EXPECT_EQ(iniBytes(), "[LastDFmt]\r\nFmt=0\r\n\r\n");
    EXPECT_FALSE(f->Action("mnuODNCMCfg")->isEnabled());
    EXPECT_FALSE(f->Action("mnuDNCDown")->isEnabled());
    EXPECT_TRUE(prompts.shown().empty());
}

TEST_F(FrameDnc, OldRegistryMachinesFollowThoseOfAnUnconvertedFile)
{
    {
        platform::Registry old;
        const std::string key = dnc::kOldMachineKey;
        ASSERT_TRUE(old.CreateKey(key + "\\M0"));
        ASSERT_TRUE(old.CreateKey(key + "\\M1"));
        // The gap at M2 ends the old list: Old0 and Old1 are taken over and Old3 is not, which
        // gives 2 + 2 = 4 machines below.
        ASSERT_TRUE(old.CreateKey(key + "\\M3"));
        ASSERT_TRUE(old.WriteString(key + "\\M0", "Name", "Old0"));
        ASSERT_TRUE(old.WriteString(key + "\\M1", "Name", "Old1"));
        ASSERT_TRUE(old.WriteString(key + "\\M3", "Name", "Old3"));
        ASSERT_TRUE(old.WriteDword(key, "LastDFmt", 2));
    }
    // The text has no LastDFmt section, which is what leaves the file counted as unconverted.
    TMainForm* f = shown("[M0]\r\nName=Ini0\r\n[M1]\r\nName=Ini1\r\n");
    ASSERT_EQ(f->machines.size(), 4u);
    EXPECT_EQ(f->machines[0].name, "Ini0");
    EXPECT_EQ(f->machines[1].name, "Ini1");
    EXPECT_EQ(f->machines[2].name, "Old0");
    EXPECT_EQ(f->machines[3].name, "Old1");
    EXPECT_EQ(f->triggerFormat, 2); // hexadecimal in this run
    platform::IniFile ini(iniPath);
    // Old machines are renumbered behind the file's own: old M1 becomes M3, since two sections
    // were there already (2 + 1 = 3).
    EXPECT_EQ(ini.ReadString("M3", "Name", ""), "Old1");
    EXPECT_FALSE(ini.SectionExists("M4"));
    // The old format 2 holds for the running frame; the file gets 0, and the next start comes up
    // with that.
    EXPECT_EQ(ini.ReadString("LastDFmt", "Fmt", ""), "0");

    // The next start reads the converted file and does not convert again.
    TMainForm* again = shown("");
    EXPECT_EQ(again->machines.size(), 4u);
    EXPECT_EQ(again->triggerFormat, 0);
}

TEST_F(FrameDnc, OutsideDncModeNothingIsReadOrWritten)
{
    TMainForm* f = shown("[LastDFmt]\r\nFmt=1\r\n[M0]\r\nName=A\r\n", {});
    EXPECT_FALSE(f->LoadMachineList());
    EXPECT_TRUE(f->machines.empty());
    EXPECT_FALSE(f->WriteMachineList());
    EXPECT_EQ(iniBytes(), "[LastDFmt]\r\nFmt=1\r\n[M0]\r\nName=A\r\n");
}

TEST_F(FrameDnc, ClosingASecondFrameKeepsTheFirstOnesChanges)
{
    const std::string start = "[LastDFmt]\r\nFmt=0\r\n\r\n[M0]\r\nName=A\r\n\r\n";
    TMainForm* first = shown(start);
    // The second frame loads its list before the first one changes anything, so it holds a single
    // machine A. Writing that list back on close would undo the rename.
    TMainForm* second = shown("");
    ASSERT_EQ(second->machines.size(), 1u);
    first->machines[0].name = "Renamed";
    first->machines.push_back(first->machines[0]);
    ASSERT_TRUE(first->WriteMachineList());
    EXPECT_TRUE(second->close());
    EXPECT_TRUE(first->close());
    platform::IniFile ini(iniPath);
    EXPECT_EQ(ini.ReadString("M0", "Name", ""), "Renamed");
    EXPECT_EQ(ini.ReadString("M1", "Name", ""), "Renamed");
}

TEST_F(FrameDnc, AFailedWriteIsReported)
{
    TMainForm* f = shown("[LastDFmt]\r\nFmt=0\r\n");
    const std::string unreachable = path("missing") + "/dnc.ini";
    // The folder "missing" does not exist, so the file cannot be created there.
    f->dncIni->SetFileName(unreachable);
    f->machines.emplace_back();
    EXPECT_FALSE(f->WriteMachineList());
    ASSERT_EQ(prompts.shown().size(), 1u);
    // rfind with position 0 tests how the text begins; the reason after the colon is left open.
    EXPECT_EQ(prompts.last().text.rfind("Unable to write to " + unreachable + ": ", 0), 0u) << prompts.last().text;
    EXPECT_FALSE(f->dncIni->SectionExists("M0"));
}

TEST_F(FrameDnc, TypingInADocumentMarksItChangedForTheSend)
{
    TMainForm* f = shown("[LastDFmt]\r\nFmt=0\r\n");
    TMDIChild& child = active(*f);
    EXPECT_FALSE(child.dncChanged);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    // sendEvent hands the key straight to the view and returns when it is handled, so no keyboard
    // focus is needed.
    QApplication::sendEvent(child.text1View, &press);
    EXPECT_EQ(child.text1Doc->Length(), 1);
    EXPECT_TRUE(child.dncChanged);
}

TEST_F(FrameDnc, SendFromMarkZeroTakesEveryLineWhole)
{
    // 37 is the character code of "%", the start sequence that the second send looks for and does
    // not find.
    TMainForm* f = shown("[LastDFmt]\r\nFmt=0\r\n[M0]\r\nName=Mill\r\nFunct=1\r\nTrig8=37,0,0,0\r\n");
    TMDIChild& child = active(*f);
    std::string text;
    for (int i = 0; i < 13; ++i)
        text += "N" + std::to_string(i) + "\r\n";
    // The last line has 1501 characters and no line end, so both an uncut long line and an added
    // line end show up in the send file.
    const std::string longLine = "X" + std::string(1500, '1');
    text += longLine;
    child.text1Doc->SetText(text);
    child.text1View->SetCaret(12, 0);
    child.mnuESetMarkClick(0);
    EXPECT_TRUE(child.dncChanged);

    prompts.answer(Answer::Yes);
    std::string error;
    ASSERT_TRUE(f->PrepareSendFile(error)) << error;
    EXPECT_EQ(prompts.last().text, "Start sending at mark 0? (Select No to send entire file)");
    EXPECT_EQ(prompts.last().buttons, platform::Buttons::YesNo);
    EXPECT_EQ(f->sendStartLine, 12);
    EXPECT_TRUE(child.dncPrepared);
    EXPECT_FALSE(child.dncChanged);
    std::string sent;
    platform::AtomicFile::Read(f->sendTempFile, sent);
    // The expected size is 5 + 1501 + 2 = 1508 bytes, the last two being the added line end.
    EXPECT_EQ(sent, "N12\r\n" + longLine + "\r\n");
    EXPECT_EQ(f->sendFileSize, sent.size());

    // From the top the start sequence "%" is looked for; No sends everything.
    const std::string previous = f->sendTempFile;
    // Two questions come in turn: the first No declines mark 0, the second declines to cancel
    // after the failed search.
    prompts.answer(Answer::No).answer(Answer::No);
    ASSERT_TRUE(f->PrepareSendFile(error)) << error;
    EXPECT_EQ(prompts.last().text, "Specified Start Sequence not found in file. Cancel?\n (Select No to send entire file)");
    EXPECT_EQ(f->sendStartLine, 0);
    // Preparing again puts a new path in sendTempFile and removes the earlier temporary file,
    // hence the copy of the old path.
    EXPECT_FALSE(std::filesystem::exists(previous));
    platform::AtomicFile::Read(f->sendTempFile, sent);
    EXPECT_EQ(sent, text + "\r\n");
}

} // namespace
