// Global > "&Program Format..." and "&Word Format..." with their toolbar
// buttons: the CNC Program Formatting window and the Word Format dialog on a
// frame with its document windows.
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
#include "textops/qt/frmCNCFormat.h"
#include "textops/qt/frmWordFormat.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

// The last line gets its break too: {"A", "B"} gives "A\r\nB\r\n", so a document made this way
// ends with an empty line after its last block.
std::string Join(const std::vector<std::string>& lines)
{
    std::string s;
    for (const std::string& l : lines)
        s += l + "\r\n";
    return s;
}

// The two windows need different handling. OpenWindow returns the CNC format window at once, and
// the test goes on working with the document beside it. The Word Format dialog holds Trigger until
// it is closed, so its steps have to be handed to WithWordFormat. CNCFormat and WordFormat are
// global pointers, null while their window is not open.
class FormatCommands : public TextToolFixture {
protected:
    // Gives null when the command opened nothing, so callers assert on the result before they use
    // it.
    TCNCFormat* OpenWindow(const char* trigger = "mnuGCNCFormat")
    {
        Trigger(trigger);
        return CNCFormat;
    }
    // Runs `work` on the Word Format dialog while it is shown modally.
    void WithWordFormat(const std::function<void(TWordFormat&)>& work, const char* trigger = "mnuGFormat")
    {
        bool ran = false;
        // Queued before the trigger, because Trigger comes back only after the dialog is closed;
        // the timer fires in the dialog's own event loop. A failed ASSERT in here leaves only this
        // lambda, and `ran` stays false. A failed ASSERT inside `work` leaves only `work`, so
        // Close is still pressed.
        QTimer::singleShot(0, [&] {
            ASSERT_NE(WordFormat, nullptr);
            work(*WordFormat);
            ran = true;
            WordFormat->cmdClose->click();
        });
        Trigger(trigger);
        EXPECT_TRUE(ran);
        EXPECT_EQ(WordFormat, nullptr);
    }
    // Start line, start column, end line and end column, counted from 0. Empty when nothing is
    // selected, so a lost selection fails the comparison.
    static std::vector<int> Selection(TMDIChild* child)
    {
        int l1 = 0, c1 = 0, l2 = 0, c2 = 0;
        if (!child->text1View->GetSelection(l1, c1, l2, c2))
            return {};
        return {l1, c1, l2, c2};
    }
};

const std::vector<std::string> kPacked = {"N1X1Y1",       "N2X2Y2 (A B)", "N3 X3 (C)", "N4X4Y4 (D)",
                                          "N5X5Y5 (E F)", "(G)",          "N7X7",      "N8X8"};

// The same selection means a different range to each command: the exact characters for Remove,
// whole lines for Insert and for Remove Comment Blocks. The steps build on each other's text, so
// their order matters.
TEST_F(FormatCommands, SelectionRangesOfTheCommandsAndUndoOneStepEach)
{
    TMDIChild* child = Open(Join(kPacked));
    TCNCFormat* w = OpenWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->ckSelectedOnly->isChecked());

    // Lines 3 to 6 (from 1) selected from column 4 to column 0.
    SelectRange(*child->text1View, 2, 4, 5, 0, false);
    w->ckSelectedOnly->setChecked(true);
    // Column 4 is the 3 of "X3" in "N3 X3 (C)": the blank before X lies outside and stays, the one
    // after it goes. The blank in "(E F)" is inside a comment and stays too.
    w->cmdRemove->click(); // exactly the selected text
    EXPECT_EQ(child->text1Doc->Text(),
              Join({"N1X1Y1", "N2X2Y2 (A B)", "N3 X3(C)", "N4X4Y4(D)", "N5X5Y5(E F)", "(G)", "N7X7", "N8X8"}));
    // The selection ends at column 0 of its last line, so shortening the lines above does not move
    // its end.
    EXPECT_EQ(Selection(child), std::vector<int>({2, 4, 5, 0}));

    SelectRange(*child->text1View, 2, 4, 5, 0, false);
    // A blank goes before a word even where one already stands: "N3 X3(C)" becomes "N3  X3(C)"
    // with two. No blank goes before a comment.
    w->cmdInsert->click(); // lines 3 to 6 whole
    EXPECT_EQ(child->text1Doc->Text(),
              Join({"N1X1Y1", "N2X2Y2 (A B)", "N3  X3(C)", "N4 X4 Y4(D)", "N5 X5 Y5(E F)", "(G)", "N7X7", "N8X8"}));

    SelectRange(*child->text1View, 2, 4, 5, 0, false);
    // A selection that ends at column 0 does not take in that last line, so "(G)" survives.
    w->cmdRemoveCommentBlocks->click(); // lines 3 to 5
    EXPECT_EQ(child->text1Doc->Text(),
              Join({"N1X1Y1", "N2X2Y2 (A B)", "N3  X3", "N4 X4 Y4", "N5 X5 Y5", "(G)", "N7X7", "N8X8"}));
    EXPECT_TRUE(w->cmdUndo->isEnabled());

    // Three commands ran, so three undo steps must lead back to the start and leave nothing more
    // to undo.
    for (int step = 0; step < 3; ++step)
        w->cmdUndo->click();
    EXPECT_EQ(child->text1Doc->Text(), Join(kPacked));
    EXPECT_FALSE(w->cmdUndo->isEnabled());
}

TEST_F(FormatCommands, RemoveBlankLinesSelectsTheLinesLeft)
{
    TMDIChild* child = Open(Join({"A", "B", "", "C", "  \t", "D", "", "E", "F", "G"}));
    TCNCFormat* w = OpenWindow("buttonGlobalBlanks");
    ASSERT_NE(w, nullptr);
    SelectRange(*child->text1View, 1, 0, 8, 1, false); // lines 2 to 9, widened to whole lines
    w->ckSelectedOnly->setChecked(true);
    w->cmdRemoveBlankLines->click();
    EXPECT_EQ(child->text1Doc->Text(), Join({"A", "B", "C", "D", "E", "F", "G"}));
    EXPECT_EQ(Selection(child), std::vector<int>({1, 0, 5, 1}));

    // Blank lines alone go with their line breaks.
    child->text1Doc->Undo();
    // Covers the three characters of "  \t" and not its line break. The empty lines elsewhere
    // stay, as the window still works on the selection only.
    SelectRange(*child->text1View, 4, 0, 4, 3, false);
    w->cmdRemoveBlankLines->click();
    EXPECT_EQ(child->text1Doc->Text(), Join({"A", "B", "", "C", "D", "", "E", "F", "G"}));
}

// The expected texts follow from one another: Add is undone before the line break command runs,
// and Delete works on what that command left.
TEST_F(FormatCommands, EobCommandsAndKeptSettings)
{
    TMDIChild* child = Open("G1 X1 (A;B)\r\nG0 Z5;M30;\r\nM2");
    TCNCFormat* w = OpenWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->cmdAddEOB->isEnabled()); // no EOB character yet
    w->txtEOBChar->setText(";");
    EXPECT_TRUE(w->cmdAddEOB->isEnabled());
    EXPECT_TRUE(w->cmdDelEOB->isEnabled());

    // Characters inside comments and in mid-line go as well: "(A;B)" becomes "(AB)" and "Z5;M30;"
    // becomes "Z5M30;". The last line gets its character although no line break follows it.
    w->cmdAddEOB->click(); // existing ones go first: never doubled
    EXPECT_EQ(child->text1Doc->Text(), "G1 X1 (AB);\r\nG0 Z5M30;\r\nM2;");
    child->text1Doc->Undo(); // one step, removal included
    EXPECT_EQ(child->text1Doc->Text(), "G1 X1 (A;B)\r\nG0 Z5;M30;\r\nM2");
    // A break is added after each EOB character that does not already end its line: "Z5;M30;" is
    // split once, after "Z5;".
    w->cmdCRLF->click();
    EXPECT_EQ(child->text1Doc->Text(), "G1 X1 (A;\r\nB)\r\nG0 Z5;\r\nM30;\r\nM2");
    w->cmdDelEOB->click();
    EXPECT_EQ(child->text1Doc->Text(), "G1 X1 (A\r\nB)\r\nG0 Z5\r\nM30\r\nM2");
    EXPECT_EQ(child->text1View->CaretPosition(), 0);

    // The EOB character and the option boxes are kept for the extension;
    // the comment starters are not.
    w->ckRemoveTabs->setChecked(true);
    w->ckNulls->setChecked(false);
    w->txtComments->setText("(");
    w->cmdClose->click();
    EXPECT_EQ(CNCFormat, nullptr);
    // A second document and a new window, so the values checked below must come from the stored
    // settings and not from boxes left open.
    Open("X1\r\nX2", 0, "nc");
    w = OpenWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->txtEOBChar->text(), ";");
    EXPECT_TRUE(w->ckRemoveTabs->isChecked());
    EXPECT_FALSE(w->ckNulls->isChecked());
    EXPECT_EQ(w->txtComments->text(), "(;:");
}

TEST_F(FormatCommands, TapeMarksStayAndGetNoBlockOfTheirOwn)
{
    const std::string program = "%\r\nO1000 (PART)\r\nG1 X1 (A)\r\nM30\r\n%\r\n";
    TMDIChild* child = Open(program);
    TCNCFormat* w = OpenWindow();
    ASSERT_NE(w, nullptr);
    // Only the comment itself goes; the blank before it stays, hence "O1000 " with a blank at its
    // end.
    w->cmdRemoveCommentBlocks->click();
    EXPECT_EQ(child->text1Doc->Text(), "%\r\nO1000 \r\nG1 X1 \r\nM30\r\n%\r\n");

    child->text1Doc->Undo();
    w->txtEOBChar->setText(";");
    // Each line with text gets the character, the "%" lines included. The empty rest after the
    // final line break gets none.
    w->cmdAddEOB->click();
    EXPECT_EQ(child->text1Doc->Text(), "%;\r\nO1000 (PART);\r\nG1 X1 (A);\r\nM30;\r\n%;\r\n");
}

TEST_F(FormatCommands, SpecialCharactersAndUpperCase)
{
    const unsigned char sub = settings.GetNullSubstitute();
    // The length 8 is needed because the literal starts with a null character, which would
    // otherwise end it at once: three special characters, the line break and "m30".
    const std::string text = std::string("g1 x1\t") + static_cast<char>(sub) + std::string("\0\x01\xe9\r\nm30", 8);
    TMDIChild* child = Open(text);
    TCNCFormat* w = OpenWindow();
    ASSERT_NE(w, nullptr);
    // With all four boxes off there is nothing to remove, so the button is off; one box is enough
    // to bring it back.
    for (QCheckBox* b : {w->ckNulls, w->ckBelow32, w->ckAbove127, w->ckRemoveTabs})
        b->setChecked(false);
    EXPECT_FALSE(w->cmdRemoveSpecial->isEnabled());
    w->ckNulls->setChecked(true);
    ASSERT_TRUE(w->cmdRemoveSpecial->isEnabled());
    // Both the null and its substitute character go. The tab, \x01 and \xe9 belong to the boxes
    // left off and stay.
    w->cmdRemoveSpecial->click();
    EXPECT_EQ(child->text1Doc->Text(), "g1 x1\t\x01\xe9\r\nm30");

    // Upper case with "selected blocks only" and nothing selected: nothing.
    child->text1View->SetCaret(0, 0);
    w->ckSelectedOnly->setChecked(true);
    w->cmdConvertToUpper->click();
    EXPECT_EQ(child->text1Doc->Text(), "g1 x1\t\x01\xe9\r\nm30");
    w->ckSelectedOnly->setChecked(false);
    // Letters a to z are raised; the byte \xe9 keeps its value.
    w->cmdConvertToUpper->click();
    EXPECT_EQ(child->text1Doc->Text(), "G1 X1\t\x01\xe9\r\nM30");
}

// The 200 lines make 1800 bytes, and inserting blanks makes them longer still. When the work file
// cannot be written, the user is told once and the document keeps its text without gaining an undo
// step.
TEST_F(FormatCommands, WorkFileFailureLeavesTheDocument)
{
    std::string text;
    for (int i = 0; i < 200; ++i)
        text += "N10X1Y2\r\n";
    TMDIChild* child = Open(text);
    TCNCFormat* w = OpenWindow();
    ASSERT_NE(w, nullptr);
    WithSmallFileLimit([&] { w->cmdInsert->click(); });
    ASSERT_EQ(prompts.shown().size(), 1u);
    // rfind with position 0 tests for a beginning: the rest of the message is left open.
    EXPECT_EQ(prompts.last().text.rfind("Can not open workfile.", 0), 0u);
    EXPECT_EQ(child->text1Doc->Text(), text);
    EXPECT_FALSE(child->text1Doc->CanUndo());
}

TEST_F(FormatCommands, WordFormatTryAndStart)
{
    TMDIChild* child = Open("G1 X1.234 Z-0.5 F100.\r\nX2 Y3\r\n");
    // Two Starts run in one dialog session, so the second works on the text the first one wrote.
    WithWordFormat([&](TWordFormat& d) {
        EXPECT_FALSE(d.cmdOK->isEnabled());
        d.cmdTry->click();
        EXPECT_EQ(d.lblTry->text(), "1.2340");
        d.txtTry->setText("0.5");
        d.cmdTry->click();
        EXPECT_EQ(d.lblTry->text(), ".5000");
        d.txtTry->setText("-0");
        d.cmdTry->click();
        EXPECT_EQ(d.lblTry->text(), ".0000");  // a zero has no sign

        // The buttons are indexed from A, so 'X' - 'A' is 23. Start is off until a letter is
        // chosen, and letters not chosen keep their numbers, as F100. and Y3 show.
        d.letterButtons['X' - 'A']->click();
        d.letterButtons['Z' - 'A']->click();
        ASSERT_TRUE(d.cmdOK->isEnabled());
        d.cmdOK->click();
        EXPECT_EQ(child->text1Doc->Text(), "G1 X1.2340 Z-.5000 F100.\r\nX2.0000 Y3\r\n");

        // Implied decimals; empty digit fields count 3 and 4.
        d.ckDyn->setChecked(false);
        d.ckDLead->setChecked(false);
        d.txtIPart->clear();
        d.txtDPart->clear();
        // A second click takes Z out again, so Z-.5000 must come through the next Start unchanged.
        d.letterButtons['Z' - 'A']->click();
        // The answer is queued first because the question comes up inside the click. The number
        // 1.2340 then becomes 0012340: three digits before the point, four after, and no point.
        prompts.answer(platform::Answer::No); // modified now: save first? No
        d.cmdOK->click();
        EXPECT_EQ(child->text1Doc->Text(), "G1 X0012340 Z-.5000 F100.\r\nX0020000 Y3\r\n");
    });
    // Each Start was one undo step.
    child->text1Doc->Undo();
    EXPECT_EQ(child->text1Doc->Text(), "G1 X1.2340 Z-.5000 F100.\r\nX2.0000 Y3\r\n");
    child->text1Doc->Undo();
    EXPECT_EQ(child->text1Doc->Text(), "G1 X1.234 Z-0.5 F100.\r\nX2 Y3\r\n");
    // The last Start's settings are kept, empty fields as 3 and 4.
    EXPECT_EQ(settings.GetFormatInfo(0, child), 0);
    EXPECT_EQ(settings.GetFormatInfo(2, child), 0);
    EXPECT_EQ(settings.GetFormatInfo(6, child), 3);
    EXPECT_EQ(settings.GetFormatInfo(7, child), 4);
    // The first Start asked nothing, as the document was unmodified then.
    EXPECT_EQ(prompts.shown().size(), 1u);
}

// Numbers written longer that carry a block past what the reader reads of it
// are told after Start.
TEST_F(FormatCommands, WordFormatTellsTheBlocksCarriedPastTheReadersLimits)
{
    // This block has 62 characters. With four decimals each X1 grows to X1.0000, which makes 162.
    std::string line = "G1";
    for (int i = 0; i < 20; ++i)
        line += " X1";
    Open("G1 X1\r\n" + line + "\r\nM30\r\n");
    WithWordFormat([&](TWordFormat& d) {
        d.letterButtons['X' - 'A']->click();
        d.cmdOK->click();
    });
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_NE(prompts.last().text.find("longer than the program reader reads them"), std::string::npos);
    // Block 2 is the long one; the short "G1 X1" before it is not the one named.
    EXPECT_NE(prompts.last().text.find("Block 2"), std::string::npos) << prompts.last().text;
}

TEST_F(FormatCommands, WordFormatTryRefusesWhatIsNoNumberAndSaysSo)
{
    Open("G1 X1.234\r\nX2\r\n");
    WithWordFormat([&](TWordFormat& d) {
        for (const char* typed : {"-", ""}) {
            d.txtTry->setText(QString::fromLatin1(typed));
            // Preset, so that a refused number can be seen to leave the last result in place.
            d.lblTry->setText(QStringLiteral("1.2340"));
            const std::size_t shown = prompts.shown().size();
            d.cmdTry->click();
            ASSERT_EQ(prompts.shown().size(), shown + 1) << typed;
            EXPECT_EQ(prompts.last().text, "The number to try takes a number, such as 10, 10.5 or -0.25.");
            EXPECT_EQ(d.lblTry->text(), "1.2340");
        }
    });
}

TEST_F(FormatCommands, WordFormatAsksToSaveFirstWhenWarned)
{
    settings.SetWarnInfo(4);
    TMDIChild* child = Open("X1\r\nX2");
    child->text1Doc->SetModified(true);
    // Cancel stops the Start before the text is touched, while No in WordFormatTryAndStart goes on
    // without saving.
    prompts.answer(platform::Answer::Cancel);
    WithWordFormat(
        [&](TWordFormat& d) {
            d.letterButtons['X' - 'A']->click();
            d.cmdOK->click();
        },
        "buttonGlobalWordFormat");
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.last().buttons, platform::Buttons::YesNoCancel);
    EXPECT_EQ(child->text1Doc->Text(), "X1\r\nX2");
}

// A host whose progress bar was stopped with Escape.
class StoppedHost : public TextToolHost {
public:
    explicit StoppedHost(TMDIChild* child) : child_(child) {}
    TMDIChild* ActiveChild() override { return child_; }
    std::array<int32_t, 2>& DialogPos() override { return pos_; }
    platform::ProgressSink* Progress() override { return &sink_; }
    std::string MsgCaption() const override { return "test"; }

private:
    struct Escape : platform::ProgressSink {
        // False from the first report on, so a worker is told to stop as soon as it reports.
        bool Report(int) override { return false; }
    } sink_;
    TMDIChild* child_;
    std::array<int32_t, 2> pos_{-12345678, 0};
};

TEST_F(FormatCommands, EscapeStopsAWorkerAndLeavesTheDocument)
{
    TMDIChild* child = Open(Join(kPacked));
    StoppedHost stopped(child);
    // Built by hand because the menu command would give the window the frame's host instead of
    // this one. It is deleted below while `stopped` still exists.
    auto* w = new TCNCFormat(stopped, child);
    w->show();
    w->cmdInsert->click();
    w->cmdRemoveCommentBlocks->click();
    EXPECT_EQ(child->text1Doc->Text(), Join(kPacked));
    EXPECT_FALSE(child->text1Doc->CanUndo());
    // A stopped run must leave the window ready for the next command.
    EXPECT_TRUE(w->cmdInsert->isEnabled());
    delete w;
}

TEST_F(FormatCommands, CommandsNeedAnNcProgramOfTwoLines)
{
    Open("X1", 0);
    Trigger("mnuGCNCFormat");
    EXPECT_EQ(CNCFormat, nullptr);
    // Two lines this time but type 1, so here it is the document's type that keeps both windows
    // shut.
    Open("X1\r\nX2", 1);
    QAction* a = frame->findChild<QAction*>(QStringLiteral("mnuGFormat"));
    ASSERT_NE(a, nullptr);
    a->trigger();
    EXPECT_EQ(WordFormat, nullptr);
    a = frame->findChild<QAction*>(QStringLiteral("mnuGCNCFormat"));
    a->trigger();
    EXPECT_EQ(CNCFormat, nullptr);
}

} // namespace
