/*
 * Checks the results panel that Show All opens below the editor of a real child window, using the
 * find window to fill it. A search goes from TfindReplace through MDIFindHost to the child, which
 * switches to mode 3 and keeps the one-based block numbers of the hits in showAllLines. Clicking
 * or moving in the results then moves the caret of the editor, whose lines count from zero.
 * Closing the panel brings back mode 0.
 */
#include "editor/frmChild.h"

#include "editor/DocumentHost.h"
#include "editor/MDIFindHost.h"
#include "editor/frmFindRep.h"
#include "platform/Registry.h"
#include "platform/ScriptedPrompter.h"
#include "settings/RegData.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct PanelHost : DocumentHost {
    explicit PanelHost(const std::string& path) : registry(path), settings(&registry) { settings.SetDefaults(); }
    RegData& regData() override { return settings; }
    bool SaveDocument(TMDIChild&) override { return false; }
    bool SaveAsDialog(TMDIChild&) override { return false; }
    platform::Registry registry;
    RegData settings;
};

class ResultsPanel : public ::testing::Test {
protected:
    // Member order matters: find_ works through findHost_, and findHost_ asks the lambda for
    // child_, so these are declared child first. The directory is created inside the initialiser
    // of host_, before the registry path is used.
    ResultsPanel()
        : dir_(fs::temp_directory_path() / ("tessik_results_" + std::to_string(::getpid()))),
          host_((fs::create_directories(dir_), (dir_ / "registry").string())), scope_(prompter_),
          findHost_([this] { return &child_; }, &host_.settings), find_(findHost_)
    {
        child_.docType = 0;
        child_.resize(600, 600);
        child_.show();
        std::string text;
        // "G1 X5" lands where i % 40 is 17, which gives blocks 17, 57, 97, 137 and 177. The other
        // blocks hold "G0 X0", so a search for "G1 X5" has exactly five hits.
        for (int i = 1; i <= 200; ++i)
            text += "N" + std::to_string(i) + (i % 40 == 17 ? " G1 X5" : " G0 X0") + "\r\n";
        child_.text1Doc->SetText(text);
    }
    ~ResultsPanel() override { fs::remove_all(dir_); }

    void ShowAll(const char* what)
    {
        find_.txtFind->setText(QString::fromLatin1(what));
        find_.cmdShowAllClick();
    }

    fs::path dir_;
    PanelHost host_;
    platform::ScriptedPrompter prompter_;
    platform::ScopedPrompter scope_;
    TMDIChild child_{host_};
    MDIFindHost findHost_;
    TfindReplace find_;
};

TEST_F(ResultsPanel, ShowAllOpensThePanelBelowTheEditorAndCloseReturnsToEditMode)
{
    ShowAll("G1 X5");
    EXPECT_EQ(child_.viewMode, 3);
    ASSERT_TRUE(child_.panelSearch->isVisible());
    EXPECT_TRUE(child_.text1View->isVisible());
    // Both positions are mapped to the child window, because y() alone is relative to each
    // widget's own parent.
    EXPECT_LT(child_.text1View->mapTo(&child_, QPoint(0, 0)).y(), child_.panelSearch->mapTo(&child_, QPoint(0, 0)).y());
    EXPECT_EQ(child_.showAllLines, (std::vector<int>{17, 57, 97, 137, 177}));
    EXPECT_TRUE(child_.cmdCopySearchToClipboard->isEnabled());
    EXPECT_FALSE(child_.text1View->GutterBarVisible(EditView::BreakpointBar));

    // Show All again uses the open panel.
    ShowAll("N1 ");
    EXPECT_EQ(child_.viewMode, 3);
    // The trailing space in "N1 " keeps N10 to N19 and N100 to N200 out of the listing.
    EXPECT_EQ(child_.showAllLines, (std::vector<int>{1}));

    child_.cmdCloseSearchAllClick();
    EXPECT_EQ(child_.viewMode, 0);
    EXPECT_FALSE(child_.panelSearch->isVisible());
    EXPECT_TRUE(child_.text1View->isVisible());
    EXPECT_TRUE(child_.text1View->GutterBarVisible(EditView::BreakpointBar));
    EXPECT_FALSE(child_.resultsJump);
}

TEST_F(ResultsPanel, CopyPrefixesBlockNumbersUnlessTicked)
{
    ShowAll("G1 X5");
    EXPECT_EQ(child_.SearchResultsClipboardText().substr(0, 28), "[17] N17 G1 X5\r\n[57] N57 G1 ");
    child_.optNoShowLineNums->setChecked(true);
    // setChecked does not emit clicked(), so the click handler is called directly.
    child_.optNoShowLineNumsClick();
    EXPECT_FALSE(child_.textSearchResultsView->GutterBarVisible(EditView::CustomBar));
    EXPECT_EQ(child_.SearchResultsClipboardText().substr(0, 15), "N17 G1 X5\r\nN57 ");
    child_.cmdCopySearchToClipboardClick();
    EXPECT_TRUE(QApplication::clipboard()->text().startsWith(QStringLiteral("N17 G1 X5")));
}

TEST_F(ResultsPanel, ClickingAResultPutsItsBlockNearTheBottomOfTheEditor)
{
    ShowAll("G1 X5");
    child_.textSearchResultsViewClick(3); // block 137
    EXPECT_EQ(child_.text1View->CaretLine(), 136);
    const int visible = child_.text1View->VisibleLineCount();
    // The block is left with five lines below it. With 30 visible lines the top line is 112, the
    // last visible one 141, and the target 136.
    EXPECT_EQ(child_.text1View->TopLine(), 137 - visible + 5);
    EXPECT_TRUE(child_.resultsJump);
    EXPECT_EQ(child_.textSearchResultsView->CaretLine(), 3);
    // Moving through the results with the keys jumps as well.
    child_.textSearchResultsView->SetCaret(1, 0);
    // Scintilla reports a caret move when it updates its display, so the repaint is forced before
    // the jump is checked.
    child_.textSearchResultsView->viewport()->repaint();
    QApplication::processEvents();
    EXPECT_EQ(child_.text1View->CaretLine(), 56);
    child_.textSearchResultsViewGutterClick(0);
    EXPECT_EQ(child_.text1View->SelectedText(), "N17 G1 X5");
}

// The star in the caption must follow the document's modified state in both directions while the
// panel is open, and an edit made there must still show after the panel is closed.
TEST_F(ResultsPanel, TheModifiedMarkerFollowsEditsMadeBesideTheResults)
{
    child_.text1Doc->SetModified(false);
    child_.SetCaption("a.nc");
    find_.txtFind->setText(QStringLiteral("G1 X5"));
    find_.cmdShowAll->click();
    ASSERT_EQ(child_.viewMode, 3);
    EXPECT_EQ(child_.Caption(), "a.nc");
    child_.text1View->SetCaret(0, 0);
    child_.text1View->ReplaceSelection("X");
    EXPECT_EQ(child_.Caption(), "a.nc *");
    child_.text1Doc->SetModified(false); // saved
    EXPECT_EQ(child_.Caption(), "a.nc");
    child_.text1View->ReplaceSelection("Y");
    child_.cmdCloseSearchAll->click();
    EXPECT_EQ(child_.viewMode, 0);
    EXPECT_EQ(child_.Caption(), "a.nc *");
}

} // namespace
