// Global > "&Reseq..." and the toolbar's Resequence button, and the Resequence
// window on a frame with its document windows.
#include "TextToolFixture.h"
#include "app/FrameDocumentHost.h"
#include "app/frmBase.h"
#include "editor/frmChild.h"
#include "platform/CommandLine.h"
#include "platform/Registry.h"
#include "platform/ScriptedPrompter.h"
#include "settings/RegData.h"
#include "syntaxedit/EditDocument.h"
#include "syntaxedit/EditView.h"
#include "syntaxedit/ViewHelpers.h"
#include "textops/qt/frmReseq.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

std::string Lines(int count, const char* text = "G1 X1")
{
    std::string s;
    for (int i = 0; i < count; ++i)
        s += std::string(text) + "\r\n";
    return s;
}

std::vector<std::string> Split(const std::string& text)
{
    std::vector<std::string> out;
    size_t from = 0;
    for (size_t at; (at = text.find("\r\n", from)) != std::string::npos; from = at + 2)
        out.push_back(text.substr(from, at - from));
    return out;
}

class ReseqCommand : public TextToolFixture {
protected:
    TReseq* OpenWindow(const char* trigger = "mnuGReseq")
    {
        Trigger(trigger);
        return Reseq;
    }
};

TEST_F(ReseqCommand, MenuItemOpensTheWindowAndARunIsOneUndoStep)
{
    TMDIChild* child = Open("O1000\r\nG1 X1\r\nN100 G1 X2\r\nGOTO 100\r\n");
    TReseq* w = OpenWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->txtStartBlockNum->text(), "2");
    EXPECT_FALSE(w->ckSelected->isChecked());
    w->cmdReseq->click();
    // Block 1 stays; the GOTO follows its target's new number.
    EXPECT_EQ(child->text1Doc->Text(), "O1000\r\nN0010G1 X1\r\nN0020G1 X2\r\nN0030GOTO 0020\r\n");
    EXPECT_TRUE(prompts.shown().empty());
    child->text1Doc->Undo();
    EXPECT_EQ(child->text1Doc->Text(), "O1000\r\nG1 X1\r\nN100 G1 X2\r\nGOTO 100\r\n");
    EXPECT_FALSE(child->text1Doc->CanUndo());
}

TEST_F(ReseqCommand, ToolbarButtonOpensTheWindowAndTheRunKeepsTheTopLine)
{
    TMDIChild* child = Open(Lines(300));
    child->text1View->resize(400, 200);
    child->text1View->SetTopLine(120);
    TReseq* w = OpenWindow("ButtonResequence");
    ASSERT_NE(w, nullptr);
    w->txtStartBlockNum->setText("0");
    w->cmdReseq->click();
    EXPECT_EQ(w->txtStartBlockNum->text(), "1");
    EXPECT_EQ(Split(child->text1Doc->Text())[0], "N0010G1 X1");
    EXPECT_EQ(child->text1View->TopLine(), 120);
}

TEST_F(ReseqCommand, RangeFromCursorAndFromSelection)
{
    TMDIChild* child = Open(Lines(12));
    TReseq* w = OpenWindow();
    ASSERT_NE(w, nullptr);
    child->text1View->SetCaret(9, 0);
    w->ckStartCursor->setChecked(true);
    w->cmdReseq->click();
    std::vector<std::string> lines = Split(child->text1Doc->Text());
    EXPECT_EQ(lines[8], "G1 X1");
    EXPECT_EQ(lines[9], "N0010G1 X1");
    EXPECT_EQ(lines[11], "N0030G1 X1");

    child->text1Doc->Undo();
    w->ckStartCursor->setChecked(false);
    SelectRange(*child->text1View, 4, 3, 7, 0, false);
    w->ckSelected->setChecked(true);
    w->cmdReseq->click();
    lines = Split(child->text1Doc->Text());
    EXPECT_EQ(lines[3], "G1 X1");
    EXPECT_EQ(lines[4], "N0010G1 X1");
    EXPECT_EQ(lines[6], "N0030G1 X1");
    EXPECT_EQ(lines[7], "G1 X1");
    int l1 = 0, c1 = 0, l2 = 0, c2 = 0;
    ASSERT_TRUE(child->text1View->GetSelection(l1, c1, l2, c2));
    EXPECT_EQ(std::vector<int>({l1, c1, l2, c2}), std::vector<int>({4, 3, 7, 0}));

    // Selected Blocks Only with nothing selected: says so, changes nothing.
    child->text1View->SetCaret(0, 0);
    const std::string before = child->text1Doc->Text();
    w->cmdReseq->click();
    EXPECT_EQ(child->text1Doc->Text(), before);
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.last().text, "No blocks are selected.");
}

TEST_F(ReseqCommand, ConversationalProgramAndAnEmptyStartNumber)
{
    TMDIChild* child = Open("0 BEGIN PGM 1 MM\r\n  L X+5\r\n  L Y+5\r\n", 3, "h");
    TReseq* w = OpenWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->ckBlankAfter->isChecked());
    EXPECT_TRUE(w->ckSerialize->isChecked());
    w->txtStartNum->setText("");
    w->txtStartBlockNum->setText("1");
    w->cmdReseq->click();
    EXPECT_EQ(w->txtStartNum->text(), "0");
    EXPECT_EQ(child->text1Doc->Text(), "0000 BEGIN PGM 1 MM\r\n0010   L X+5\r\n0020   L Y+5\r\n");
}

TEST_F(ReseqCommand, FieldsAreKeptPerExtension)
{
    settings.Ebo().SetOn(true);
    settings.Ebo().SetActiveList({"nc", "tap"});
    Open(Lines(3), 0, "nc");
    TReseq* w = OpenWindow();
    ASSERT_NE(w, nullptr);
    w->txtIncrement->setText("5");
    w->txtNumDigits->setText("6");
    w->ckSuppressLeading->setChecked(true);
    w->ckNoSeqChars->setChecked(true);
    w->txtNoSeqChars->setText("O%");
    w->cmdCloseClick();
    EXPECT_EQ(Reseq, nullptr);

    Open(Lines(3), 0, "tap");
    w = OpenWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->txtIncrement->text(), "10");
    EXPECT_FALSE(w->ckSuppressLeading->isChecked());
    w->cmdCloseClick();

    Open(Lines(3), 0, "nc");
    w = OpenWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->txtIncrement->text(), "5");
    EXPECT_EQ(w->txtNumDigits->text(), "6");
    EXPECT_TRUE(w->ckSuppressLeading->isChecked());
    EXPECT_TRUE(w->ckNoSeqChars->isChecked());
    EXPECT_EQ(w->txtNoSeqChars->text(), "O%");
}

TEST_F(ReseqCommand, TapeMarksAndProgramNumbersGetNoNumber)
{
    TMDIChild* child = Open("%\r\nO1001 (PART)\r\nG1 X1\r\nM30\r\n%\r\n");
    TReseq* w = OpenWindow();
    ASSERT_NE(w, nullptr);
    w->txtStartBlockNum->setText("1");
    w->cmdReseq->click();
    EXPECT_EQ(child->text1Doc->Text(), "%\r\nO1001 (PART)\r\nN0010G1 X1\r\nN0020M30\r\n%\r\n");
}

TEST_F(ReseqCommand, BlockSkipsStayWhatTheyWere)
{
    // Numbers without N in a G-code program: the block-skip slash stays first;
    // an N without digits is a word of its own; a slash behind a word is no skip.
    TMDIChild* child = Open("%\r\n/X1\r\nNB X2\r\nX3/\r\n");
    TReseq* w = OpenWindow();
    ASSERT_NE(w, nullptr);
    w->txtStartBlockNum->setText("2");
    w->ckSerialize->setChecked(true);
    w->cmdReseq->click();
    EXPECT_EQ(child->text1Doc->Text(), "%\r\n/0010X1\r\n0020NB X2\r\n0030X3/\r\n");
    EXPECT_TRUE(prompts.shown().empty());
}

TEST_F(ReseqCommand, CycleWordsNameBlocksOnlyOnALathe)
{
    const struct {
        const char* text;
        const char* after;
    } cases[] = {
        // A mill's G73 is peck drilling: its Q (peck depth) and P (dwell) stay.
        {"O1000\r\nN5 G0 X0 Y0 Z10.\r\nG73 X10. Y10. Z-20. R2. Q5. P500 F100.\r\nN500 X20.\r\nG80\r\n",
         "O1000\r\nN0010G0 X0 Y0 Z10.\r\nN0020G73 X10. Y10. Z-20. R2. Q5. P500 F100.\r\nN0030X20.\r\nN0040G80\r\n"},
        // A mill program that drills along X only has no Y word either: a G73
        // with the drilling cycle's Z and R is still peck drilling.
        {"O1100\r\nN5 G0 X0 Z10.\r\nG73 X10. Z-20. R2. Q5. P500 F100.\r\nN500 X20.\r\nG80\r\n",
         "O1100\r\nN0010G0 X0 Z10.\r\nN0020G73 X10. Z-20. R2. Q5. P500 F100.\r\nN0030X20.\r\nN0040G80\r\n"},
        // A turning program (no Y word): the contour's first and last blocks
        // follow, for the pattern repeat G73 too.
        {"O2000\r\nG71 P100 Q200 U0.5 W0.1 F.2\r\nN100 G0 X20\r\nN200 X50 Z-10\r\nG70 P100 Q200\r\n"
         "G73 P100 Q200 U0.5\r\n",
         "O2000\r\nN0010G71 P0020 Q0030 U0.5 W0.1 F.2\r\nN0020G0 X20\r\nN0030X50 Z-10\r\nN0040G70 P0020 Q0030\r\n"
         "N0050G73 P0020 Q0030 U0.5\r\n"},
        // A mill-turn program: its Y words (live tools) make it no turning
        // program, but G70-G72 are turning cycles whatever the machine.
        {"O2500\r\nG71 P6 Q8 U.4 W.1 F.25\r\nN6 G0 X20.\r\nN8 X52.\r\nG70 P6 Q8\r\nG0 X30. Y5. Z-10. C0\r\n",
         "O2500\r\nN0010G71 P0020 Q0030 U.4 W.1 F.25\r\nN0020G0 X20.\r\nN0030X52.\r\nN0040G70 P0020 Q0030\r\n"
         "N0050G0 X30. Y5. Z-10. C0\r\n"},
    };
    TReseq* w = nullptr;
    for (const auto& c : cases) {
        TMDIChild* child = Open(c.text);
        if (!w) w = OpenWindow();
        ASSERT_NE(w, nullptr);
        w->cmdReseq->click();
        EXPECT_EQ(child->text1Doc->Text(), c.after);
    }

    // A lathe program with Y words, in an option set that forces a lathe:
    // its pattern repeat G73 names blocks.
    settings.Ebo().SetOn(true);
    settings.Ebo().SetActiveList({"lat"});
    settings.Ebo().Ini().WriteBool("lat", "ForceLatheMode", true);
    TMDIChild* forced = Open("O3000\r\nG73 P100 Q200 U0.5\r\nN100 G0 X20 Y0\r\nN200 X50\r\n", 0, "lat");
    w->cmdReseq->click();
    EXPECT_EQ(forced->text1Doc->Text(), "O3000\r\nN0010G73 P0020 Q0030 U0.5\r\nN0020G0 X20 Y0\r\nN0030X50\r\n");
    EXPECT_TRUE(prompts.shown().empty());
}

// A turning program with live tooling (a Y word): the pattern repeat G73's P
// and Q follow their blocks like G70's; a skip level and an N without digits
// stay what they are.
TEST_F(ReseqCommand, TurningCyclesSkipLevelsAndNWithoutDigits)
{
    TMDIChild* child = Open("O4000\r\nN4 G73 U6. W2. R3.\r\nN5 G73 P6 Q8 U.4 W.1 F.25\r\nN6 G0 X20.\r\nN7 G1 Z-10.\r\n"
                            "N8 X50.\r\nN9 G70 P6 Q8\r\nN10 /2 X5.\r\nN)G0\r\nN11 G0 Y0.\r\n");
    TReseq* w = OpenWindow();
    ASSERT_NE(w, nullptr);
    w->cmdReseq->click();
    EXPECT_EQ(child->text1Doc->Text(),
              "O4000\r\nN0010G73 U6. W2. R3.\r\nN0020G73 P0030 Q0050 U.4 W.1 F.25\r\nN0030G0 X20.\r\n"
              "N0040G1 Z-10.\r\nN0050X50.\r\nN0060G70 P0030 Q0050\r\nN0070/2 X5.\r\nN0080N)G0\r\nN0090G0 Y0.\r\n");
    EXPECT_TRUE(prompts.shown().empty());

    // Numbers without N: the skip level stays, the number goes behind it;
    // Remove leaves the level too.
    TMDIChild* plain = Open("%\r\n/2 X5\r\nX6\r\n");
    w->txtStartBlockNum->setText("2");
    w->ckSerialize->setChecked(true);
    w->cmdReseq->click();
    EXPECT_EQ(plain->text1Doc->Text(), "%\r\n/2 0010X5\r\n0020X6\r\n");
    w->cmdRemove->click();
    EXPECT_EQ(plain->text1Doc->Text(), "%\r\n/2 X5\r\nX6\r\n");
    EXPECT_TRUE(prompts.shown().empty());
}

// A cycle that takes a Q from an earlier block, and a G73 that may be peck
// drilling: the run cannot follow them and asks first.
TEST_F(ReseqCommand, CycleWordsItCannotFollowAskFirst)
{
    const std::string text = "G73 Q20\r\nN10 G72 P10\r\nN20 X2.\r\nM30\r\n";
    TMDIChild* child = Open(text);
    TReseq* w = OpenWindow();
    ASSERT_NE(w, nullptr);
    w->txtStartBlockNum->setText("1");
    prompts.answer(platform::Answer::No);
    w->cmdReseq->click();
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_NE(prompts.last().text.find("Blocks 1, 2\n"), std::string::npos) << prompts.last().text;
    EXPECT_EQ(child->text1Doc->Text(), text);
}

// A new number that carries a lathe corner block past the 80 characters the
// reader reads of it is told after the run; so is one that moves the cut of a
// corner block already past it, and a removed number that lets a word into
// the reader's 79.
TEST_F(ReseqCommand, TellsTheBlocksCarriedPastTheReadersLimits)
{
    TMDIChild* child = Open("G0 X0 Z0\r\n" + std::string(62, ' ') + "G1 R1. X12345.678\r\nM30\r\n");
    TReseq* w = OpenWindow();
    ASSERT_NE(w, nullptr);
    w->txtStartBlockNum->setText("1");
    w->cmdReseq->click();
    EXPECT_EQ(Split(child->text1Doc->Text())[1], "N0020" + std::string(62, ' ') + "G1 R1. X12345.678");
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_NE(prompts.last().text.find("80 characters of a lathe corner block"), std::string::npos);
    EXPECT_NE(prompts.last().text.find("Block 2"), std::string::npos) << prompts.last().text;

    const std::string corner = "N1G1 R1." + std::string(64, ' ') + "X12345.678";  // 82 characters
    child = Open("G0 X0 Z0\r\n" + corner + "\r\nM30\r\n");
    w->cmdReseq->click();
    EXPECT_EQ(Split(child->text1Doc->Text())[1], "N0020G1 R1." + std::string(64, ' ') + "X12345.678");
    ASSERT_EQ(prompts.shown().size(), 2u);
    EXPECT_EQ(prompts.last().icon, platform::Icon::Warning);
    EXPECT_NE(prompts.last().text.find("Block 2"), std::string::npos) << prompts.last().text;

    std::string words = "N1G1";
    for (int i = 0; i < 76; ++i)
        words += "U1";
    child = Open("G0 X0 Y0\r\n" + words + "T1S4\r\nM30\r\n");
    w->cmdRemove->click();
    EXPECT_EQ(Split(child->text1Doc->Text())[1], words.substr(2) + "T1S4");
    ASSERT_EQ(prompts.shown().size(), 3u);
    EXPECT_NE(prompts.last().text.find("79 words of any block"), std::string::npos);
    EXPECT_NE(prompts.last().text.find("Block 2"), std::string::npos) << prompts.last().text;
}

// A block with two N words: the reader names it by the last, so both take its
// new number, and the turning cycles' P and Q still name their blocks.
TEST_F(ReseqCommand, EveryNWordOfABlockTakesItsNewNumber)
{
    const std::string text = "G71 U2. R0.5\r\nG71 P10 Q20 U0.2 W0.1 F0.2\r\nN10 G0 X20.\r\nG1 Z-10.\r\n"
                             "N20 X40. N20\r\nG70 P10 Q20\r\n";
    TMDIChild* child = Open("G0 X50. Z2.\r\n" + text);
    TReseq* w = OpenWindow();
    ASSERT_NE(w, nullptr);
    w->txtStartBlockNum->setText("1");
    w->cmdReseq->click();
    EXPECT_EQ(child->text1Doc->Text(), "N0010G0 X50. Z2.\r\nN0020G71 U2. R0.5\r\nN0030G71 P0040 Q0060 U0.2 W0.1 F0.2\r\n"
                                       "N0040G0 X20.\r\nN0050G1 Z-10.\r\nN0060X40. N0060\r\nN0070G70 P0040 Q0060\r\n");
    EXPECT_TRUE(prompts.shown().empty());
}

// With "M98 P names a sequence number", an M98 without P takes the number set
// last, here the DO of a WHILE: that word is no sequence number and stays;
// the run asks first, for the call will no longer reach its block.
TEST_F(ReseqCommand, AnM98WithoutPLeavesTheWhileItTakesItsNumberFrom)
{
    settings.SetMacroOpts(1);
    const std::string text = "O1000\r\nN1 G0 X0\r\n#1=0\r\nWHILE[#1LT2]DO1\r\n#1=#1+1\r\nEND1\r\nM98\r\nM30\r\n";
    TMDIChild* child = Open(text);
    TReseq* w = OpenWindow();
    ASSERT_NE(w, nullptr);
    prompts.answer(platform::Answer::No);
    w->cmdReseq->click();
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_NE(prompts.last().text.find("Blocks 4, 7\n"), std::string::npos) << prompts.last().text;
    EXPECT_EQ(child->text1Doc->Text(), text);
    prompts.answer(platform::Answer::Yes);
    w->cmdReseq->click();
    EXPECT_EQ(child->text1Doc->Text(), "O1000\r\nN0010G0 X0\r\nN0020#1=0\r\nN0030WHILE[#1LT2]DO1\r\nN0040#1=#1+1\r\n"
                                       "N0050END1\r\nN0060M98\r\nN0070M30\r\n");
}

TEST_F(ReseqCommand, ReferencesItCannotKeepAskFirst)
{
    const std::string text = "G1\r\nN100 X1\r\nGOTO 100\r\n";
    TMDIChild* child = Open(text);
    TReseq* w = OpenWindow();
    ASSERT_NE(w, nullptr);
    prompts.answer(platform::Answer::No);
    w->cmdRemove->click();
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.last().buttons, platform::Buttons::YesNo);
    EXPECT_EQ(prompts.last().defaultButton, 1);
    EXPECT_NE(prompts.last().text.find("reference sequence numbers"), std::string::npos);
    EXPECT_NE(prompts.last().text.find("Block 3"), std::string::npos);
    EXPECT_EQ(child->text1Doc->Text(), text);
    EXPECT_FALSE(child->text1Doc->CanUndo());

    prompts.answer(platform::Answer::Yes);
    w->cmdRemove->click();
    EXPECT_EQ(child->text1Doc->Text(), "G1\r\nX1\r\nGOTO 100\r\n");
}

TEST_F(ReseqCommand, AFailedWorkFileLeavesTheDocument)
{
    const std::string text = Lines(2000);
    TMDIChild* child = Open(text);
    TReseq* w = OpenWindow();
    ASSERT_NE(w, nullptr);
    // A file size limit makes the work file's write fail part way.
    WithSmallFileLimit([&] { w->cmdReseq->click(); });
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.last().icon, platform::Icon::Error);
    EXPECT_EQ(prompts.last().text.rfind("Can not open workfile.", 0), 0u);
    EXPECT_EQ(child->text1Doc->Text(), text);
}

} // namespace
