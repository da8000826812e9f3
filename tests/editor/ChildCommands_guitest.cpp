/*
 * Exercises the editing commands of one TMDIChild without a main frame. A test loads text, places
 * the caret, calls a command or sends a key event, and then reads the caret, selection, marks or
 * menu state. What the window reports outward lands in CommandHost, and message boxes land in the
 * scripted prompter. The fixture sets letter T and number 5 for change search 0, so tests that
 * need another target change the settings before they search.
 */
#include "editor/frmChild.h"

#include "editor/DocumentHost.h"
#include "platform/Registry.h"
#include "platform/ScriptedPrompter.h"
#include "settings/RegData.h"
#include "syntaxedit/ViewHelpers.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Stands in for the frame: it supplies the settings and stores what the window reports, so a test
// can read the last button state, status text and call counts. registry is declared before
// settings because settings is built with its address.
class CommandHost : public DocumentHost {
public:
    explicit CommandHost(const std::string& registryPath) : registry(registryPath), settings(&registry)
    {
        settings.SetDefaults();
    }
    RegData& regData() override { return settings; }
    bool SaveDocument(TMDIChild&) override { return true; }
    bool SaveAsDialog(TMDIChild&) override { return false; }
    void MarkButtonsChanged(TMDIChild&, bool any, bool dropDown) override
    {
        markButton = any;
        markDropDown = dropDown;
    }
    void ShowStatus(TMDIChild&, const std::string& text) override { status = text; }
    void FindNext() override { ++findNext; }
    void ImmediateSend() override { ++sends; }

    platform::Registry registry;
    RegData settings;
    bool markButton = false, markDropDown = false;
    std::string status;
    int findNext = 0, sends = 0;
};

class ChildCommands : public ::testing::Test {
protected:
    // Members are built in declaration order, so the comma expression creates the directory before
    // the host opens its registry path inside it. The process id in the name keeps parallel runs
    // apart.
    ChildCommands()
        : dir_(fs::temp_directory_path() / ("tessik_cmds_" + std::to_string(::getpid()))),
          host_((fs::create_directories(dir_), (dir_ / "registry").string())), scope_(prompter_)
    {
        child_ = new TMDIChild(host_);
        child_->docType = 0;
        host_.settings.SetChangeLetter(0, 'T');
        host_.settings.SetChangeNumber(0, 5);
    }
    ~ChildCommands() override
    {
        // The window holds a reference to host_, so it has to go before the members are destroyed.
        delete child_;
        fs::remove_all(dir_);
    }
    void SetText(const char* text)
    {
        child_->text1Doc->SetText(text);
        child_->text1View->SetCaret(0, 0);
        child_->dncChanged = false; // the text given is where each test starts
    }
    int CaretLine() const { return child_->text1View->CaretLine(); }
    // Counts only boxes whose text, empty caption and icon all match, so a differently worded or
    // titled box shows up as a missing one.
    int NotFoundBoxes() const
    {
        int n = 0;
        for (const auto& p : prompter_.shown())
            n += p.text == "Not found" && p.caption.empty() && p.icon == platform::Icon::Information;
        return n;
    }

    fs::path dir_;
    CommandHost host_;
    platform::ScriptedPrompter prompter_;
    platform::ScopedPrompter scope_;
    TMDIChild* child_ = nullptr;
};

constexpr const char* kTools = "O1000\n"
                               "(T5 IN A COMMENT)\n"
                               "T51 M6\n"
                               "N10 T5 M6\n"
                               "G1 X1 (T5)\n"
                               "N20 T05 M6\n"
                               "G0 X0\n"
                               "N30 T0005";

TEST_F(ChildCommands, NextToolChangeFindsTheNumberSkipsCommentsAndOtherNumbersAndWrapsOnce)
{
    SetText(kTools);
    const int expected[] = {3, 5, 7, 3};
    for (int line : expected) {
        child_->FindNextChange(0, false);
        EXPECT_EQ(CaretLine(), line);
        EXPECT_EQ(child_->text1View->SelectedText().substr(0, 1), "T");
    }
    EXPECT_EQ(NotFoundBoxes(), 0);
}

TEST_F(ChildCommands, ShiftSearchesBackwardAndWrapsToTheBottom)
{
    SetText(kTools);
    child_->text1View->SetCaret(5, 0);
    child_->FindNextChange(0, true);
    EXPECT_EQ(CaretLine(), 3);
    child_->FindNextChange(0, true);
    EXPECT_EQ(CaretLine(), 7);
    EXPECT_EQ(NotFoundBoxes(), 0);
}

TEST_F(ChildCommands, NoToolChangeShowsNotFoundAtTheFirstVisibleLine)
{
    SetText("O1\nT51\n(T5)\nG1 X1");
    child_->text1View->SetCaret(2, 3);
    const int top = child_->text1View->TopLine();
    child_->FindNextChange(0, false);
    EXPECT_EQ(NotFoundBoxes(), 1);
    int column = -1;
    EXPECT_EQ(GetCaretPos(*child_->text1View, &column), top);
    EXPECT_EQ(column, 0);
    EXPECT_EQ(child_->messageText, "Not found");
}

TEST_F(ChildCommands, NoLetterConfiguredIsNotFound)
{
    SetText(kTools);
    // A letter of 0 means none is set; the search then fails with the box although the text has
    // tool calls.
    host_.settings.SetChangeLetter(0, 0);
    child_->FindNextChange(0, false);
    EXPECT_EQ(NotFoundBoxes(), 1);
}

TEST_F(ChildCommands, AnyNumberAndFeedWithoutExactNumber)
{
    // A number of -1 accepts any tool, so T12 is found.
    host_.settings.SetChangeNumber(0, -1);
    SetText("G1 X1\nT12 M6\nF1000\n");
    child_->FindNextChange(0, false);
    EXPECT_EQ(CaretLine(), 1);
    host_.settings.SetChangeLetter(1, 'F');
    // Search 1 still stops at F1000 with 100 set, whereas search 0 with 5 passes over T51.
    host_.settings.SetChangeNumber(1, 100);
    child_->text1View->SetCaret(0, 0);
    child_->FindNextChange(1, false);
    EXPECT_EQ(CaretLine(), 2);
}

TEST_F(ChildCommands, TextDocumentsAreNotSearched)
{
    SetText(kTools);
    // For this document type the command returns without moving the caret or showing a box.
    child_->docType = 1;
    child_->FindNextChange(0, false);
    EXPECT_EQ(CaretLine(), 0);
    EXPECT_EQ(NotFoundBoxes(), 0);
}

TEST_F(ChildCommands, ConversationalToolCall)
{
    child_->docType = 3;
    SetText("0 BEGIN PGM 1 MM\n; TOOL CALL 9\n1 TOOL CALL 5 Z S1000\n2 L X+10 F200\n3 TOOL CALL 6 Z");
    child_->FindNextChange(0, false);
    EXPECT_EQ(CaretLine(), 2);
    EXPECT_EQ(child_->text1View->SelectedText(), "TOOL");
    child_->FindNextChange(0, false);
    EXPECT_EQ(CaretLine(), 4);
}

// One caret position and the lines that should be selected, both counted from 0 and inclusive.
struct RangeCase {
    const char* name;
    int caretLine;
    int first, last; // -1: not found
};

class SelectToolRange : public ChildCommands, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(SelectToolRange, SelectsTheBlocksOfTheToolAtTheCaret)
{
    SetText("O1\nG0 X0\nN10 T1 M6\nG1 X1\nG1 X2\nN20 T5 M6\nG1 X3\nN30 T7 M6\nG1 X4\nM30");
    host_.settings.SetChangeNumber(0, -1);
    const RangeCase& c = GetParam();
    child_->text1View->SetCaret(c.caretLine, 0);
    child_->mnuESelectToolClick();
    if (c.first < 0) {
        EXPECT_EQ(NotFoundBoxes(), 1);
        EXPECT_EQ(CaretLine(), 0);
        return;
    }
    int l1, c1, l2, c2;
    ASSERT_TRUE(child_->text1View->GetSelection(l1, c1, l2, c2));
    EXPECT_EQ(l1, c.first);
    EXPECT_EQ(c1, 0);
    EXPECT_EQ(l2, c.last);
    // The end column is the line's length, so the last line break stays outside the selection.
    EXPECT_EQ(c2, child_->text1Doc->LineLength(c.last));
}

INSTANTIATE_TEST_SUITE_P(Cases, SelectToolRange,
                         ::testing::Values(RangeCase{"BetweenSecondAndThird", 6, 6, 6},
                                           RangeCase{"BetweenFirstAndSecond", 4, 3, 4},
                                           RangeCase{"AfterTheLast", 9, 8, 9},
                                           RangeCase{"AboveTheFirst", 1, -1, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ChildCommands, MarksSetClearGoAndSelect)
{
    SetText("L0\nL1\nL2\nL3\nL4\nL5");
    child_->text1View->SetCaret(1, 0);
    child_->mnuESetMarkClick(3);
    child_->text1View->SetCaret(4, 0);
    child_->mnuESetMarkClick(3);
    EXPECT_EQ(child_->text1Doc->MarkLines("3"), std::vector<int>{4});
    EXPECT_TRUE(host_.markButton);
    EXPECT_TRUE(host_.markDropDown);
    EXPECT_TRUE(child_->tag & 1);
    EXPECT_TRUE(child_->dncChanged);

    child_->text1View->SetCaret(0, 0);
    child_->mnuSJMarkClick(3);
    EXPECT_EQ(CaretLine(), 4);
    child_->text1View->SetCaret(1, 1);
    child_->mnuESelectToMarkClick(3);
    // The selection runs from the caret to the end of the marked line, not to its start.
    EXPECT_EQ(child_->text1View->SelectedText(), "1\nL2\nL3\nL4");

    // 10 is not a mark number here; it clears mark 3 as well.
    child_->mnuEClearMarkClick(10);
    EXPECT_FALSE(child_->text1Doc->HasMark("3"));
    EXPECT_FALSE(host_.markButton);
    child_->text1View->SetCaret(0, 0);
    child_->mnuSJMarkClick(3);
    // Going to a mark that is not set leaves the caret where it is.
    EXPECT_EQ(CaretLine(), 0);
    EXPECT_TRUE(child_->tag & 1); // stays set once a mark was set
}

TEST_F(ChildCommands, MarkZeroEnablesTheButtonWithoutItsDropDown)
{
    SetText("a\nb\nc\nd");
    child_->mnuESetMarkClick(0);
    EXPECT_TRUE(host_.markButton);
    // Mark 0 alone lights the button; the drop-down came on with mark 3 in the test above.
    EXPECT_FALSE(host_.markDropDown);
}

TEST_F(ChildCommands, KeysSetAndGoToMarksAndReachTheFrame)
{
    SetText("a\nb\nc\nd\ne\nf");
    child_->text1View->SetCaret(2, 0);
    QKeyEvent setMark(QEvent::KeyPress, Qt::Key_5, Qt::ControlModifier | Qt::ShiftModifier);
    // sendEvent delivers the key before it returns, so the result can be checked at once.
    QApplication::sendEvent(child_->text1View, &setMark);
    EXPECT_EQ(child_->text1Doc->MarkLine("5"), 2);
    // Setting a mark by key leaves dncChanged alone, unlike mnuESetMarkClick.
    EXPECT_FALSE(child_->dncChanged);
    child_->text1View->SetCaret(5, 0);
    QKeyEvent goMark(QEvent::KeyPress, Qt::Key_5, Qt::ControlModifier);
    QApplication::sendEvent(child_->text1View, &goMark);
    EXPECT_EQ(CaretLine(), 2);
    QKeyEvent f3(QEvent::KeyPress, Qt::Key_F3, Qt::NoModifier);
    QApplication::sendEvent(child_->text1View, &f3);
    QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
    QApplication::sendEvent(child_->text1View, &f2);
    EXPECT_EQ(host_.findNext, 1);
    EXPECT_EQ(host_.sends, 1);
    // None of the command keys may reach the text as typing.
    EXPECT_EQ(child_->text1Doc->Text(), "a\nb\nc\nd\ne\nf");
}

TEST_F(ChildCommands, UpperCaseTypingFollowsTheSetting)
{
    SetText("");
    host_.settings.SetUpperCaseTyping(true);
    QKeyEvent x(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QApplication::sendEvent(child_->text1View, &x);
    // The setting is read at each key press, so a change takes effect within the same document.
    host_.settings.SetUpperCaseTyping(false);
    QKeyEvent y(QEvent::KeyPress, Qt::Key_Y, Qt::NoModifier, QStringLiteral("y"));
    QApplication::sendEvent(child_->text1View, &y);
    EXPECT_EQ(child_->text1Doc->Text(), "Xy");
}

TEST_F(ChildCommands, StatusTextShowsLineOfLinesAndColumn)
{
    SetText("N1\nN2 X1\nN3");
    child_->text1View->SetCaret(1, 3);
    child_->text1ViewStatusChanged();
    EXPECT_EQ(host_.status, "2/3  : 4");
}

TEST_F(ChildCommands, GutterClickTogglesBreakpointsAndSelectsLines)
{
    SetText("N1\nN2 X1\nN3");
    child_->text1ViewGutterClick(EditView::BreakpointBar, 1);
    EXPECT_TRUE(child_->text1Doc->HasBreakpoint(1));
    child_->text1ViewGutterClick(EditView::BreakpointBar, 1);
    EXPECT_FALSE(child_->text1Doc->HasBreakpoint(1));
    child_->text1ViewGutterClick(EditView::BookmarkBar, 1);
    EXPECT_EQ(child_->text1View->SelectedText(), "N2 X1");
}

TEST_F(ChildCommands, PopupEnablesMarksByLineCountAndExistingMarks)
{
    QMenu* seen = nullptr;
    bool setEnabled = false, gotoEnabled = true, gotoFourEnabled = false, gotoOneEnabled = true;
    // The hook sees the menu while it opens. It captures locals by reference, so the popup must
    // not be opened after this test's body ends.
    child_->SetPopupHook([&](QMenu& menu) {
        seen = &menu;
        setEnabled = menu.findChild<QMenu*>("mnuPopupSetMark")->isEnabled();
        QMenu* go = menu.findChild<QMenu*>("mnuPopupGotoMark");
        gotoEnabled = go->isEnabled();
        gotoFourEnabled = go->actions()[4]->isEnabled();
        gotoOneEnabled = go->actions()[1]->isEnabled();
    });
    // Three lines are too few for Set Mark and four are enough. Go to Mark also needs an existing
    // mark, and its entries are indexed by mark number.
    SetText("a\nb\nc");
    child_->PopupMenu1Popup({0, 0});
    ASSERT_NE(seen, nullptr);
    EXPECT_FALSE(setEnabled);
    EXPECT_FALSE(gotoEnabled);
    SetText("a\nb\nc\nd");
    child_->mnuESetMarkClick(4);
    child_->PopupMenu1Popup({0, 0});
    EXPECT_TRUE(setEnabled);
    EXPECT_TRUE(gotoEnabled);
    EXPECT_TRUE(gotoFourEnabled);
    EXPECT_FALSE(gotoOneEnabled);
}

TEST_F(ChildCommands, WordsAreNumbersNextToADigitAndWordsElsewhere)
{
    SetText("X-12.5 Y3");
    auto word = [this](long at) {
        EditView& v = *child_->text1View;
        // The final argument 1 makes Scintilla extend over word characters only, so the result
        // shows which characters count as such.
        const long from = v.SendScintilla(QsciScintillaBase::SCI_WORDSTARTPOSITION, at, 1L);
        const long to = v.SendScintilla(QsciScintillaBase::SCI_WORDENDPOSITION, at, 1L);
        return child_->text1Doc->TextRange(from, to);
    };
    child_->text1View->SetCaret(0, 3); // after "1"
    // The separators depend on the characters beside the caret, so they are updated after each
    // move. Next to a digit, minus and point belong to the word; after X the minus ends it.
    child_->UpdateWordSeparators();
    EXPECT_EQ(word(3), "-12.5");
    child_->text1View->SetCaret(0, 1); // after "X"
    child_->UpdateWordSeparators();
    EXPECT_EQ(word(0), "X");
}

} // namespace
