// Compare mode of the document window: two windows side by side, filler lines,
// word colours, the difference buttons, Editing, Return, a stopped run.
#include "editor/CompareDocument.h"
#include "editor/CompareInput.h"
#include "editor/ComparePanel.h"
#include "editor/DocumentHost.h"
#include "editor/frmChild.h"
#include "editor/frmCompSel.h"
#include "platform/Registry.h"
#include "platform/ScriptedPrompter.h"
#include "settings/RegData.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Plays the frame for several windows at once. The flags start as true, so a false proves that the
// window asked for it, and runningCalls keeps the order of the start and end reports. registry
// comes before settings, which is built with its address.
class CompareHost : public DocumentHost {
public:
    explicit CompareHost(const std::string& registryPath) : registry(registryPath), settings(&registry)
    {
        settings.SetDefaults();
    }
    RegData& regData() override { return settings; }
    bool compareMode() const override { return commandLineCompare; }
    bool SaveDocument(TMDIChild&) override { return true; }
    bool SaveAsDialog(TMDIChild&) override { return false; }
    void CompareRunning(TMDIChild&, bool running) override { runningCalls.push_back(running); }
    void EnableSaveButtons(bool save, bool saveAs) override
    {
        saveEnabled = save;
        saveAsEnabled = saveAs;
    }
    void ExitProgram() override { ++exits; }

    platform::Registry registry;
    RegData settings;
    // Returned by compareMode; a test sets it to make the window act as if the program had been
    // started for a comparison.
    bool commandLineCompare = false;
    std::vector<bool> runningCalls;
    bool saveEnabled = true, saveAsEnabled = true;
    int exits = 0;
};

// Sends a click to a button of the modal window that the next step opens.
void ClickInModal(const char* button)
{
    // The timer fires once the modal window runs its own event loop, so this has to be called
    // before the blocking call that opens the window. The name is copied into the lambda because
    // it runs later.
    QTimer::singleShot(0, [name = QString::fromLatin1(button)] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        auto* b = modal->findChild<QPushButton*>(name);
        ASSERT_NE(b, nullptr);
        b->click();
    });
}

// Asks Scintilla whether indicator 8, which carries the word colours, covers the character at this
// line and column of the chosen view.
bool Highlighted(TMDIChild& w, bool left, int line, int column)
{
    EditView& view = left ? *w.text1View : *w.text2View;
    const long pos = view.Document()->Position(line, column);
    return view.SendScintilla(QsciScintillaBase::SCI_INDICATORVALUEAT, 8UL, pos) != 0;
}

std::vector<std::string> Lines(const EditDocument& doc)
{
    return DocumentLineTexts(doc);
}

// Owns the windows of a test and shows them in a real MDI area, because Qt reports a widget as
// visible only when its parents are shown too.
class CompareTest : public ::testing::Test {
protected:
    CompareTest()
        : dir_(fs::temp_directory_path() / ("tessik_compare_" + std::to_string(::getpid()))),
          host_((fs::create_directories(dir_), (dir_ / "registry").string())), scope_(prompter_)
    {
        area_.resize(1000, 700);
        area_.show();
    }
    ~CompareTest() override
    {
        // Windows are deleted while the host and the area still exist. Deleting a window takes it
        // out of its Qt parent, so the area does not delete it a second time.
        for (TMDIChild* w : windows_)
            delete w;
        fs::remove_all(dir_);
    }
    std::string Write(const std::string& name, const std::string& bytes)
    {
        const std::string path = (dir_ / name).string();
        // Binary mode keeps line ends and NUL bytes as given, and the temporary stream closes the
        // file at the end of the statement, before anyone reads it.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    TMDIChild* Open(const std::string& path, bool readOnly = false)
    {
        auto* w = new TMDIChild(host_);
        area_.addSubWindow(w)->resize(900, 600);
        w->show();
        EXPECT_TRUE(w->LoadFile(path, readOnly));
        w->SetCaption(path);
        // Every opened window starts unmodified, so a later modified flag comes from the test's
        // own edits.
        w->text1Doc->SetModified(false);
        windows_.push_back(w);
        return w;
    }
    // Enters compare mode of `left` against the window `right` through the
    // selection window, as the frame's Compare command does.
    void CompareWith(TMDIChild* left, TMDIChild* right)
    {
        // The click is queued first because RunCompareCommand blocks inside the selection window
        // until a button ends it.
        ClickInModal("cmdSelectFile");
        CompareCommandState state;
        ASSERT_TRUE(RunCompareCommand(left, windows_, state, nullptr));
        EXPECT_EQ(state.compareWindow, left);
        EXPECT_FALSE(state.compareFromFile);
        // The index counts in the full window list, which includes the left window, and not in the
        // rows of the selection window.
        EXPECT_EQ(windows_[static_cast<size_t>(state.compareWindowIndex)], right);
    }

    fs::path dir_;
    CompareHost host_;
    platform::ScriptedPrompter prompter_;
    platform::ScopedPrompter scope_;
    QMdiArea area_;
    std::vector<TMDIChild*> windows_;
};

const char* const kLeft = "G0 X0 Y0\r\nG1 X10 Y20\r\nG1 X30\r\nG1 X40\r\nG1 X50\r\nM30"; // no final line break
const char* const kRight = "N1 G0 X0 Y0\r\nG1 X10 Y25\r\nG1 X30\r\nM30\r\n";

TEST_F(CompareTest, TwoWindowsSideBySideAndBackExactly)
{
    TMDIChild* a = Open(Write("PART1.NC", kLeft));
    TMDIChild* b = Open(Write("PART2.NC", kRight));
    // The user's own state: an edit (undoable, caption marked) and a breakpoint.
    a->text1View->SetCaret(0, 0);
    a->text1View->ReplaceSelection("N1 ");
    a->text1Doc->AddBreakpoint(2);
    const std::string userText = a->text1Doc->Text();
    const std::string caption = a->Caption();
    ASSERT_EQ(caption, a->fileName + " *");

    CompareWith(a, b);
    ComparePanel& p = *a->panCControls;
    EXPECT_EQ(a->viewMode, 1);
    EXPECT_EQ(a->compareType, 0);
    EXPECT_EQ(a->Caption(), caption + "   <>   PART2.NC");
    EXPECT_TRUE(a->text1Doc->ReadOnly());
    EXPECT_TRUE(a->text2Doc->ReadOnly());
    EXPECT_EQ(a->text2Doc->Text(), kRight);
    // Saving is off while comparing, since the left document can then hold filler lines that are
    // not part of the program.
    EXPECT_FALSE(host_.saveEnabled);
    EXPECT_FALSE(host_.saveAsEnabled);
    EXPECT_TRUE(a->text2View->isVisible());
    EXPECT_FALSE(p.cmdFindNext->isEnabled());

    p.cmdCompare->click();
    EXPECT_EQ(a->compareState, 1);
    // One run reports its start and its end once each.
    EXPECT_EQ(host_.runningCalls, (std::vector<bool>{true, false}));
    // Rows: equal lines side by side, the two lines only the left has facing fillers.
    EXPECT_EQ(Lines(*a->text1Doc), (std::vector<std::string>{"N1 G0 X0 Y0", "G1 X10 Y20", "G1 X30", "G1 X40",
                                                              "G1 X50", "M30"}));
    // The two fillers push M30 down to row 5, level with the left one. The seventh, empty row
    // comes from the final line break and gets no mark.
    EXPECT_EQ(Lines(*a->text2Doc),
              (std::vector<std::string>{"N1 G0 X0 Y0", "G1 X10 Y25", "G1 X30", "", "", "M30", ""}));
    EXPECT_TRUE(IsAddedLine(*a->text2Doc, 3));
    EXPECT_TRUE(IsAddedLine(*a->text2Doc, 4));
    EXPECT_FALSE(IsAddedLine(*a->text2Doc, 5));
    using E = TMDIChild::CompFormatEntry;
    // Reduces the entries to line and kind, so whole lists can be compared in one check.
    auto entries = [](const std::deque<E>& d) {
        std::vector<std::pair<int, int>> v;
        for (const E& e : d)
            v.emplace_back(e.line, e.kind);
        return v;
    };
    // Kind 0 is a changed line on both sides. For a line that only the left has, the left entry is
    // -1 and the entry of the filler facing it is -2.
    EXPECT_EQ(entries(a->leftCompMarks), (std::vector<std::pair<int, int>>{{1, 0}, {3, -1}, {4, -1}}));
    EXPECT_EQ(entries(a->rightCompMarks), (std::vector<std::pair<int, int>>{{1, 0}, {3, -2}, {4, -2}}));
    // Only the changed pair has masks. In G1 X10 Y20 the word Y20 fills columns 7 to 9, so seven
    // blanks come before NNN.
    ASSERT_EQ(a->compColorMap.size(), 1u);
    EXPECT_EQ(a->compColorMap[0].mask1, "       NNN");
    EXPECT_EQ(a->compColorMap[0].mask2, "       NNN");
    // Word colours: only Y20 / Y25; the lines only the left has, whole.
    EXPECT_FALSE(Highlighted(*a, true, 1, 0));
    EXPECT_TRUE(Highlighted(*a, true, 1, 7));
    EXPECT_TRUE(Highlighted(*a, false, 1, 9));
    EXPECT_FALSE(Highlighted(*a, false, 1, 4));
    EXPECT_TRUE(Highlighted(*a, true, 3, 0));
    EXPECT_FALSE(Highlighted(*a, true, 2, 0));
    EXPECT_TRUE(a->text1Doc->ReadOnly());
    // Putting in fillers and taking them out must not lose the modified flag that the user's edit
    // set.
    EXPECT_TRUE(a->text1Doc->Modified());

    // Next and Previous step through the differences of both views.
    EXPECT_TRUE(p.cmdFindNext->isEnabled());
    std::vector<int> stops;
    while (p.cmdFindNext->isEnabled() && stops.size() < 10) {
        p.cmdFindNext->click();
        stops.push_back(a->text1View->CaretLine());
    }
    EXPECT_EQ(stops, (std::vector<int>{1, 3, 4}));
    stops.clear();
    while (p.cmdFindPrev->isEnabled() && stops.size() < 10) {
        p.cmdFindPrev->click();
        stops.push_back(a->text1View->CaretLine());
    }
    EXPECT_EQ(stops, (std::vector<int>{3, 1}));
    p.cmdFindPrev->setEnabled(true);
    p.cmdFindPrev->click();
    EXPECT_EQ(a->text1View->CaretLine(), 0);
    EXPECT_FALSE(p.cmdFindPrev->isEnabled());

    // A second run gives the same rows and marks.
    const std::string left1 = a->text1Doc->Text(), right1 = a->text2Doc->Text();
    const auto marks1 = entries(a->leftCompMarks);
    // The fillers of the first run must not be compared as text, or rows and marks would grow with
    // each run.
    p.cmdCompare->click();
    EXPECT_EQ(a->text1Doc->Text(), left1);
    EXPECT_EQ(a->text2Doc->Text(), right1);
    EXPECT_EQ(entries(a->leftCompMarks), marks1);

    // Editing down: no fillers, the program writable, Compare off.
    p.cmdAllowEdit->click();
    EXPECT_TRUE(a->compareEditing);
    EXPECT_EQ(a->text1Doc->Text(), userText);
    EXPECT_EQ(a->text2Doc->Text(), kRight);
    EXPECT_FALSE(a->text1Doc->ReadOnly());
    EXPECT_FALSE(p.cmdCompare->isEnabled());
    EXPECT_TRUE(host_.saveEnabled);
    // Lines added while editing stay the user's.
    a->text1View->SetCaret(5, 3);
    a->text1View->ReplaceSelection("\r\nG0 Z100");
    const std::string edited = a->text1Doc->Text();
    p.cmdAllowEdit->click();
    EXPECT_FALSE(a->compareEditing);
    EXPECT_TRUE(a->text1Doc->ReadOnly());
    // Leaving Editing drops the earlier result, so a new run is needed before there are rows and
    // marks again.
    EXPECT_EQ(a->compareState, 0);
    EXPECT_TRUE(p.cmdCompare->isEnabled());
    p.cmdCompare->click();
    EXPECT_EQ(a->text1Doc->Text(), edited); // the added line faces a filler
    EXPECT_NE(a->text2Doc->Text(), kRight);

    // Return: the text, caption, read-only state and modified flag come back.
    p.cmdClose->click();
    EXPECT_EQ(a->viewMode, 0);
    EXPECT_EQ(a->text1Doc->Text(), edited);
    EXPECT_EQ(a->Caption(), caption);
    EXPECT_FALSE(a->text1Doc->ReadOnly());
    EXPECT_TRUE(a->text1Doc->Modified());
    EXPECT_FALSE(a->text2View->isVisible());
    EXPECT_EQ(a->text2Doc->Text(), "");
    EXPECT_TRUE(a->text1Doc->HasBreakpoint(2));
    // Neither the fillers above nor the marks of the comparison may shift, copy or drop the user's
    // breakpoint.
    EXPECT_EQ(a->text1Doc->BreakpointCount(), 1);
    EXPECT_FALSE(a->text1Doc->HasAnyMark());
    EXPECT_EQ(a->text1Doc->ActiveSyntaxScheme(), "FanucSyntax");
    EXPECT_EQ(a->text1View->FontFamily(), a->savedLook.fontFamily);
    // The undo history holds the user's edits only.
    a->text1Doc->Undo();
    // The first step removes G0 Z100 and the second removes N1. If fillers were recorded as edits,
    // these two steps would not lead back to the file's text.
    EXPECT_EQ(a->text1Doc->Text(), userText);
    a->text1Doc->Undo();
    EXPECT_EQ(a->text1Doc->Text(), kLeft);
    // The options chosen in the panel are in the settings after Return.
    EXPECT_EQ(host_.settings.GetACOpts(), p.OptionBits());
}

TEST_F(CompareTest, ReturnRightAfterARunAndTheDocumentIsAsBefore)
{
    TMDIChild* a = Open(Write("A.NC", kLeft));
    ASSERT_TRUE(a->EnterCompareWithFile(Write("B.NC", kRight)));
    EXPECT_EQ(a->otherFileName, (dir_ / "B.NC").string());
    a->panCControls->cmdCompare->click();
    // A second run has fillers from the first to deal with, and Return must still leave the text,
    // modified flag and undo history untouched.
    a->panCControls->cmdCompare->click();
    a->panCControls->cmdClose->click();
    EXPECT_EQ(a->text1Doc->Text(), kLeft);
    EXPECT_FALSE(a->text1Doc->Modified());
    EXPECT_FALSE(a->text1Doc->CanUndo());
    EXPECT_EQ(a->Caption(), a->fileName);
}

// The highlighted columns of one line of a view: 'N' highlighted, '.' not.
std::string HighlightRow(TMDIChild& w, bool left, int line)
{
    // Builds one character per column, so a failed check shows where the highlight starts and
    // ends.
    const EditDocument& doc = left ? *w.text1Doc : *w.text2Doc;
    std::string row;
    for (int c = 0; c < doc.LineLength(line); ++c)
        row += Highlighted(w, left, line, c) ? 'N' : '.';
    return row;
}

TEST_F(CompareTest, ConversationalWordsAreHighlightedWhereTheyStand)
{
    // After a tool's quoted name with a blank in it, after a comma, and a
    // changed axis letter.
    TMDIChild* a = Open(Write("A.H", "0 BEGIN PGM PART MM\r\n1 TOOL CALL \"FLAT MILL\" Z S2000\r\n"
                                     "2 L X+10 Y+5 FMAX\r\n3 L X+1,Y+2 F100\r\n4 TOOL CALL \"FLAT MILL\" Z\r\n"
                                     "5 END PGM PART MM\r\n"));
    ASSERT_EQ(a->docType, 3);
    ASSERT_TRUE(a->EnterCompareWithFile(Write("B.H", "0 BEGIN PGM PART MM\r\n1 TOOL CALL \"FLAT MILL\" Z S2500\r\n"
                                                     "2 L X+10 Z+5 FMAX\r\n3 L X+1,Y+3 F100\r\n"
                                                     "4 TOOL CALL \"BALL MILL\" Z\r\n5 END PGM PART MM\r\n")));
    a->panCControls->cmdCompare->click();
    // Rows 1 to 4 each hold one changed word. In row 1 the quoted name fills columns 12 to 22 with
    // its blank, which puts S2000 at 26; in row 3 the comma at column 7 separates the words, so
    // Y+2 starts at 8.
    const std::vector<std::string> left = {HighlightRow(*a, true, 1), HighlightRow(*a, true, 2),
                                           HighlightRow(*a, true, 3), HighlightRow(*a, true, 4)};
    const std::vector<std::string> right = {HighlightRow(*a, false, 1), HighlightRow(*a, false, 2),
                                            HighlightRow(*a, false, 3), HighlightRow(*a, false, 4)};
    // In the last row the whole quoted name is highlighted with its quotes, although only FLAT and
    // BALL differ.
    EXPECT_EQ(left, (std::vector<std::string>{"..........................NNNNN", ".........NNN.....",
                                              "........NNN.....", "............NNNNNNNNNNN.."}));
    EXPECT_EQ(right, (std::vector<std::string>{"..........................NNNNN", ".........NNN.....",
                                               "........NNN.....", "............NNNNNNNNNNN.."}));
    // A row that is equal on both sides has no highlight.
    EXPECT_EQ(HighlightRow(*a, true, 0), "...................");
    a->panCControls->cmdClose->click();
}

TEST_F(CompareTest, LinesAddedAtTheEndOfTheCompareTextAreDifferencesToo)
{
    TMDIChild* a = Open(Write("A.NC", "G0 X0\r\nG1 X1\r\nG1 X2\r\n"));
    ASSERT_TRUE(a->EnterCompareWithFile(Write("B.NC", "G0 X0\r\nG1 X1\r\nG1 X2\r\nG1 X3\r\nM30\r\n")));
    a->panCControls->cmdCompare->click();
    // The extra lines belong to the right text, so the marks are on that side alone. The stepping
    // buttons must therefore use the right marks too.
    EXPECT_TRUE(a->leftCompMarks.empty());
    EXPECT_EQ(a->rightCompMarks.size(), 2u);
    EXPECT_TRUE(a->panCControls->cmdFindNext->isEnabled());
    a->panCControls->cmdFindNext->click();
    EXPECT_EQ(a->text1View->CaretLine(), 3);
    a->panCControls->cmdFindNext->click();
    EXPECT_EQ(a->text1View->CaretLine(), 4);
    EXPECT_FALSE(a->panCControls->cmdFindNext->isEnabled());
    EXPECT_TRUE(Highlighted(*a, false, 3, 0));
    a->panCControls->cmdClose->click();
    EXPECT_EQ(a->text1Doc->Text(), "G0 X0\r\nG1 X1\r\nG1 X2\r\n");
}

TEST_F(CompareTest, IdenticalTooDifferentAndReadOnlyDocuments)
{
    TMDIChild* a = Open(Write("A.NC", kLeft), true);
    ASSERT_TRUE(a->EnterCompareWithFile(Write("COPY.NC", kLeft)));
    ComparePanel& p = *a->panCControls;
    // A document opened read-only offers no Editing button.
    EXPECT_FALSE(p.cmdAllowEdit->isVisible());
    p.cmdCompare->click();
    // Equal texts give no marks, so there is nothing to step through, and the background stays
    // white.
    EXPECT_TRUE(a->leftCompMarks.empty());
    EXPECT_TRUE(a->rightCompMarks.empty());
    EXPECT_FALSE(p.cmdFindNext->isEnabled());
    EXPECT_FALSE(p.cmdFindPrev->isEnabled());
    EXPECT_EQ(a->text1View->ReadOnlyBackground(), 0xFFFFFFu);
    EXPECT_EQ(a->text1Doc->Text(), kLeft);
    p.cmdClose->click();
    // Return restores the state from before the comparison, which here is read-only, rather than
    // making the document writable.
    EXPECT_TRUE(a->text1Doc->ReadOnly());

    std::string other;
    // Forty lines without a match among the six on the left make the texts too different to align.
    // Each side then gets one background colour in place of marks.
    for (int i = 0; i < 40; ++i)
        other += "G1 Z" + std::to_string(i) + "\r\n";
    ASSERT_TRUE(a->EnterCompareWithFile(Write("OTHER.NC", other)));
    a->panCControls->cmdCompare->click();
    EXPECT_EQ(a->text1View->ReadOnlyBackground(), 0x0000FFu); // red
    EXPECT_EQ(a->text2View->ReadOnlyBackground(), 0xFF0000u); // blue
    EXPECT_TRUE(a->leftCompMarks.empty());
    a->panCControls->cmdClose->click();
    EXPECT_EQ(a->text1Doc->Text(), kLeft);
    EXPECT_TRUE(a->text1Doc->ReadOnly());
}

TEST_F(CompareTest, ReturnStopsARunningCompareAndOtherWindowsWait)
{
    std::string left, right;
    for (int i = 0; i < 60000; ++i) {
        left += "G1 X" + std::to_string(i) + " Y" + std::to_string(i % 97) + "\r\n";
        right += "G1 X" + std::to_string(i) + " Y" + std::to_string(i % 89) + "\r\n";
    }
    TMDIChild* a = Open(Write("BIG1.NC", left));
    TMDIChild* b = Open(Write("BIG2.NC", right));
    // Both windows are in compare mode, but only the first will run.
    ASSERT_TRUE(a->EnterCompareWithFile(b->fileName));
    ASSERT_TRUE(b->EnterCompareWithFile(a->fileName));
    bool sawRun = false, otherWaited = false;
    // Events are handled at every step of the walk, so the Return below lands
    // while the compare runs however fast this machine is.
    const int pumpMs = TMDIChild::comparePumpMs;
    TMDIChild::comparePumpMs = 0;
    // The lambda uses locals by reference. That holds because the click below does not return
    // until the run has ended, and the timer fires within it.
    QTimer::singleShot(0, a, [&] { // at the walk's first look at the events
        sawRun = a->CompareRunning() && TMDIChild::AnyCompareRunning();
        otherWaited = !b->panCControls->cmdCompare->isEnabled();
        // Qt ignores click() on a disabled button; the compareState of 0 checked below confirms
        // that no second run began.
        b->panCControls->cmdCompare->click(); // ignored while a runs
        a->panCControls->cmdClose->click();
    });
    a->panCControls->cmdCompare->click();
    TMDIChild::comparePumpMs = pumpMs;
    EXPECT_TRUE(sawRun);
    EXPECT_TRUE(otherWaited);
    // By now the stopped run has fully unwound: the first window is out of compare mode with its
    // text free of fillers, and the second window's button is on again.
    EXPECT_EQ(b->compareState, 0);
    EXPECT_EQ(a->viewMode, 0);
    EXPECT_EQ(a->compareState, 0);
    EXPECT_EQ(a->text1Doc->Text(), left);
    EXPECT_FALSE(a->text1Doc->Modified());
    EXPECT_TRUE(b->panCControls->cmdCompare->isEnabled());
}

TEST_F(CompareTest, CloseInCompareModeReturnsFirst)
{
    TMDIChild* a = Open(Write("A.NC", kLeft));
    ASSERT_TRUE(a->EnterCompareWithFile(Write("B.NC", kRight)));
    a->panCControls->cmdCompare->click();
    // The first close request only leaves compare mode and refuses to close; the second one is
    // accepted.
    EXPECT_FALSE(a->FormCloseQuery());
    EXPECT_EQ(a->viewMode, 0);
    EXPECT_EQ(a->text1Doc->Text(), kLeft);
    EXPECT_TRUE(a->FormCloseQuery());
    // A command-line compare closes at once and ends the program on Return.
    host_.commandLineCompare = true;
    ASSERT_TRUE(a->EnterCompareWithFile(Write("B.NC", kRight)));
    // With the host's flag set, the request is accepted although the window is still in compare
    // mode.
    EXPECT_TRUE(a->FormCloseQuery());
    a->panCControls->cmdClose->click();
    EXPECT_EQ(host_.exits, 1);
}

TEST_F(CompareTest, PanelOptionsFontsAndTolerance)
{
    // Stored before compare mode is entered, so the panel and the views take their starting state
    // from the settings.
    host_.settings.SetACOpts(0x8 | 0x10);
    host_.settings.SetCompFontSize(12);
    TMDIChild* a = Open(Write("A.NC", "G1 X1.0005 Y2\r\nG1 X5\r\nM30\r\n"));
    ASSERT_TRUE(a->EnterCompareWithFile(Write("B.NC", "G1 X1. Y2\r\nG01 X5\r\nM30\r\n")));
    ComparePanel& p = *a->panCControls;
    EXPECT_TRUE(p.cbNumericComp->isChecked());
    EXPECT_TRUE(p.cbToleranceYN->isEnabled());
    EXPECT_TRUE(p.txtToler->isEnabled());
    EXPECT_EQ(a->text1View->FontSize(), 12);
    p.cmdFontLarger->click();
    // 12 is the upper limit, so Larger changes nothing. Smaller sets 11 in the view and stores it.
    EXPECT_EQ(a->text1View->FontSize(), 12);
    p.cmdFontSmaller->click();
    EXPECT_EQ(a->text2View->FontSize(), 11);
    EXPECT_EQ(host_.settings.GetCompFontSize(), 11);
    // Within 0.001 and G01 = G1: nothing differs.
    p.cbToleranceYN->setChecked(true);
    // X1.0005 and X1. are 0.0005 apart, which is inside the tolerance.
    p.txtToler->setText(QStringLiteral("0.001"));
    p.cmdCompare->click();
    EXPECT_TRUE(a->leftCompMarks.empty());
    EXPECT_TRUE(a->rightCompMarks.empty());
    // Without the tolerance X1.0005 differs from X1.
    p.cbToleranceYN->setChecked(false);
    p.cmdCompare->click();
    ASSERT_EQ(a->leftCompMarks.size(), 1u);
    EXPECT_EQ(a->leftCompMarks[0].line, 0);
    // Numeric off: the tolerance controls go off too.
    p.cbNumericComp->click();
    EXPECT_FALSE(p.cbToleranceYN->isEnabled());
    EXPECT_FALSE(p.txtToler->isEnabled());
    // A plain text against a program: no options.
    p.cmdClose->click();
    ASSERT_TRUE(a->EnterCompareWithFile(Write("notes.txt", "Some notes\r\nabout the part\r\n")));
    // Two programs gave 0 in the first test; a text file on one side gives 1 and disables the
    // options.
    EXPECT_EQ(a->compareType, 1);
    EXPECT_FALSE(p.cbIgnoreBlanks->isEnabled());
    EXPECT_FALSE(p.cbNumericComp->isEnabled());
    p.cmdClose->click();
}

TEST_F(CompareTest, SelectionWindowAndCompareInput)
{
    TMDIChild* a = Open(Write("A.NC", "\r\n\r\nG1 X1\r\n"));
    TMDIChild* b = Open(Write("B.NC", kRight));
    // Each candidate is a name with the window's index in the full list.
    std::vector<TCompareSelect::Candidate> one{{b->fileName, 1}};
    TCompareSelect select(one, "", dir_.string(), false);
    EXPECT_EQ(select.listFiles->count(), 1);
    EXPECT_EQ(select.listFiles->currentRow(), 0);
    EXPECT_TRUE(select.cmdSelectFile->isEnabled());
    EXPECT_EQ(select.windowTitle(), QStringLiteral("Select file to compare"));
    // Get a file, cancelled: the window stays with its list.
    prompter_.cancelDialog();
    select.cmdFile->click();
    // The result is still 0, so the window has not been accepted.
    EXPECT_EQ(select.result(), 0);
    EXPECT_EQ(prompter_.last().file.title, "Select File to Compare Against");
    EXPECT_TRUE(select.chosenName.empty());
    select.cmdSelectFile->click();
    EXPECT_EQ(select.chosenName, b->fileName);
    // The stored index 1 is returned, not row 0 of the list.
    EXPECT_EQ(select.compareWindowIndex, 1);
    EXPECT_EQ(select.result(), QDialog::Accepted);

    // An untitled window by its caption, leading empty lines and the final break kept.
    TMDIChild* c = new TMDIChild(host_);
    // Added to the list so that the fixture deletes it; it was never put into the area.
    windows_.push_back(c);
    c->SetCaption("Untitled1");
    EditDocument target;
    CopyOpenWindowText(target, "Untitled1", windows_);
    EXPECT_EQ(target.Text(), "");
    CopyOpenWindowText(target, a->fileName, windows_);
    EXPECT_EQ(target.Text(), "\r\n\r\nG1 X1\r\n");
    CopyOpenWindowText(target, "no such window", windows_);
    // An unknown name leaves the target as the previous copy left it.
    EXPECT_EQ(target.Text(), "\r\n\r\nG1 X1\r\n");

    // The only window asks for a file; a file with NUL bytes is shown with the substitute.
    host_.settings.SetWarnInfo(1);
    // The length is given because a plain C string would end at the NUL: 5 characters, the NUL, CR
    // LF, M30 and CR LF make 13.
    const std::string nuls = Write("NUL.NC", std::string("G1 X1\0\r\nM30\r\n", 13));
    std::vector<TMDIChild*> only{a};
    prompter_.pickFiles({nuls});
    CompareCommandState state;
    ASSERT_TRUE(RunCompareCommand(a, only, state, nullptr));
    // The document holds the substitute as the single byte AC, while the message spells the same
    // character in UTF-8 as C2 AC.
    EXPECT_EQ(a->text2Doc->Line(0), "G1 X1\xAC");
    EXPECT_EQ(prompter_.last().text, "Null characters are represented by \xC2\xAC");
    a->panCControls->cmdClose->click();
    // An unreadable file: no compare mode.
    prompter_.pickFiles({(dir_ / "missing.nc").string()});
    // The read fails before the window changes, so it stays in normal mode, and the box gives the
    // path with the system's error text.
    EXPECT_FALSE(RunCompareCommand(a, only, state, nullptr));
    EXPECT_EQ(a->viewMode, 0);
    EXPECT_EQ(prompter_.last().text,
              "Unable to read file " + (dir_ / "missing.nc").string() + "\nNo such file or directory");
}

} // namespace
