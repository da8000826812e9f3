// File > Extract Programs and File > Merge Programs from the frame's menu
// items: windows and files made of the programs of a document, their removal
// and its undo, saving, and appending program files.
#include "FrameFixture.h"

#include "app/ChildDocWindow.h"
#include "editor/frmChild.h"
#include "settings/RegData.h"
#include "syntaxedit/EditDocument.h"
#include "textops/qt/frmExtractSubs.h"
#include "textops/qt/frmMergeSubs.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>

namespace {

using platform::Answer;

// Binary mode keeps "\r\n" as it is on disk, which the exact comparisons rely on. A file that
// can't be opened reads as an empty string, so a missing file fails a comparison with expected
// text instead of raising an error.
std::string Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Open prepares a frame with one document and a subprogram folder, Run drives a modal dialog from
// its menu item, and Active tells which window the dialog has brought to the front. Tests that
// need several documents build the frame themselves and fill in subs on their own.
class ExtractCommand : public FrameFixture {
protected:
    // Gives null when no document window is active. The cast is to a reference, so a window of
    // another kind throws std::bad_cast instead of passing as null.
    static TMDIChild* Active(TMainForm& f)
    {
        DocWindow* w = f.ActiveDocWindow();
        return w ? &dynamic_cast<ChildDocWindow&>(*w).Child() : nullptr;
    }
    TMainForm* Open(const std::string& name, const std::string& text)
    {
        TMainForm* f = frame({write(name, text)});
        f->FormShow();
        f->show();
        // Short test programs of O and M words only read as plain text.
        f->ActiveDocWindow()->SetDocType(0);
        // The folder must exist and be set before the dialog opens, since extracted windows take
        // their proposed names from it, such as subs + "/O2000.mac".
        subs = path("subs");
        std::filesystem::create_directories(subs);
        f->regData->SetMacroDir(subs);
        return f;
    }
    // Triggers the menu item; inDialog runs on the dialog once it shows.
    template <class Dialog>
    static bool Run(TMainForm& f, const char* item, const std::function<void(Dialog&)>& inDialog)
    {
        bool shown = false;
        // The dialog is modal and holds up trigger(), so the callback is queued first and fires in
        // the dialog's event loop. If the active dialog is of another type or there is none, shown
        // stays false and the ASSERT_TRUE around the caller's Run fails.
        QTimer::singleShot(0, [&] {
            if (auto* d = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
                shown = true;
                inDialog(*d);
                // A callback may leave the dialog open, also when a failed ASSERT returns from it
                // early. Closing it here lets trigger() return, or the test would hang.
                if (d->isVisible())
                    d->cmdClose->click();
            }
        });
        // The item's enabled state is brought up to date with the active document before it is
        // checked.
        f.UpdateFileCommands();
        QAction* action = f.Action(item);
        EXPECT_TRUE(action->isEnabled()) << item;
        action->trigger();
        // Events posted while the dialog was closing are delivered before the caller looks at the
        // windows.
        QCoreApplication::processEvents();
        return shown;
    }
    static std::vector<std::string> Entries(const TExtractSubs& d)
    {
        std::vector<std::string> out;
        for (int i = 0; i < d.lBoxNames->count(); ++i)
            out.push_back(d.lBoxNames->item(i)->text().toStdString());
        return out;
    }
    std::string subs;
};

const char* const kTwoPrograms = "%\r\nO1000\r\nG0 X0\r\nO2000\r\nM30\r\n";

TEST_F(ExtractCommand, ExtractToEditorMakesWindowsRemovesTheProgramsAndUndoPutsThemBack)
{
    TMainForm* f = Open("part.nc", kTwoPrograms);
    TMDIChild* source = Active(*f);
    ASSERT_TRUE(Run<TExtractSubs>(*f, "mnuFExtractSubs", [&](TExtractSubs& d) {
        // The options are applied at once: the programs carry their file names
        // and can be extracted without pressing Apply Options.
        EXPECT_EQ(Entries(d), (std::vector<std::string>{"O1000 (Main Program)", "O2000.mac"}));
        EXPECT_EQ(d.lblNumSubs->text().toStdString(), "2 programs found");
        EXPECT_TRUE(d.cmdSplit->isEnabled());
        EXPECT_TRUE(d.cmdSplitAll->isEnabled());
        // And again as they change.
        d.rbnnnn->setChecked(true);
        EXPECT_EQ(Entries(d), (std::vector<std::string>{"O1000 (Main Program)", "2000.mac"}));
        d.rbOnnnn->setChecked(true);
        EXPECT_EQ(Entries(d), (std::vector<std::string>{"O1000 (Main Program)", "O2000.mac"}));
        EXPECT_EQ(d.startLines, (std::vector<int>{0, 3}));
        d.optRemoveFromOriginal->setChecked(true);
        d.cmdSplit->click();
        TMDIChild* extracted = Active(*f);
        ASSERT_NE(extracted, source);
        EXPECT_EQ(extracted->Caption(), "O2000.mac *") << "a window not saved yet";
        EXPECT_EQ(extracted->fileName, subs + "/O2000.mac");
        EXPECT_EQ(extracted->text1Doc->Text(), "O2000\r\nM30\r\n");
        // The two windows are marked differently: 1 on the window made by extraction, 2 on the
        // source once a program has been taken out of it.
        EXPECT_EQ(extracted->splitState, 1);
        EXPECT_TRUE(extracted->text1Doc->Modified());
        EXPECT_EQ(source->text1Doc->Text(), "%\r\nO1000\r\nG0 X0\r\n");
        EXPECT_EQ(source->splitState, 2);
        EXPECT_TRUE(d.cmdSaveSplit->isEnabled());
        EXPECT_TRUE(d.cmdUndo->isEnabled());
        d.cmdUndo->click();
        EXPECT_EQ(source->text1Doc->Text(), kTwoPrograms);
    }));
    settle();
    EXPECT_EQ(f->DocWindows().size(), 1u) << "the extracted window closed without a question";
    EXPECT_TRUE(prompts.shown().empty());
    // The options are kept for the next opening.
    EXPECT_EQ(f->regData->GetRegistry().ReadDword(f->regData->GetKeyPath() + "\\FileSplit", "SplitOpts").value_or(0) & 2,
              2);
}

// Undo closes the extracted windows and brings the source to the front, in
// windows as tabs and free windows alike, also when it is not the first one.
TEST_F(ExtractCommand, UndoBringsTheSourceToTheFront)
{
    // Both passes share the test's folder, so the mode's tag goes into the file names: tabs1.nc to
    // tabs3.nc, then windows1.nc to windows3.nc.
    for (const QMdiArea::ViewMode mode : {QMdiArea::TabbedView, QMdiArea::SubWindowView}) {
        const std::string tag = mode == QMdiArea::TabbedView ? "tabs" : "windows";
        SCOPED_TRACE(tag);
        // The source sits between two other windows.
        TMainForm* f = frame({write(tag + "1.nc", "G0 X0\r\nM30\r\n"), write(tag + "2.nc", kTwoPrograms),
                              write(tag + "3.nc", "G0 X1\r\nM30\r\n")});
        f->FormShow();
        f->show();
        f->mdiArea()->setViewMode(mode);
        subs = path("subs");
        std::filesystem::create_directories(subs);
        f->regData->SetMacroDir(subs);
        ASSERT_EQ(f->DocWindows().size(), 3u);
        // The middle window is made current first, because SetDocType and Active both work on
        // whichever window is active.
        f->MakeCurrent(f->DocWindows()[1]->Window());
        f->ActiveDocWindow()->SetDocType(0);
        TMDIChild* source = Active(*f);
        ASSERT_EQ(source->fileName, path(tag + "2.nc"));
        ASSERT_TRUE(Run<TExtractSubs>(*f, "mnuFExtractSubs", [&](TExtractSubs& d) {
            d.optRemoveFromOriginal->setChecked(true);
            d.cmdSplit->click();
            // Without this check the one after Undo could pass although the source had never lost
            // the front.
            ASSERT_NE(Active(*f), source);
            d.cmdUndo->click();
            EXPECT_EQ(Active(*f), source);
        }));
        settle();
        EXPECT_EQ(f->DocWindows().size(), 3u);
        EXPECT_EQ(Active(*f), source);
        EXPECT_EQ(source->text1Doc->Text(), kTwoPrograms);
        // The tab list is checked only in tabbed mode. Index 1 is the second of the three
        // documents, the place the source had from the start.
        if (mode == QMdiArea::TabbedView)
            EXPECT_EQ(f->tabsWList->currentIndex(), 1);
    }
}

// Without a subprogram folder of the user's, an extracted window is named
// beside its source; windows shown as tabs stay tabs.
TEST_F(ExtractCommand, ExtractToEditorNamesBesideTheSourceAndKeepsTheTabs)
{
    TMainForm* f = Open("part.nc", kTwoPrograms);
    f->regData->SetMacroDir("");
    f->mdiArea()->setViewMode(QMdiArea::TabbedView);
    ASSERT_TRUE(Run<TExtractSubs>(*f, "mnuFExtractSubs", [&](TExtractSubs& d) {
        ASSERT_TRUE(d.cmdSplit->isEnabled());
        d.cmdSplit->click();
        TMDIChild* extracted = Active(*f);
        ASSERT_NE(extracted, nullptr);
        EXPECT_EQ(extracted->fileName, path("O2000.mac"));
        EXPECT_EQ(f->mdiArea()->viewMode(), QMdiArea::TabbedView);
    }));
}

TEST_F(ExtractCommand, UndoAsksWhenTheSourceWasEditedAndKeepsEditedWindowsOpenUntilAsked)
{
    TMainForm* f = Open("part.nc", kTwoPrograms);
    TMDIChild* source = Active(*f);
    ASSERT_TRUE(Run<TExtractSubs>(*f, "mnuFExtractSubs", [&](TExtractSubs& d) {
        d.cmdApply->click();
        d.optRemoveFromOriginal->setChecked(true);
        d.cmdSplit->click();
        TMDIChild* extracted = Active(*f);
        extracted->text1Doc->AppendText("(MINE)");
        source->text1Doc->AppendText("G1 X5");
        // The questions come up inside the click, so the answers are queued beforehand and used in
        // the order asked: first about the source's text, then about the edited window.
        prompts.answer(Answer::Yes);  // put the text back
        prompts.answer(Answer::No);   // the edited window's save question: don't save
        d.cmdUndo->click();
        EXPECT_EQ(source->text1Doc->Text(), kTwoPrograms);
        ASSERT_EQ(prompts.shown().size(), 2u);
        EXPECT_NE(prompts.shown()[0].text.find("edited since the programs were removed"), std::string::npos);
        // Putting the programs back is itself an edit in the source's history. One Undo therefore
        // returns to the text just before it: the programs removed and the user's "G1 X5" at the
        // end.
        source->text1Doc->Undo();
        EXPECT_EQ(source->text1Doc->Text(), "%\r\nO1000\r\nG0 X0\r\nG1 X5") << "the edit comes back with Undo";
    }));
}

TEST_F(ExtractCommand, SaveFilesAsksForEachWindowAndKeepsTheBoxes)
{
    // The last program has no line break after its M99, and O4000 is saved without one, while
    // O2000 keeps the break that separated it from the next program.
    TMainForm* f = Open("part.nc", "%\r\nO1000\r\nG0 X0\r\nO2000\r\nM99\r\nO3000\r\nM99\r\nO4000\r\nM99");
    const std::string out = path("out");
    std::filesystem::create_directories(out);
    // The temporary stream is closed at the end of the statement, so the old file is complete on
    // disk before the dialog runs.
    std::ofstream(out + "/O4000") << "OLD";
    ASSERT_TRUE(Run<TExtractSubs>(*f, "mnuFExtractSubs", [&](TExtractSubs& d) {
        d.cmdApply->click();
        d.cmdSplit->click();
        // Windows in the frame's order: O4000.mac was made first.
        prompts.pickFilesWithOptions({out + "/O4000."}, {true, false});
        prompts.answer(Answer::Yes);  // replace the O4000 that is there
        prompts.cancelDialog();       // O3000.mac
        prompts.pickFiles({out + "/O2000.mac"});
        d.cmdSaveSplit->click();
        EXPECT_EQ(Read(out + "/O4000"), "O4000\r\nM99") << "the trailing point goes before the checks";
        EXPECT_EQ(Read(out + "/O2000.mac"), "O2000\r\nM99");
        EXPECT_FALSE(std::filesystem::exists(out + "/O3000.mac"));
        EXPECT_TRUE(d.cmdSaveSplit->isEnabled()) << "the cancelled window is still to be saved";
        EXPECT_TRUE(d.closeOnSave);
        // The four prompts are the file dialog for O4000, its replace question, the cancelled
        // dialog for O3000 and the dialog for O2000. Cancelling one window skips that window and
        // does not end the run.
        ASSERT_EQ(prompts.shown().size(), 4u);
        EXPECT_EQ(prompts.shown()[0].file.fileName, subs + "/O4000.mac");
        EXPECT_NE(prompts.shown()[1].text.find("O4000 exists"), std::string::npos);
        EXPECT_EQ(prompts.shown()[2].file.initialDir, out) << "the next dialog starts where the last save went";
        EXPECT_EQ(prompts.shown()[3].file.fileName, out + "/O2000.mac") << "and proposes that folder";
    }));
    settle();
    // The two windows left are the source and O3000.mac.
    EXPECT_EQ(f->DocWindows().size(), 2u) << "saved windows closed, the cancelled one stays";
}

TEST_F(ExtractCommand, ExtractAndSaveAllWritesEveryProgramInsideTheFolder)
{
    // Each comment tries the naming differently: "50% FEED" is usable as it stands, "A/B" is
    // listed as "A B", and ".." is listed unchanged but refused when the files are written.
    TMainForm* f = Open("part.nc", "%\r\nO1000\r\nG0 X0\r\nO2000 (50% FEED)\r\nM99\r\nO3000 (..)\r\nM99\r\nO4000 (A/B)\r\nM99");
    const std::string out = path("all");
    std::filesystem::create_directories(out);
    ASSERT_TRUE(Run<TExtractSubs>(*f, "mnuFExtractSubs", [&](TExtractSubs& d) {
        d.optUseComment->setChecked(true);
        d.optBracketPercents->setChecked(true);
        d.optReplaceColons->setChecked(true);
        d.cmdApply->click();
        EXPECT_EQ(Entries(d), (std::vector<std::string>{"O1000 (Main Program)", "50% FEED", "..", "A B"}));
        prompts.pickFolder(out);
        prompts.answer(Answer::Yes);
        d.cmdSplitAll->click();
        EXPECT_NE(prompts.shown().at(1).text.find("About to save all extracted programs"), std::string::npos);
        // The expected texts differ at the top. The first line of "50% FEED" already holds a
        // percent sign in its comment and gets no "%" line before it, whereas "A B" gets one at
        // both ends. The main program brings its own leading "%" and gains only the closing one.
        EXPECT_EQ(Read(out + "/50% FEED"), "O2000 (50% FEED)\r\nM99\r\n%\r\n");
        EXPECT_EQ(Read(out + "/A B"), "%\r\nO4000 (A/B)\r\nM99\r\n%\r\n");
        EXPECT_EQ(Read(out + "/O1000 (Main Program)"), "%\r\nO1000\r\nG0 X0\r\n%\r\n");
        EXPECT_NE(prompts.shown().at(2).text.find(".."), std::string::npos) << "the unsafe name is reported";
        // Counting the folder's entries shows that nothing was written for "..": the three are
        // "50% FEED", "A B" and "O1000 (Main Program)".
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(out), {}), 3);
        EXPECT_TRUE(d.cmdSplitAll->isEnabled());

        // A folder standing under an output name stops the run.
        std::filesystem::remove(out + "/A B");
        std::filesystem::create_directories(out + "/A B");
        // Clearing the record restarts the numbering, so index 1 is again the question after the
        // folder pick. Its text now mentions existing files, as those of the first run are still
        // there.
        prompts.clear();
        prompts.pickFolder(out);
        prompts.answer(Answer::Yes);
        d.cmdSplitAll->click();
        EXPECT_NE(prompts.shown().at(1).text.find("Existing files in this folder"), std::string::npos);
        EXPECT_NE(prompts.last().text.find("Stopped: Can not open output file " + out + "/A B"), std::string::npos);
        // A stopped run leaves the button disabled, unlike the completed run above, after which it
        // was still enabled.
        EXPECT_FALSE(d.cmdSplitAll->isEnabled());
    }));
}

// Programs that end in "%" and an empty line keep that "%" as their end:
// bracketing adds none after the empty line.
TEST_F(ExtractCommand, SaveAllBracketsAProgramOnce)
{
    // Three cases in one document: O1000 has "%" at both ends, O2000 only at its end, and O3000 at
    // neither.
    TMainForm* f = Open("part.nc", "%\r\nO1000\r\nG0 X0\r\nM30\r\n%\r\n\r\nO2000\r\nM99\r\n%\r\n\r\nO3000\r\nM99\r\n");
    const std::string out = path("all");
    std::filesystem::create_directories(out);
    ASSERT_TRUE(Run<TExtractSubs>(*f, "mnuFExtractSubs", [&](TExtractSubs& d) {
        d.optBracketPercents->setChecked(true);
        d.cmdApply->click();
        prompts.pickFolder(out);
        prompts.answer(Answer::Yes);
        d.cmdSplitAll->click();
    }));
    // Nothing is added here: the text begins with "%", and its last line that isn't empty is "%"
    // as well.
    EXPECT_EQ(Read(out + "/O1000 (Main Program)"), "%\r\nO1000\r\nG0 X0\r\nM30\r\n%\r\n\r\n");
    EXPECT_EQ(Read(out + "/O2000.mac"), "%\r\nO2000\r\nM99\r\n%\r\n\r\n");
    // The document ends in a line break, so its last line is empty and belongs to O3000. That
    // empty line stays in the file, and the closing "%" comes after it.
    EXPECT_EQ(Read(out + "/O3000.mac"), "%\r\nO3000\r\nM99\r\n\r\n%\r\n");
}

TEST_F(ExtractCommand, SaveAllRemovesOnlyTheProgramsItWrote)
{
    TMainForm* f = Open("part.nc", "%\r\nO1000\r\nG0 X0\r\nO2000 (GOOD)\r\nM99\r\nO3000 (..)\r\nM99\r\n%");
    TMDIChild* source = Active(*f);
    const std::string out = path("all");
    std::filesystem::create_directories(out);
    ASSERT_TRUE(Run<TExtractSubs>(*f, "mnuFExtractSubs", [&](TExtractSubs& d) {
        d.optUseComment->setChecked(true);
        d.optRemoveFromOriginal->setChecked(true);
        d.cmdApply->click();
        EXPECT_EQ(Entries(d), (std::vector<std::string>{"O1000 (Main Program)", "GOOD", ".."}));
        prompts.pickFolder(out);
        prompts.answer(Answer::Yes);  // save all to the folder
        prompts.answer(Answer::Ok);   // the names that cannot be file names
        prompts.answer(Answer::Yes);  // remove the extracted programs
        d.cmdSplitAll->click();
        EXPECT_EQ(Read(out + "/GOOD"), "O2000 (GOOD)\r\nM99\r\n");
        EXPECT_NE(prompts.shown().at(2).text.find(".."), std::string::npos) << "the unsafe name is reported";
        // The removal question is the last prompt, after the files are written and the refused
        // name has been reported. By then it is settled which programs have a file, and only those
        // are taken out.
        EXPECT_NE(prompts.last().text.find("About to remove extracted programs"), std::string::npos);
    }));
    // The program with the refused name was written nowhere: it stays.
    EXPECT_EQ(source->text1Doc->Text(), "%\r\nO1000\r\nG0 X0\r\nO3000 (..)\r\nM99\r\n%");
}

// The tape end stays with the source: the last program is written and
// removed without it.
TEST_F(ExtractCommand, SaveAllLeavesTheTapeEndWithTheSource)
{
    // The final "%" stands behind O3000's M99 and would be part of the last program if programs
    // simply ran to the end of the text.
    TMainForm* f = Open("part.nc", "%\r\nO1000\r\nG0 X0\r\nO2000\r\nM99\r\nO3000\r\nM99\r\n%\r\n");
    TMDIChild* source = Active(*f);
    const std::string out = path("all");
    std::filesystem::create_directories(out);
    ASSERT_TRUE(Run<TExtractSubs>(*f, "mnuFExtractSubs", [&](TExtractSubs& d) {
        d.optRemoveFromOriginal->setChecked(true);
        d.cmdApply->click();
        EXPECT_EQ(Entries(d), (std::vector<std::string>{"O1000 (Main Program)", "O2000.mac", "O3000.mac"}));
        prompts.pickFolder(out);
        prompts.answer(Answer::Yes);  // save all to the folder
        prompts.answer(Answer::Yes);  // remove the extracted programs
        d.cmdSplitAll->click();
        EXPECT_EQ(Read(out + "/O2000.mac"), "O2000\r\nM99\r\n");
        EXPECT_EQ(Read(out + "/O3000.mac"), "O3000\r\nM99\r\n");
    }));
    // What stays is the main program and the closing "%". Removal takes the subprograms and leaves
    // the first program in the source.
    EXPECT_EQ(source->text1Doc->Text(), "%\r\nO1000\r\nG0 X0\r\n%\r\n");
}

TEST_F(ExtractCommand, FirstSaveOfAnExtractedWindowAsksBeforeReplacingAFile)
{
    TMainForm* f = Open("part.nc", kTwoPrograms);
    // This is the very path the extracted window will carry as its file name, though that window
    // was never loaded from it.
    std::ofstream(subs + "/O2000.mac") << "UNRELATED";
    ASSERT_TRUE(Run<TExtractSubs>(*f, "mnuFExtractSubs", [&](TExtractSubs& d) {
        d.cmdApply->click();
        d.cmdSplit->click();
    }));
    f->UpdateFileCommands();
    // Answering No leaves the file as it was and the window still unsaved, so the second Save asks
    // again and Yes then replaces the file.
    prompts.answer(Answer::No);
    f->Action("mnuFSave")->trigger();
    EXPECT_EQ(Read(subs + "/O2000.mac"), "UNRELATED");
    prompts.answer(Answer::Yes);
    f->Action("mnuFSave")->trigger();
    EXPECT_EQ(Read(subs + "/O2000.mac"), "O2000\r\nM30\r\n");
}

TEST_F(ExtractCommand, MergeListsMissingSubprogramsAndAppendsFilesInOneUndoStep)
{
    // The text calls 2000 through M98 and 9010 through G65, and neither is defined in it. "P#1"
    // takes its number from a variable, so there is nothing to list for it and the count below is
    // 2.
    TMainForm* f = Open("main.nc", "O1000\r\nM98 P2000\r\nG65 P9010 A1.\r\nM98 P#1\r\nM30\r\n%");
    TMDIChild* target = Active(*f);
    const std::string lib = path("lib");
    std::filesystem::create_directories(lib);
    // The file has "%" in four places: alone on the first and last lines, after a block, and
    // inside a comment. Only the one in the comment may survive the append.
    std::ofstream(lib + "/a.nc", std::ios::binary) << "%\r\nO2000\r\nG1 X1 %\r\n(50% FEED)\r\nM99\r\n%";
    std::ofstream(lib + "/b.nc", std::ios::binary) << "G0 X0\r\nM99";
    std::ofstream(lib + "/c.nc", std::ios::binary) << "O1000\r\nM99";
    const std::string before = target->text1Doc->Text();
    ASSERT_TRUE(Run<TMergeSubs>(*f, "mnuFMergeSubs", [&](TMergeSubs& d) {
        ASSERT_EQ(d.lBoxNames->count(), 2);
        EXPECT_EQ(d.lBoxNames->item(0)->text(), "2000");
        EXPECT_EQ(d.lBoxNames->item(1)->text(), "9010");
        prompts.pickFolder(lib);
        d.cmdBrowse->click();
        ASSERT_EQ(d.FileListBox1->count(), 3);
        // The folder pick is dropped from the record, so an empty list after the append means that
        // appending asked and reported nothing.
        prompts.clear();
        d.cBoxRemoveEmbeddedPcts->setChecked(true);
        d.cBoxInsertFNameComment->setChecked(true);
        d.FileListBox1->item(0)->setSelected(true);
        d.FileListBox1->item(1)->setSelected(true);
        d.cmdAppendFile->click();
        // The target's own closing "%" is gone too, and an empty line separates each appended file
        // from the text before it. The file name goes below the first line of each file, so O2000
        // still heads its program. "G1 X1 %" has become "G1 X1", while "(50% FEED)" is whole.
        EXPECT_EQ(target->text1Doc->Text(),
                  "O1000\r\nM98 P2000\r\nG65 P9010 A1.\r\nM98 P#1\r\nM30\r\n\r\nO2000\r\n(a.nc)\r\nG1 X1\r\n"
                  "(50% FEED)\r\nM99\r\n\r\nG0 X0\r\n(b.nc)\r\nM99");
        // The list is worked out again after the append: O2000 is now in the document, so only
        // 9010 is still missing.
        ASSERT_EQ(d.lBoxNames->count(), 1);
        EXPECT_EQ(d.lBoxNames->item(0)->text(), "9010");
        EXPECT_TRUE(prompts.shown().empty());
        // A single Undo takes out both files and brings back the target's "%", as the comparison
        // with the whole earlier text shows.
        target->text1Doc->Undo();
        EXPECT_EQ(target->text1Doc->Text(), before) << "one append action is one undo step";
        // A repeated program number is reported after the append.
        emit d.FileListBox1->itemDoubleClicked(d.FileListBox1->item(2));
        EXPECT_NE(prompts.last().text.find("Duplicate program numbers in file:\r\n1000"), std::string::npos);
        EXPECT_NE(target->text1Doc->Text().find("(" + lib + "/c.nc)"), std::string::npos)
            << "a double-click names the full path";
    }));
}

TEST_F(ExtractCommand, MergeAsksBeforeAppendingAFileThatLooksBinary)
{
    TMainForm* f = Open("main.nc", "O1000\r\nG0\r\nG1\r\nM30");
    TMDIChild* target = Active(*f);
    const std::string lib = path("lib");
    std::filesystem::create_directories(lib);
    std::string pdf = "%PDF-1.4\n";
    // Eight of every 14 bytes added are control characters, and 64 rounds add 896 bytes, so the
    // file is mostly not text although it opens with a readable line.
    for (int i = 0; i < 64; ++i)
        pdf += std::string("\x01\x02\x03\x04\x05\x06\x07\x08 stream", 14);
    std::ofstream(lib + "/a.pdf", std::ios::binary) << pdf;
    std::ofstream(lib + "/b.nc", std::ios::binary) << "O2000\r\nM99";
    ASSERT_TRUE(Run<TMergeSubs>(*f, "mnuFMergeSubs", [&](TMergeSubs& d) {
        d.ShowFolder(lib);
        ASSERT_EQ(d.FileListBox1->count(), 2);
        d.FileListBox1->item(0)->setSelected(true);
        d.FileListBox1->item(1)->setSelected(true);
        prompts.clear();
        // No rejects only the file it was asked about. The PDF is left out and b.nc, selected
        // along with it, is still appended without a question.
        prompts.answer(Answer::No);
        d.cmdAppendFile->click();
        ASSERT_EQ(prompts.shown().size(), 1u);
        EXPECT_NE(prompts.last().text.find(lib + "/a.pdf"), std::string::npos);
        EXPECT_NE(prompts.last().text.find("does not look like a program"), std::string::npos);
        EXPECT_EQ(target->text1Doc->Text(), "O1000\r\nG0\r\nG1\r\nM30\r\n\r\nO2000\r\nM99");

        // Yes takes it as text, as File > Open does.
        prompts.answer(Answer::Yes);
        emit d.FileListBox1->itemDoubleClicked(d.FileListBox1->item(0));
        EXPECT_NE(target->text1Doc->Text().find("%PDF-1.4"), std::string::npos);
    }));
}

TEST_F(ExtractCommand, MergeIntoAReadOnlyDocumentAppendsNothing)
{
    TMainForm* f = Open("main.nc", "O1000\r\nG0\r\nG1\r\nM30");
    TMDIChild* target = Active(*f);
    // The document is made read-only before the dialog opens, because the message and the disabled
    // button are expected as soon as it shows.
    ChildDocWindow::Of(*target)->SetReadOnly(true);
    std::ofstream(path("x.nc")) << "O5";
    ASSERT_TRUE(Run<TMergeSubs>(*f, "mnuFMergeSubs", [&](TMergeSubs& d) {
        EXPECT_EQ(prompts.last().text, "File is read-only");
        EXPECT_FALSE(d.cmdAppendFile->isEnabled());
        d.ShowFolder(dir.path().toStdString());
        // A double-click is a second way to append that does not pass through the disabled button,
        // so it is tried separately. The folder also holds main.nc, hence the search by name
        // instead of a fixed index.
        for (int i = 0; i < d.FileListBox1->count(); ++i)
            if (d.FileListBox1->item(i)->text() == "x.nc")
                emit d.FileListBox1->itemDoubleClicked(d.FileListBox1->item(i));
    }));
    EXPECT_EQ(target->text1Doc->Text(), "O1000\r\nG0\r\nG1\r\nM30");
}

}  // namespace
