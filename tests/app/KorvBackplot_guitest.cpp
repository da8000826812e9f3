// The Analysis menu's item states and the backplot through the
// post-processor, with the stand-in program playing Korv.
#include "FrameFixture.h"
#include "../platform/StandinRecord.h"

#include "app/ChildDocWindow.h"
#include "backplot/frmBPlot.h"
#include "editor/frmChild.h"
#include "syntaxedit/EditView.h"
#include "syntaxedit/ViewHelpers.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

#include <filesystem>
#include <iterator>

namespace fs = std::filesystem;

namespace {

// Reads in binary, so CR LF pairs arrive unchanged for splitLines. A file that cannot be opened
// gives an empty string, so a missing file shows up as a failed comparison.
std::string slurp(const std::string& p)
{
    std::ifstream f(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// Cuts at CR LF only and keeps empty lines in between. A final CR LF adds no element: "a\r\n"
// gives {"a"}, because p is then at the end and the loop stops. Text without a final CR LF still
// gives its last piece.
std::vector<std::string> splitLines(const std::string& s)
{
    std::vector<std::string> out;
    for (size_t p = 0; p < s.size();) {
        size_t e = s.find("\r\n", p);
        if (e == std::string::npos)
            e = s.size();
        out.push_back(s.substr(p, e - p));
        p = e + 2;
    }
    return out;
}

// The largest X is 10, which the tests use to tell a plot of this text from one of Korv's result.
// The closing CR LF gives the document an empty eighth line.
const char* const kProgram = "G0 X0. Y0.\r\nG1 X10. Y5. F100.\r\nG1 X10. Y10.\r\nG1 X0. Y10.\r\nG1 X0. Y0.\r\nG1 X5. Y5.\r\nM30\r\n";

class KorvBackplot : public FrameFixture {
protected:
    void SetUp() override
    {
        FrameFixture::SetUp();
        korv = path("Korv");
        fs::create_directories(korv + "/posts");
        fs::copy_file(TESSIK_STANDIN, korv + "/korv");
        // The names are written out of order and one extension is in capitals, so the submenu test
        // covers sorting and both spellings. The text file beside them must not be listed.
        for (const char* cfg : {"mill.cfg", "Debug.CFG"})
            std::ofstream(korv + "/posts/" + cfg) << "post\n";
        std::ofstream(korv + "/posts/readme.txt") << "not a post\n";
        out = path("korv.out");
        work = path("work.copy");
        // STANDIN_OUT names the record that korvCalls reads. STANDIN_WORK names a copy of the work
        // file, needed because the original goes away with the run's folder.
        qputenv("STANDIN_OUT", QByteArray::fromStdString(out));
        qputenv("STANDIN_WORK", QByteArray::fromStdString(work));
        qunsetenv("STANDIN_KORV");
    }
    void TearDown() override
    {
        // Some tests expect BPlot to be null when nothing was plotted, so a window left by one
        // test must not reach the next. Deleting null does nothing.
        delete TBPlot::BPlot;
        qunsetenv("STANDIN_OUT");
        qunsetenv("STANDIN_WORK");
        qunsetenv("STANDIN_KORV");
        FrameFixture::TearDown();
    }
    TMainForm* korvFrame(const std::string& text = kProgram)
    {
        TMainForm* f = frame({write("part.nc", text)});
        f->FormShow();
        f->korvFolder = korv;
        f->korvMenuOn = true;
        return f;
    }
    static TMDIChild& child(TMainForm& f) { return dynamic_cast<ChildDocWindow&>(*f.ActiveDocWindow()).Child(); }
    // Opens the Analysis menu and clicks the post item with this caption.
    static bool clickPost(TMainForm& f, const QString& caption)
    {
        // The submenu is filled by this signal, so it has to come before the actions are read. The
        // trigger below is synchronous: when this returns true, the run has already ended. False
        // means that no item has the caption.
        emit f.mnuAnalysis->aboutToShow();
        for (QAction* a : f.mnuABPlotX->actions())
            if (a->text() == caption) {
                a->trigger();
                return true;
            }
        return false;
    }
    // Korv's arguments, one run after the other: pid, folder, work, /config, /result.
    std::vector<std::string> korvCalls() const { return standinFields(out); }

    std::string korv, out, work;
};

TEST_F(KorvBackplot, AnalysisItemsFollowTheActiveDocument)
{
    TMainForm* f = korvFrame();
    // With the post submenu off the plain Backplot item is the visible one, so its own enabled
    // state can be checked.
    f->korvMenuOn = false;
    DocWindow* w = f->ActiveDocWindow();
    struct Case {
        int docType;
        bool general, backplot;
    };
    for (const Case c : {Case{0, true, true}, Case{1, false, false}, Case{2, false, true}, Case{3, true, true}}) {
        w->SetDocType(c.docType);
        emit f->mnuAnalysis->aboutToShow();
        EXPECT_EQ(f->Action("mnuAGeneral")->isEnabled(), c.general) << "type " << c.docType;
        EXPECT_EQ(f->Action("mnuABPlot")->isEnabled(), c.backplot) << "type " << c.docType;
        EXPECT_TRUE(f->Action("mnuACompare")->isEnabled());
    }
    EXPECT_TRUE(f->Action("mnuABPlot")->isVisible());
    EXPECT_FALSE(f->mnuABPlotX->menuAction()->isVisible()) << "no post submenu while the road is off";

    // The menu state follows a window brought forward too.
    w->SetDocType(1);
    // Disables the item first. The last case above left it enabled, so without this step the check
    // after subWindowActivated would pass even if that signal did nothing.
    emit f->mnuAnalysis->aboutToShow();
    w->SetDocType(0);
    emit f->mdiArea()->subWindowActivated(w->Window());
    EXPECT_TRUE(f->Action("mnuABPlot")->isEnabled());

    child(*f).viewMode = 1;
    emit f->mnuAnalysis->aboutToShow();
    EXPECT_FALSE(f->Action("mnuACompare")->isEnabled()) << "compare view";
    // Back to the edit view, so that only compareRunning can disable the item in the next check.
    child(*f).viewMode = 0;
    f->compareRunning = true;
    emit f->mnuAnalysis->aboutToShow();
    EXPECT_FALSE(f->Action("mnuACompare")->isEnabled()) << "a compare runs";
}

TEST_F(KorvBackplot, PostSubmenuListsTheConfigurationsInNameOrder)
{
    TMainForm* f = korvFrame();
    // The second round shows that opening the menu again rebuilds the list instead of adding the
    // same items twice.
    for (int round = 0; round < 2; ++round) {
        emit f->mnuAnalysis->aboutToShow();
        QStringList captions;
        for (QAction* a : f->mnuABPlotX->actions())
            captions << a->text().remove(QLatin1Char('&'));  // the menu gives its items letters
        EXPECT_EQ(captions, (QStringList{"Standard...", "Debug...", "mill..."})) << "round " << round;
    }
    EXPECT_TRUE(f->mnuABPlotX->menuAction()->isVisible());
    EXPECT_FALSE(f->Action("mnuABPlot")->isVisible());
    // "Standard..." is the standard backplot of the document's own text.
    f->mnuABPlotX->actions().front()->trigger();
    ASSERT_NE(TBPlot::BPlot, nullptr);
    EXPECT_FALSE(TBPlot::BPlot->FromPost);
    EXPECT_EQ(TBPlot::BPlot->data.extents.max[0], 10);
}

TEST_F(KorvBackplot, PostItemRunsKorvOnTheMarkedWorkFileAndPlotsItsResult)
{
    TMainForm* f = korvFrame();
    TMDIChild& c = child(*f);
    // Lines count from 0, so the breakpoint and the caret both fall on "G1 X5. Y5.", the sixth
    // line. It is expected below with both marks, "BC:".
    c.text1Doc->AddBreakpoint(5);
    SetCaretPos(*c.text1View, 5, 0);
    ASSERT_TRUE(clickPost(*f, "mill..."));

    const std::vector<std::string> call = korvCalls();
    // One run records five fields, so the size also counts the runs: 5 for one, 10 after the
    // refresh.
    ASSERT_EQ(call.size(), 5u);
    const std::string workPath = call[2];
    EXPECT_EQ(call[3], "/mill.cfg");
    // The result path is the work path with its last extension replaced and a slash put in front:
    // /d/x.nc would give //d/x.bpx.
    EXPECT_EQ(call[4], "/" + workPath.substr(0, workPath.rfind('.')) + ".bpx");
    // Marks stand before a colon, and a line without marks gets the colon alone. The last ":" is
    // the empty line after the program's final CR LF.
    EXPECT_EQ(splitLines(slurp(work)),
              (std::vector<std::string>{":G0 X0. Y0.", ":G1 X10. Y5. F100.", ":G1 X10. Y10.", ":G1 X0. Y10.",
                                        ":G1 X0. Y0.", "BC:G1 X5. Y5.", ":M30", ":"}));
    EXPECT_FALSE(fs::exists(fs::path(workPath).parent_path())) << "the run's folder is removed";
    EXPECT_EQ(c.text1Doc->Text(), kProgram) << "the document itself is not changed";
    // A search with rfind from position 0 can match only at the start, so this tests the prefix.
    EXPECT_EQ(c.KorvDoc->Text().rfind("KORVHEADERSTART\r\n", 0), 0u);

    ASSERT_NE(TBPlot::BPlot, nullptr);
    EXPECT_TRUE(TBPlot::BPlot->FromPost);
    EXPECT_EQ(TBPlot::BPlot->PostConfig, "mill.cfg");
    EXPECT_TRUE(f->plotFromKorv);
    // No move in kProgram goes beyond X10, so 50 can come only from Korv's result.
    EXPECT_EQ(TBPlot::BPlot->data.extents.max[0], 50) << "Korv's own end move is plotted";

    // Refresh runs Korv again on the edited document.
    c.text1Doc->InsertText(0, "G0 X1.\r\n");
    TBPlot::BPlot->butRefreshClick();
    EXPECT_EQ(korvCalls().size(), 10u);
    EXPECT_EQ(splitLines(slurp(work)).front(), ":G0 X1.");
    EXPECT_TRUE(prompts.shown().empty());

    // A standard backplot opened afterwards plots the document's own text.
    delete TBPlot::BPlot;
    // The old window is gone, so this has to make a new one, which must not take over the post
    // mode of the run before.
    f->Action("buttonBPlot")->trigger();
    ASSERT_NE(TBPlot::BPlot, nullptr);
    EXPECT_FALSE(TBPlot::BPlot->FromPost);
    EXPECT_EQ(TBPlot::BPlot->data.extents.max[0], 10);
}

TEST_F(KorvBackplot, SelectionMarksItsFirstAndLastLines)
{
    TMainForm* f = korvFrame();
    SelectRange(*child(*f).text1View, 2, 0, 4, 0, false);
    ASSERT_TRUE(clickPost(*f, "mill..."));
    const std::vector<std::string> lines = splitLines(slurp(work));
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[2].substr(0, 2), "S:");
    EXPECT_EQ(lines[3].substr(0, 1), ":");
    EXPECT_EQ(lines[4].substr(0, 2), "E:");
}

TEST_F(KorvBackplot, DebugConfigurationPlotsTheDocumentWithoutKorv)
{
    TMainForm* f = korvFrame();
    ASSERT_TRUE(clickPost(*f, "Debug..."));
    EXPECT_FALSE(fs::exists(out)) << "Korv was not started";
    // The text is taken over as it stands, without the marks a work file would have.
    EXPECT_EQ(child(*f).KorvDoc->Text(), kProgram);
    ASSERT_NE(TBPlot::BPlot, nullptr);
    EXPECT_EQ(TBPlot::BPlot->data.extents.max[0], 10);
}

TEST_F(KorvBackplot, NothingIsPlottedWithoutAResult)
{
    // A one-line document runs nothing.
    TMainForm* f = korvFrame("G1 X10");
    EXPECT_TRUE(clickPost(*f, "mill..."));
    EXPECT_FALSE(fs::exists(out));
    EXPECT_EQ(TBPlot::BPlot, nullptr);
    // Drops the first frame before the next part builds its own.
    frames.clear();

    // Korv ends without writing its result: no message, no backplotter.
    qputenv("STANDIN_KORV", "none");
    f = korvFrame();
    // A text to recognise: a run without a result must leave KorvDoc as it was.
    child(*f).KorvDoc->SetText("old");
    ASSERT_TRUE(clickPost(*f, "mill..."));
    // The five fields prove that Korv did start, so the missing plot is due to the missing result.
    EXPECT_EQ(korvCalls().size(), 5u);
    EXPECT_EQ(TBPlot::BPlot, nullptr);
    EXPECT_EQ(child(*f).KorvDoc->Text(), "old");
    EXPECT_TRUE(prompts.shown().empty());

    // Korv is missing: the start failure with the system's reason.
    f->korvFolder = path("nowhere");
    f->korvMenuOn = false;
    // Called directly, since a folder without posts offers no "mill..." item to click. A failed
    // run returns -1.
    EXPECT_EQ(f->RunKorvBackplot("mill.cfg"), -1);
    ASSERT_FALSE(prompts.shown().empty());
    EXPECT_EQ(prompts.last().caption, "Windows error message:");
    EXPECT_NE(prompts.last().text.find("No such file"), std::string::npos);
}

TEST_F(KorvBackplot, HangingKorvIsStoppedByCancelOrTheTimeLimit)
{
    qputenv("STANDIN_KORV", "hang");
    TMainForm* f = korvFrame();
    // The user presses Cancel in the progress window once it shows and Korv runs.
    testwait::WhenFound<QPushButton>(
        [this] {
            if (korvCalls().size() < 5) // pid, folder and its three arguments
                return static_cast<QPushButton*>(nullptr);
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<QProgressDialog*>(w); d && d->objectName() == "korvProgress" && d->isVisible())
                    return d->findChild<QPushButton*>();
            return static_cast<QPushButton*>(nullptr);
        },
        [](QPushButton* cancel) {
            ASSERT_NE(cancel, nullptr) << "no progress window";
            cancel->click();
        });
    ASSERT_TRUE(clickPost(*f, "mill..."));
    ASSERT_EQ(korvCalls().size(), 5u);
    EXPECT_FALSE(fs::exists(fs::path(korvCalls()[2]).parent_path()));
    EXPECT_EQ(TBPlot::BPlot, nullptr);
    EXPECT_TRUE(prompts.shown().empty()) << "a cancel needs no message";

    fs::remove(out);
    f->korvTimeoutMs = 300;
    EXPECT_EQ(f->RunKorvBackplot("mill.cfg"), -1);
    ASSERT_FALSE(prompts.shown().empty());
    // Unlike a cancel, running out of time is reported to the user.
    EXPECT_NE(prompts.last().text.find("did not finish"), std::string::npos);
    ASSERT_EQ(korvCalls().size(), 5u);
    EXPECT_FALSE(fs::exists(fs::path(korvCalls()[2]).parent_path()));
}

} // namespace
