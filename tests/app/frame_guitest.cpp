// The frame's file commands, start-up modes, toolbars and shutdown.
#include "FrameFixture.h"

#include "app/FileLocker.h"
#include "platform/AtomicFile.h"
#include "platform/Folders.h"
#include "settings/RegData.h"
#include "syntaxedit/EditView.h"

#include <QApplication>
#include <QDir>
#include <QComboBox>
#include <QLabel>
#include <QTest>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QMouseEvent>
#include <QToolBar>

#include <filesystem>
#include <sys/stat.h>
#include <set>

using platform::Answer;

namespace {
// A frame whose later tools are recorded instead of run.
class HookedFrame : public TMainForm {
public:
    // The entries stand in call order and tests compare the whole vector, so an extra, missing or
    // reordered tool call fails. An empty vector shows that none of the four hooked tools was
    // reached.
    std::vector<std::string> calls;
    // The entry names both files and gets " view" appended when viewOnly is set, as in "compare
    // a.nc <> b.nc view". The base method is not called, so no compare window appears.
    void ShowCompareView(DocWindow& w, const std::string& second, bool viewOnly) override
    {
        calls.push_back("compare " + w.FileName() + " <> " + second + (viewOnly ? " view" : ""));
    }
    // Needs a window, because w is dereferenced for its file name.
    void PrintDirect(DocWindow* w) override { calls.push_back("print " + w->FileName()); }
    void OpenBackplotOnly() override { calls.push_back("backplot"); }
    void ImmediateSend() override { calls.push_back("send"); }
};

class Frame : public FrameFixture {
protected:
    // Builds a HookedFrame for the given switches and files. The frame goes into the fixture's
    // frames list, which owns it; the returned pointer is for use only while that list holds it.
    // FormShow is left to the caller, so prompts can be queued between building and starting.
    HookedFrame* hooked(std::vector<std::string> args)
    {
        // Callers pass switches and files only, while a command line starts with the program name,
        // so that goes in front.
        args.insert(args.begin(), "tessik10_5");
        // The command line is set for the whole process and has to be in place before the frame is
        // constructed below.
        platform::setProgramCommandLine(platform::CommandLine(args));
        auto f = std::make_unique<HookedFrame>();
        // Taken before the move, since f is null afterwards.
        HookedFrame* raw = f.get();
        frames.push_back(std::move(f));
        return raw;
    }
    // A started frame: shown once, with the files and switches given.
    TMainForm* started(std::vector<std::string> args = {})
    {
        TMainForm* f = frame(std::move(args));
        // FormShow is called directly and not through show(). Tests that look at real geometry,
        // focus or menu keys call show() themselves.
        f->FormShow();
        return f;
    }
    // Inserts text at the very start of the document as an edit, which also marks it modified: "N1
    // " typed into "G0 X1" gives "N1 G0 X1".
    static void type(DocWindow& w, const std::string& text)
    {
        w.View().SetCaret(0, 0);
        w.View().ReplaceSelection(text);
    }
};
} // namespace

// Numbers of closed windows are not handed out again: after Untitled:3 is closed the next one is
// Untitled:4, although only two windows are left at that moment.
TEST_F(Frame, AStartWithoutFilesShowsUntitled1AndEachNewTakesTheNextNumber)
{
    TMainForm* f = started();
    EXPECT_EQ(captions(*f), std::vector<std::string>{"Untitled:1"});
    EXPECT_TRUE(f->DocWindows().front()->IsUntitled());
    f->mnuFNewClick();
    f->mnuFNewClick();
    EXPECT_EQ(captions(*f), (std::vector<std::string>{"Untitled:1", "Untitled:2", "Untitled:3"}));
    f->DocWindows().back()->Window()->close();
    // Lets the close finish before the next New and the tab count below.
    settle();
    f->mnuFNewClick();
    EXPECT_EQ(captions(*f).back(), "Untitled:4");
    // The three tabs are Untitled:1, 2 and 4, so index 2 is the newest. The tab text is the
    // caption with two spaces on either side.
    EXPECT_EQ(f->tabsWList->count(), 3);
    EXPECT_EQ(f->tabsWList->tabText(2), "  Untitled:4  ");
    EXPECT_TRUE(prompts.shown().empty());
}

TEST_F(Frame, TheFirstOpenReusesTheUnmodifiedFirstWindowLaterOpensMakeNewOnes)
{
    std::string a = write("a.nc", "G0 X1\r\n"), b = write("b.nc", "G0 X2\r\n");
    TMainForm* f = started();
    // Picks are queued and used up one per dialog: the first Open gets a, the second gets b.
    prompts.pickFiles({a}).pickFiles({b});
    f->mnuFOpenClick();
    // Still one window: a took the place of the untouched Untitled:1.
    EXPECT_EQ(f->DocWindows().size(), 1u);
    EXPECT_EQ(captions(*f), std::vector<std::string>{"a.nc"});
    f->mnuFOpenClick();
    EXPECT_EQ(opened(*f), (std::vector<std::string>{a, b}));
    // The newest file comes first, so the order is the reverse of the opening order.
    EXPECT_EQ(f->mruList(), (std::vector<std::string>{b, a}));
    // The start folder follows the opened file and carries a trailing slash.
    EXPECT_EQ(f->startFolder, dir.path().toStdString() + "/");
}

TEST_F(Frame, TypingIntoTheFirstWindowMakesTheFirstOpenCreateANewWindow)
{
    std::string a = write("a.nc", "G0 X1\r\n");
    TMainForm* f = started();
    // One typed character is enough to make the window count as modified, and replacing it would
    // lose that text.
    type(*f->DocWindows().front(), "X");
    f->OpenFileInWindow(a, false);
    EXPECT_EQ(captions(*f), (std::vector<std::string>{"Untitled:1 *", "a.nc"}));
}

TEST_F(Frame, FilesAlreadyOpenOrLockedByAnotherUserOpenReadOnly)
{
    std::string a = write("a.nc", "G0 X1\r\n"), b = write("b.nc", "G0 X2\r\n");
    TMainForm* f = started();
    // Locking has to be switched on before the files are opened, as the lock is looked for and
    // written while opening.
    f->regData->SetFileLockSw(true);
    // A lock record of another user is placed under b's lock file name, made with the program's
    // own encoder, so that b looks open on a different computer.
    FileLockRecord other{LocalNowInDays(), "lathe-pc", "anna"};
    auto rec = EncodeFileLock(other);
    platform::AtomicFile::Write(LockFileName(b), std::string_view(rec.data(), rec.size()));

    // The second dialog returns two files at once. File a is already open in the first window, so
    // it gets a second, read-only window; b is read-only because of the foreign lock. That makes
    // three windows.
    prompts.pickFiles({a}).pickFiles({a, b});
    f->mnuFOpenClick();
    f->mnuFOpenClick();
    ASSERT_EQ(f->DocWindows().size(), 3u);
    EXPECT_FALSE(f->DocWindows()[0]->IsReadOnly());
    EXPECT_TRUE(f->DocWindows()[1]->IsReadOnly());
    EXPECT_TRUE(f->DocWindows()[2]->IsReadOnly());
    // The flag has to reach the document as well as the window, or the text could still be edited.
    EXPECT_TRUE(f->DocWindows()[2]->Document().ReadOnly());
    EXPECT_EQ(captions(*f), (std::vector<std::string>{"a.nc", "a.nc (Read Only)", "b.nc (Read Only)"}));
    ASSERT_EQ(prompts.shown().size(), 3u); // two dialogs, one lock message
    // Both file dialogs and messages are recorded, so index 2 is the lock message after the two
    // dialogs. Opening a for the second time gives no message.
    EXPECT_EQ(prompts.shown()[2].text, b + " is locked by user anna on computer lathe-pc");
    // Our own lock on a, none written for b.
    EXPECT_TRUE(std::filesystem::exists(LockFileName(a)));
    // Closing the frame removes the lock it wrote for a, but the lock on b belongs to the other
    // user and has to survive.
    f->close();
    EXPECT_FALSE(std::filesystem::exists(LockFileName(a)));
    EXPECT_TRUE(std::filesystem::exists(LockFileName(b)));
}

TEST_F(Frame, TheRecentFilesListKeepsTwelveAndDropsMissingFiles)
{
    TMainForm* f = started();
    // Thirteen files are added to a list that holds twelve, so the oldest, names[0], falls out and
    // names[12] is at the front.
    std::vector<std::string> names;
    for (int i = 1; i <= 13; ++i)
        names.push_back(write("f" + std::to_string(i) + ".nc", "G0\r\n"));
    for (const auto& n : names)
        f->AddToMRU(n);
    ASSERT_EQ(f->mruList().size(), 12u);
    EXPECT_EQ(f->mruList().front(), names.back());
    EXPECT_EQ(f->mnuFmru->actions().size(), 12);
    // The file is deleted while its entry is still in the list. Choosing the entry reports the
    // loss and removes it, which takes the list from 12 to 11.
    std::filesystem::remove(names[5]);
    f->OpenFromMRU(names[5]);
    EXPECT_EQ(prompts.last().text, "File not found: " + names[5]);
    EXPECT_EQ(f->mruList().size(), 11u);
    f->OpenFromMRU(names[7]);
    // Opening from the list moves the entry to the front.
    EXPECT_EQ(f->mruList().front(), names[7]);
    // The list outlives the run.
    f->close();
    TMainForm* g = started();
    EXPECT_EQ(g->mruList().front(), names[7]);
    // Still 11: opening names[7] moved its entry instead of adding a second one, and the entry of
    // the deleted names[5] did not come back.
    EXPECT_EQ(g->mruList().size(), 11u);
}

TEST_F(Frame, SaveWritesTheBackupAndTheFile)
{
    std::string a = write("part.nc", "G0 X1\r\nM30\r\n");
    TMainForm* f = started();
    // The backup depends on this setting, so the test switches it on itself.
    f->regData->SetAutoBackUpSw(true);
    f->OpenFileInWindow(a, false);
    DocWindow* w = f->ActiveDocWindow();
    type(*w, "N1 ");
    EXPECT_TRUE(w->Document().Modified());
    f->mnuFSaveClick();
    EXPECT_EQ(bytesOf(a), "N1 G0 X1\r\nM30\r\n");
    // The backup takes the file's name with .bak in place of .nc and holds the bytes from before
    // the save, without the typed "N1 ".
    EXPECT_EQ(bytesOf(path("part.bak")), "G0 X1\r\nM30\r\n");
    EXPECT_FALSE(w->Document().Modified());
    EXPECT_TRUE(prompts.shown().empty());
}

TEST_F(Frame, SaveAsWithAnExistingNameAsksToOverwrite)
{
    std::string a = write("a.nc", "A\r\n"), b = write("b.nc", "B\r\n");
    TMainForm* f = started();
    f->OpenFileInWindow(a, false);
    // The dialog picks a file that exists, and the answer is for the question that follows it.
    // Both must be queued before the command, which runs the two prompts in one go.
    prompts.pickFiles({b}).answer(Answer::No);
    f->mnuFSaveAsClick();
    ASSERT_EQ(prompts.shown().size(), 2u);
    EXPECT_EQ(prompts.shown()[1].text, "b.nc exists. Do you want to overwrite it?");
    EXPECT_EQ(prompts.shown()[1].buttons, platform::Buttons::YesNo);
    EXPECT_EQ(prompts.shown()[1].defaultButton, 1);
    // After No neither side has changed: b keeps its contents and the window still stands for a.
    EXPECT_EQ(bytesOf(b), "B\r\n");
    EXPECT_EQ(f->ActiveDocWindow()->FileName(), a);

    prompts.pickFiles({b}).answer(Answer::Yes);
    f->mnuFSaveAsClick();
    EXPECT_EQ(bytesOf(b), "A\r\n");
    // After Yes the window stands for b from now on, so its file name, its caption and the front
    // of the recent files change together.
    EXPECT_EQ(f->ActiveDocWindow()->FileName(), b);
    EXPECT_EQ(captions(*f).back(), "b.nc");
    EXPECT_EQ(f->mruList().front(), b);
}

TEST_F(Frame, SaveAsOfTheReadOnlyWindowsOwnFileIsRefused)
{
    std::string a = write("a.nc", "A\r\n");
    TMainForm* f = started();
    // The second argument opens the file read-only.
    f->OpenFileInWindow(a, true);
    prompts.pickFiles({a});
    f->mnuFSaveAsClick();
    // The dialog and the refusal, nothing else. The file exists, yet the overwrite question is not
    // asked, because the read-only check comes first; no answer is queued for it.
    ASSERT_EQ(prompts.shown().size(), 2u);
    EXPECT_EQ(prompts.shown()[1].text, "a.nc is read-only and can not be overwritten");
    EXPECT_EQ(prompts.shown()[1].icon, platform::Icon::Error);
    EXPECT_TRUE(f->ActiveDocWindow()->IsReadOnly());
}

TEST_F(Frame, ATypedNameWithoutExtensionGetsTheFirstPatternsExtension)
{
    TMainForm* f = started();
    // The filter is a list of description|patterns pairs. The first pattern of the first pair is
    // *.nc, so "nc" is the extension added under filter 1; *.* of the second pair adds none.
    f->regData->SetFilter("NC Files (*.nc;*.tap)|*.nc;*.tap|All Files (*.*)|*.*");
    DocWindow* w = f->ActiveDocWindow();
    type(*w, "G0 X1");
    // Three dialogs are served in order, with filter indexes counted from 1. NEWPART under filter
    // 1 becomes NEWPART.nc, PLAIN under filter 2 stays as typed, and "DOT." under filter 1 becomes
    // DOT: the trailing dot asks for no extension and is dropped.
    prompts.pickFiles({path("NEWPART")}, 1).pickFiles({path("PLAIN")}, 2).pickFiles({path("DOT.")}, 1);
    f->mnuFSaveClick(); // untitled: Save As
    EXPECT_EQ(bytesOf(path("NEWPART.nc")), "G0 X1");
    EXPECT_EQ(w->FileName(), path("NEWPART.nc"));
    EXPECT_EQ(w->FileExt(), "nc");
    f->mnuFSaveAsClick();
    EXPECT_TRUE(std::filesystem::exists(path("PLAIN")));
    f->mnuFSaveAsClick();
    EXPECT_TRUE(std::filesystem::exists(path("DOT")));
    // The save dialog offered the folder buttons and preselected the name's type.
    const auto& req = prompts.shown()[1].file;
    // Index 1 is the second dialog, shown after the document had already been saved as NEWPART.nc,
    // so that is the name it proposes.
    EXPECT_EQ(req.fileName, path("NEWPART.nc"));
    EXPECT_EQ(req.filterIndex, 1);
    ASSERT_EQ(req.folderButtons.size(), 2u);
    EXPECT_EQ(req.folderButtons[0].caption, "Default Save Folder");
    // The dialog's own overwrite question is off because the frame asks it after the dialog; with
    // both on, the user would be asked twice.
    EXPECT_FALSE(req.overwritePrompt);
}

TEST_F(Frame, OpeningAndSavingBackGivesTheSameBytes)
{
    // The 128 byte values from 0x80 to 0xFF, to show that none is changed by a character
    // conversion on the way in or out.
    std::string high;
    for (int c = 0x80; c <= 0xFF; ++c)
        high += static_cast<char>(c);
    const struct {
        const char* name;
        // A std::string, not a const char*, because the "nuls" case starts with NUL bytes and
        // would otherwise be empty. That row passes its length explicitly for the same reason.
        std::string file;
        // The bytes expected after saving. In the rows here they equal the input: line ends are
        // kept as they were, mixed ones included, and no final line end is added.
        std::string saved;
    } cases[] = {
        {"crlf", "%\r\nO1\r\nG0 X1\r\n%\r\n", "%\r\nO1\r\nG0 X1\r\n%\r\n"},
        {"nuls", std::string("\0\0%\r\nG0 X1\r\n%\0\0", 14), std::string("\0\0%\r\nG0 X1\r\n%\0\0", 14)},
        {"high bytes", "(" + high + ")\r\n", "(" + high + ")\r\n"},
        {"long line", "G1 X" + std::string(300000, '7') + "\r\nM30\r\n", "G1 X" + std::string(300000, '7') + "\r\nM30\r\n"},
        {"no final line end", "G0 X1\r\nM30", "G0 X1\r\nM30"},
        {"0xAC without NUL", "(A \xAC B)\r\n\xAC\r\n", "(A \xAC B)\r\n\xAC\r\n"},
        {"LF", "A\nB\n", "A\nB\n"},
        {"CR", "A\rB\r", "A\rB\r"},
        {"mixed", "A\nB\r\nC\n", "A\nB\r\nC\n"},
        {"LF CR CR", "A\n\r\rB\n", "A\n\r\rB\n"},
    };
    TMainForm* f = started();
    f->regData->SetWarnInfo(2); // no notice on opening, the notice after a save with NULs
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a file name of its own (t1.nc, t2.nc and so on). Reusing one name would
        // meet the window still open on it and give a read-only second window.
        std::string p = write("t" + std::to_string(++n) + ".nc", c.file);
        f->OpenFileInWindow(p, false);
        DocWindow* w = f->ActiveDocWindow();
        ASSERT_EQ(w->FileName(), p);
        // Sets the flag without touching the text, so the save counts as needed while a difference
        // in the bytes can come only from loading or saving.
        w->Document().SetModified(true);
        f->mnuFSaveClick();
        // The comparison is wrapped in EXPECT_TRUE so that a failure prints the size and not a
        // line of 300000 characters.
        EXPECT_TRUE(bytesOf(p) == c.saved) << bytesOf(p).size() << " bytes";
    }
    // Only the NUL notice (setting "WarnInfo" bit value 2).
    ASSERT_EQ(prompts.shown().size(), 1u);
    // The notice comes from the "nuls" case. The "0xAC without NUL" case holds the very character
    // the notice names and must not set it off, since nothing in it was turned into a null.
    EXPECT_EQ(prompts.last().text, "\u00ac  characters were changed to nulls in saved file");
}

TEST_F(Frame, ClosingSavesPlacementDialogPositionAndBarsAndTheNextStartRestoresThem)
{
    TMainForm* f = started();
    f->show();
    f->setGeometry(40, 50, 700, 500);
    // Position and size are read back instead of reusing 40, 50, 700, 500: pos() includes the
    // window frame while setGeometry does not, and the window system may adjust the values.
    QPoint pos = f->pos();
    QSize size = f->size();
    f->dialogPos = {123, 45};
    f->Action("ButtonPrint")->setVisible(false);
    // The settings below are stored by the close, so the test cannot go on if it is refused.
    ASSERT_TRUE(f->close());
    platform::Registry reg;
    auto main = reg.ReadString("\\Software\\tessik10", "MainPos");
    ASSERT_TRUE(main);
    // MainPos has the form x,y,width,height.
    EXPECT_EQ(*main, std::to_string(pos.x()) + "," + std::to_string(pos.y()) + "," + std::to_string(size.width()) +
                         "," + std::to_string(size.height()));
    EXPECT_EQ(reg.ReadString("\\Software\\tessik10", "DialogPos").value_or(""), "123,45");
    // 1HIDE is a bit mask of the hidden items of bar 1. ButtonPrint has bit 4, so hiding it alone
    // gives 16.
    EXPECT_EQ(reg.ReadDword("\\Software\\tessik10\\BarsEx1", "1HIDE").value_or(0), 1 << 4);
    EXPECT_TRUE(reg.ReadString("\\Software\\tessik10\\BarsEx1", "1POS"));

    TMainForm* g = started();
    EXPECT_EQ(g->pos(), pos);
    EXPECT_EQ(g->size(), size);
    EXPECT_EQ(g->dialogPos, (std::array<int32_t, 2>{123, 45}));
    // The position comes back with the start, the toolbar layout with FormPaint, so the buttons
    // can be checked only after this call.
    g->FormPaint();
    EXPECT_FALSE(g->Action("ButtonPrint")->isVisible());
    EXPECT_TRUE(g->Action("ButtonWindowsCascade")->isVisible());
}

TEST_F(Frame, SettingsDeletedWhileTheEditorRunsStayDeletedAfterExit)
{
    TMainForm* f = started();
    f->show();
    f->Action("ButtonPrint")->setVisible(false);
    ASSERT_TRUE(f->close());  // a first run leaves settings and toolbar layouts
    f = started();
    f->show();
    const char* key = "\\Software\\tessik10";
    // Makes sure that the first run really left something to delete; without it the check at the
    // end would pass for the wrong reason.
    ASSERT_TRUE(platform::Registry().KeyExists(std::string(key) + "\\BarsEx1"));
    ASSERT_TRUE(platform::Registry().DeleteKey(key));  // as another program would
    f->Action("mnuFExit")->trigger();
    // The exit command need not have closed the frame by the time trigger() returns, so wait until
    // it is gone.
    ASSERT_TRUE(waitFor([&] { return !f->isVisible(); }));
    platform::Registry reg;
    // The shutdown must notice that its key has vanished and not write it anew, though an ordinary
    // close stores the placement and the toolbars there.
    EXPECT_FALSE(reg.KeyExists(key));
    EXPECT_TRUE(prompts.shown().empty());

    TMainForm* g = started();  // the next start has the defaults
    g->FormPaint();
    // The first run had hidden this button, so seeing it shows that no trace of the old layout was
    // left.
    EXPECT_TRUE(g->Action("ButtonPrint")->isVisible());
}

TEST_F(Frame, AMaximisedFrameIsStoredAsMinusOneAndStartsMaximised)
{
    TMainForm* f = started();
    f->showMaximized();
    f->close();
    platform::Registry reg;
    // The -1 in the first place marks the maximised state; the other three numbers are then plain
    // zeros and no real placement.
    EXPECT_EQ(reg.ReadString("\\Software\\tessik10", "MainPos").value_or(""), "-1,0,0,0");
    TMainForm* g = started();
    EXPECT_TRUE(g->windowState() & Qt::WindowMaximized);
}

TEST_F(Frame, AModifiedDocumentAnsweredWithCancelStopsTheShutdown)
{
    TMainForm* f = started();
    type(*f->ActiveDocWindow(), "X");
    // Queued beforehand because the question is asked inside close().
    prompts.answer(Answer::Cancel);
    EXPECT_FALSE(f->close());
    EXPECT_EQ(f->DocWindows().size(), 1u);
    platform::Registry reg;
    // The toolbar layout is stored only once the shutdown goes through, so a cancelled close
    // leaves no 1POS value.
    EXPECT_FALSE(reg.ValueExists("\\Software\\tessik10\\BarsEx1", "1POS"));
    // A search and not a comparison, as the message may hold more than this sentence.
    EXPECT_NE(prompts.last().text.find("File has been changed. Do you want to save it?"), std::string::npos);
}

TEST_F(Frame, ToolbarsOnTheFirstStart)
{
    TMainForm* f = started();
    EXPECT_EQ(f->regData->GetToolbarSw(), 65);
    // Toolbars are addressed by number: 1 is the main bar, 2 the auxiliary bar. On a first start
    // only bar 1 and the window tabs show.
    EXPECT_FALSE(f->bars[1]->isHidden());
    EXPECT_TRUE(f->bars[2]->isHidden());
    EXPECT_FALSE(f->tabsWList->isHidden());
    EXPECT_FALSE(f->bars[1]->isMovable());
    EXPECT_EQ(f->bars[1]->iconSize(), QSize(16, 16));
    ASSERT_EQ(f->BarItems(1).size(), 24u);
    ASSERT_EQ(f->BarItems(2).size(), 9u);
    f->FormPaint();
    for (int i = 0; i < 24; ++i) {
        // Five of the 24 items start hidden, which leaves 19 visible. The numbers are positions in
        // the bar, so inserting an item before one of them shifts this list.
        bool hidden = i == 15 || i == 16 || i == 19 || i == 20 || i == 21;
        EXPECT_EQ(f->BarItems(1)[i]->isVisible(), !hidden) << i;
    }
    // A button with a menu counterpart shows the same hint as the menu item; ButtonFandS is
    // checked against its own text.
    EXPECT_EQ(f->Action("ButtonSave")->toolTip(), f->Action("mnuFSave")->toolTip());
    EXPECT_EQ(f->Action("ButtonFandS")->toolTip(), "Adjust feeds and speeds");
}

TEST_F(Frame, ABadToolbarLayoutKeepsTheDesignedLayout)
{
    TMainForm* f = started();
    platform::Registry reg;
    reg.CreateKey("\\Software\\tessik10\\BarsEx1");
    // The "x" is not a number, so the layout cannot be read.
    reg.WriteString("\\Software\\tessik10\\BarsEx1", "1POS", "2,x,1");
    // This value is well formed by itself, but it belongs to the layout that failed and must not
    // hide ButtonNew.
    reg.WriteDword("\\Software\\tessik10\\BarsEx1", "1HIDE", 1);
    f->FormPaint();
    EXPECT_TRUE(f->Action("ButtonNew")->isVisible());
    // A frame left with updates switched off would no longer repaint, so the failed restore has to
    // end with them on.
    EXPECT_TRUE(f->updatesEnabled());
    EXPECT_TRUE(prompts.shown().empty());
}

TEST_F(Frame, AFloatingAuxiliaryBarComesBackFloating)
{
    TMainForm* f = started();
    f->regData->SetToolbarSw(65 | 32 | 8);
    platform::Registry reg;
    reg.CreateKey("\\Software\\tessik10\\BarsEx1");
    // The fields are 0 for a floating bar, then x, y, height and width. Height comes before width,
    // as the comparison at the end of the test shows.
    reg.WriteString("\\Software\\tessik10\\BarsEx1", "2POS", "0,100,200,44,26");
    // The layout is read here and not at the start: 2POS was written after started() and still
    // takes effect.
    f->FormPaint();
    EXPECT_TRUE(f->bars[2]->isFloating());
    EXPECT_EQ(f->bars[2]->pos(), QPoint(100, 200));
    auto p = f->BarPlacementOf(2);
    EXPECT_TRUE(p.floating);
    // Height and width are taken from the bar itself, because it need not end up at exactly the
    // stored 44 by 26.
    EXPECT_EQ(BarLayout::FormatPos(p), "0,100,200," + std::to_string(f->bars[2]->height()) + "," +
                                           std::to_string(f->bars[2]->width()));
}

TEST_F(Frame, TextModeAndCompareModeHideTheirItems)
{
    // frame() without FormShow is enough here: the items of these modes are already hidden before
    // the frame is first shown.
    TMainForm* t = frame({"-t"});
    EXPECT_FALSE(t->Action("mnuAGeneral")->isVisible());
    EXPECT_FALSE(t->ListFiletypes->isEnabled());
    TMainForm* c = frame({"-c"});
    EXPECT_TRUE(c->tabsWList->isHidden());
}

// At the first start the first File > Open shows the sample programs, while
// the start folder stays unset until the user sets one: Save As of an
// untitled document does not start in the samples, and the stored settings
// name no start folder.
TEST_F(Frame, TheOpenDialogStartsInTheSamplesWithTheFolderButtons)
{
    TMainForm* f = started();
    std::string samples = platform::joinPath(platform::commonAppDataDir(), "tessik/Samples/CNC Programs");
    ASSERT_TRUE(std::filesystem::is_directory(samples)) << samples;
    EXPECT_EQ(f->regData->GetStartDir(), "");
    f->regData->SetOpenSaveOpts(1);
    // This folder does not exist, yet the Sub Program Folder button stays visible and enabled and
    // the folder is listed as a favourite.
    f->regData->SetMacroDir("/nowhere/macros");
    // Cancelling lets the request be examined without opening anything; the window count below
    // stays at 1.
    prompts.cancelDialog();
    f->Action("mnuFOpen")->trigger();
    const auto& req = prompts.last().file;
    EXPECT_EQ(req.title, "Open a File");
    EXPECT_EQ(req.initialDir, samples);
    EXPECT_TRUE(req.multiSelect);
    ASSERT_EQ(req.folderButtons.size(), 2u);
    EXPECT_EQ(req.folderButtons[0].caption, "Default Open Folder");
    // The button passes on the unset start folder as it is. The samples appear as the initial
    // folder only.
    EXPECT_EQ(req.folderButtons[0].folder, "");
    EXPECT_EQ(req.folderButtons[1].caption, "Sub Program Folder");
    EXPECT_TRUE(req.folderButtons[1].visible);
    EXPECT_TRUE(req.folderButtons[1].enabled);
    EXPECT_EQ(req.favourites, (std::vector<std::string>{"/nowhere/macros"}));
    EXPECT_EQ(f->DocWindows().size(), 1u);

    prompts.cancelDialog();
    f->Action("mnuFSaveAs")->trigger();
    EXPECT_EQ(prompts.last().kind, platform::ShownPrompt::Kind::SaveFile);
    EXPECT_EQ(prompts.last().file.initialDir, "");
    f->close();
    // A fresh RegData reads back what the close stored, independent of the values the frame held
    // in memory.
    RegData stored;
    stored.Load();
    EXPECT_EQ(stored.GetStartDir(), "");
}

// ---------------------------------------------------------------- start-up modes

TEST_F(Frame, TwoFilesOpenInTwoWindowsTheSecondOnTopOfTheRecentFiles)
{
    std::string a = write("a.nc", "A\r\n"), b = write("b.nc", "B\r\n");
    TMainForm* f = started({a, b});
    EXPECT_EQ(opened(*f), (std::vector<std::string>{a, b}));
    // Both files are added in opening order, so b ends up in front.
    EXPECT_EQ(f->mruList(), (std::vector<std::string>{b, a}));
    // With two files the windows are arranged side by side in the area; a single file opens
    // maximised, as the test of new windows further down shows.
    EXPECT_FALSE(f->DocWindows()[0]->Window()->isMaximized());
}

TEST_F(Frame, ClickingATabShowsThatWindowsLineCountInTheStatusBar)
{
    // Three lines against five, so the panel text tells which window it describes. The last line
    // has no line end and still counts.
    std::string a = write("a.nc", "A\r\nB\r\nC"), b = write("b.nc", "1\r\n2\r\n3\r\n4\r\n5");
    TMainForm* f = started({a, b});
    f->show();
    settle();
    auto* panel = f->findChild<QLabel*>(QStringLiteral("StatusPanel1"));
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(f->tabsWList->count(), 2);
    // The return to tab 0 catches a panel that follows the first change of window and then stays
    // as it is.
    for (int tab : {0, 1, 0}) {
        const QPointF at = f->tabsWList->tabRect(tab).center();
        // A real click is sent to the tab bar, as a user would make it, instead of setting the
        // current index. A release reports no button as held, hence NoButton in that event.
        for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent click(t, at, f->tabsWList->mapToGlobal(at), Qt::LeftButton,
                              t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(f->tabsWList, &click);
        }
        settle();
        EXPECT_EQ(panel->text().toStdString(), tab == 0 ? "1/3  : 1" : "1/5  : 1") << "tab " << tab;
    }
}

// One presentation: a new window fills the document area while the windows
// are maximised and comes as the next cascade step while they are arranged;
// the window with the keys is the one on top after New, Cascade, Tile and a
// tab click; the frame's title names a maximised window only.
TEST_F(Frame, NewWindowsTakeTheAreaAndTheActiveWindowStaysOnTop)
{
    std::string a = write("a.nc", "A\r\n");
    TMainForm* f = started({a});
    f->show();
    settle();
    QMdiArea* area = f->mdiArea();
    // StackingOrder lists the windows from the bottom up, so the last one is on top.
    auto top = [area] { return area->subWindowList(QMdiArea::StackingOrder).last(); };
    ASSERT_TRUE(area->activeSubWindow()->isMaximized());
    EXPECT_EQ(f->windowTitle(), "tessik - [a.nc]");

    f->Action("mnuFNew")->trigger();
    settle();
    QMdiSubWindow* second = area->activeSubWindow();
    EXPECT_TRUE(second->isMaximized());
    EXPECT_EQ(second->size(), area->viewport()->size());
    EXPECT_EQ(top(), second);
    EXPECT_EQ(f->windowTitle(), "tessik - [" + second->windowTitle() + "]");

    f->Action("mnuWCascade")->trigger();
    settle();
    EXPECT_EQ(area->activeSubWindow(), second);
    EXPECT_EQ(top(), second);
    EXPECT_FALSE(second->isMaximized());
    // No window is maximised after the cascade, so the title falls back to the bare program name.
    EXPECT_EQ(f->windowTitle(), "tessik");

    f->Action("mnuFNew")->trigger();
    settle();
    QMdiSubWindow* third = area->activeSubWindow();
    EXPECT_NE(third, second);
    EXPECT_FALSE(third->isMaximized());
    // The next cascade step must still lie wholly inside the area, or its title bar buttons could
    // not be reached.
    EXPECT_TRUE(area->viewport()->rect().contains(third->geometry())) << "controls cut off";
    // Arranged windows take at least two thirds of the area's width, so a new one does not come up
    // as a tiny window.
    EXPECT_GE(third->width(), area->viewport()->width() * 2 / 3);
    EXPECT_EQ(top(), third);

    f->Action("mnuWTileV")->trigger();
    settle();
    EXPECT_EQ(area->activeSubWindow(), third);
    // Tiling this way puts the windows next to each other, so each has the full height of the
    // area.
    EXPECT_EQ(third->height(), area->viewport()->height());

    // Cascading makes the windows overlap again with the third on top, so the click on the first
    // tab has to raise its window as well as activate it.
    f->Action("mnuWCascade")->trigger();
    const QPointF at = f->tabsWList->tabRect(0).center();
    for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent click(t, at, f->tabsWList->mapToGlobal(at), Qt::LeftButton,
                          t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(f->tabsWList, &click);
    }
    settle();
    EXPECT_EQ(area->activeSubWindow(), f->DocWindows()[0]->Window());
    EXPECT_EQ(top(), f->DocWindows()[0]->Window());
}

// Files opened at start-up are cascaded before the frame has its final size:
// they follow the frame to it, and stay where the user puts them after that.
TEST_F(Frame, CascadedWindowsFollowTheFrameToItsSizeUntilTheUserMovesOne)
{
    std::string a = write("a.nc", "A\r\n"), b = write("b.nc", "B\r\n");
    TMainForm* f = frame({a, b});
    // The frame is small while FormShow cascades the files and is enlarged before it is shown.
    // Windows still sized for 640 by 480 would therefore fail the two-thirds check.
    f->resize(640, 480);
    f->FormShow();
    QMdiArea* area = f->mdiArea();
    f->resize(1200, 900);
    f->show();
    settle();
    const QSize big = area->viewport()->size();
    ASSERT_EQ(area->subWindowList().size(), 2);
    for (QMdiSubWindow* sub : area->subWindowList()) {
        EXPECT_FALSE(sub->isMaximized());
        EXPECT_EQ(sub->size(), QSize(big.width() * 2 / 3, big.height() * 2 / 3));
    }
    QMdiSubWindow* moved = area->subWindowList()[0];
    // Stands for the user dragging the window; from here on the layout is the user's own.
    moved->move(40, 50);
    f->resize(1000, 800);
    settle();
    EXPECT_EQ(moved->pos(), QPoint(40, 50));
    // Measured against the old area: although the frame has shrunk to 1000 by 800, the moved
    // window keeps two thirds of the earlier size.
    EXPECT_EQ(moved->size(), QSize(big.width() * 2 / 3, big.height() * 2 / 3));
}

// Each menu's items have letters of their own, and Alt+F, X ends the program.
TEST_F(Frame, EveryMenuItemHasItsOwnLetterAndAltFXReachesExit)
{
    TMainForm* f = started();
    std::vector<QMenu*> menus;
    for (QAction* a : f->menuBar()->actions())
        if (a->menu())
            menus.push_back(a->menu());
    // Counts by index because the loop appends submenus to the vector it is walking, which would
    // invalidate iterators. This way menus nested at deeper levels are reached too.
    for (size_t i = 0; i < menus.size(); ++i) {
        QMenu* menu = menus[i];
        for (QAction* a : menu->actions())
            if (a->menu())
                menus.push_back(a->menu());
        // Sent by hand, since menus may fill or hide their items when about to open and the check
        // is about what the user would then see.
        emit menu->aboutToShow();
        // A new set per menu: the same letter may be used in different menus, but not twice in
        // one.
        std::set<int> letters;
        for (QAction* a : menu->actions()) {
            if (a->isSeparator() || !a->isVisible() || a->text().isEmpty())
                continue;
            const QKeySequence letter = QKeySequence::mnemonic(a->text());
            EXPECT_FALSE(letter.isEmpty()) << menu->objectName().toStdString() << ": " << a->text().toStdString();
            // insert() reports false in second when the letter is already in the set, which is how
            // a duplicate shows up.
            if (!letter.isEmpty())
                EXPECT_TRUE(letters.insert(letter[0].toCombined()).second)
                    << menu->objectName().toStdString() << ": " << a->text().toStdString();
        }
    }
    EXPECT_EQ(f->Action("mnuFExit")->text(), "E&xit");
    EXPECT_EQ(f->Action("mnuEBPToggle")->text(), "&Toggle Breakpoint");

    f->show();
    f->activateWindow();
    // Menu keys work only in the active window, so the test waits for activation before typing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(f, testwait::kPatienceMs));
    QTest::keyClick(f, Qt::Key_F, Qt::AltModifier);
    QWidget* popup = QApplication::activePopupWidget();
    ASSERT_EQ(popup, f->mnuFile);
    // The open menu has the keyboard, so X goes to the popup and not to the frame.
    QTest::keyClick(popup, Qt::Key_X);
    settle();
    EXPECT_TRUE(f->isClosed());
}

TEST_F(Frame, AMissingFileIsReportedAndTheFirstWindowIsUntitled)
{
    TMainForm* f = started({path("missing.nc")});
    // The name is reported, and the start then goes on as one without files.
    EXPECT_EQ(prompts.last().text, "File not found: " + path("missing.nc"));
    EXPECT_EQ(captions(*f), std::vector<std::string>{"Untitled:1"});
}

TEST_F(Frame, TwoWindowsModeOpensTheSecondFileReadOnly)
{
    std::string a = write("a.nc", "A\r\n"), b = write("b.nc", "B\r\n");
    HookedFrame* f = hooked({"-2", a, b});
    f->FormShow();
    EXPECT_EQ(opened(*f), (std::vector<std::string>{a, b}));
    EXPECT_FALSE(f->DocWindows()[0]->IsReadOnly());
    EXPECT_TRUE(f->DocWindows()[1]->IsReadOnly());
    // Two windows are opened, but unlike the edit compare mode no comparison is started.
    EXPECT_TRUE(f->calls.empty());
}

TEST_F(Frame, TwoWindowsModeWithAMissingSecondFileEnds)
{
    std::string a = write("a.nc", "A\r\n");
    HookedFrame* f = hooked({"-2", a, path("nope.nc")});
    f->FormShow();
    EXPECT_EQ(prompts.last().text, "File not found: " + path("nope.nc"));
    // The first file could be opened, but the mode needs both, so the frame asks for the program
    // to end.
    EXPECT_TRUE(f->terminateRequested());
}

TEST_F(Frame, EditCompareComparesTheFirstWindowWithTheSecondFile)
{
    std::string a = write("a.nc", "A\r\n"), b = write("b.nc", "B\r\n");
    HookedFrame* f = hooked({"-ec", a, b});
    f->FormShow();
    EXPECT_EQ(opened(*f), (std::vector<std::string>{a, b}));
    EXPECT_TRUE(f->DocWindows()[1]->IsReadOnly());
    // There is no " view" at the end, so the first window stays open to editing during the
    // comparison, in contrast to "-c".
    EXPECT_EQ(f->calls, std::vector<std::string>{"compare " + a + " <> " + b});
    EXPECT_EQ(f->editCompareFile, b);
}

TEST_F(Frame, CompareModeOpensBothFilesAndShowsTheCompare)
{
    std::string a = write("a.nc", "A\r\n"), b = write("b.nc", "B\r\n");
    HookedFrame* f = hooked({"-c", a, b});
    f->FormShow();
    // The first window holds b; then b and a read-only; the last one compares.
    EXPECT_EQ(opened(*f), (std::vector<std::string>{b, b, a}));
    EXPECT_TRUE(f->DocWindows()[2]->IsReadOnly());
    // The comparison runs from a to b, the order of the command line, although b was loaded into
    // the first window.
    EXPECT_EQ(f->calls, std::vector<std::string>{"compare " + a + " <> " + b + " view"});
    // FormPaint restores toolbar layouts, and bar 1 must stay hidden through that.
    f->FormPaint();
    EXPECT_TRUE(f->bars[1]->isHidden());
}

TEST_F(Frame, CompareModeWithoutFilesAsksForBoth)
{
    std::string a = write("a.nc", "A\r\n"), b = write("b.nc", "B\r\n");
    HookedFrame* f = hooked({"-c"});
    // Queued before FormShow, which asks for both files itself.
    prompts.pickFiles({a}).pickFiles({b});
    f->FormShow();
    ASSERT_GE(prompts.shown().size(), 2u);
    EXPECT_EQ(prompts.shown()[0].file.title, "Open First File For Compare");
    EXPECT_EQ(prompts.shown()[1].file.title, "Open Second File For Compare");
    EXPECT_EQ(f->calls, std::vector<std::string>{"compare " + a + " <> " + b + " view"});

    HookedFrame* g = hooked({"-c"});
    prompts.cancelDialog();
    // The record still holds the prompts of the first frame, so the second is judged by the
    // difference.
    size_t before = prompts.shown().size();
    g->FormShow();
    EXPECT_EQ(prompts.shown().size(), before + 1); // cancelling the first skips the second
}

// A first file that is a folder or missing opens no window named after it,
// and the modes that need it (edit compare, print, backplot) end with status
// 1 before comparing, printing or plotting anything; "-2" goes on with the
// second file.
TEST_F(Frame, AFirstFileThatCannotBeReadEndsTheModesThatNeedIt)
{
    // The folder has an .nc ending, so its name alone does not give it away.
    const std::string folder = path("sub.nc"), b = write("b.nc", "B\r\n");
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
    const std::string unreadable = "Unable to read file " + folder + "\nIs a directory";
    const struct {
        std::vector<std::string> args;
        std::string message;
        // Whether the frame should ask to end with status 1. It is false just for "-2", which can
        // go on with its second file.
        bool ends;
    } cases[] = {
        {{"-ec", folder, b}, unreadable, true},
        {{"-p", folder}, unreadable, true},
        {{"-p", path("gone.nc")}, "File not found: " + path("gone.nc"), true},
        {{"-b", folder}, unreadable, true},
        {{"-2", folder, b}, unreadable, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.front());
        HookedFrame* f = hooked(c.args);
        f->FormShow();
        // Painting is run as well, so that a tool started from there would also be recorded.
        f->FormPaint();
        ASSERT_FALSE(prompts.shown().empty());
        // The record grows over the cases, so only the latest prompt belongs to this one.
        EXPECT_EQ(prompts.last().text, c.message);
        for (const std::string& caption : captions(*f)) // none blank, none after the folder
            EXPECT_TRUE(caption.rfind("Untitled:", 0) == 0 || caption == "b.nc (Read Only)") << caption;
        EXPECT_TRUE(f->calls.empty());
        EXPECT_EQ(f->terminateRequested(), c.ends);
        EXPECT_EQ(f->exitStatus, c.ends ? 1 : 0);
        // In the "-2" case b is the one file opened, and the first window stays untitled.
        EXPECT_EQ(opened(*f), c.ends ? std::vector<std::string>{} : std::vector<std::string>{b});
    }
}

TEST_F(Frame, PrintBackplotAndSendModesReachTheirTools)
{
    std::string a = write("a.nc", "A\r\n"), b = write("b.nc", "B\r\n");
    HookedFrame* p = hooked({"-p", a});
    p->FormShow();
    // The print call is already recorded after FormShow, without a paint.
    EXPECT_EQ(p->calls, std::vector<std::string>{"print " + a});

    HookedFrame* bp = hooked({"-b", a});
    bp->FormShow();
    EXPECT_EQ(opened(*bp), std::vector<std::string>{a});
    bp->FormPaint();
    EXPECT_EQ(bp->calls, std::vector<std::string>{"backplot"});

    // "-d" without DNC mode: the file loads, nothing is sent, no other file opens.
    HookedFrame* d = hooked({"-d", a, b});
    d->FormShow();
    // Of the two files named it is b, the second, that is opened.
    EXPECT_EQ(opened(*d), std::vector<std::string>{b});
    EXPECT_TRUE(d->calls.empty());
}

TEST_F(Frame, ViewModeWithoutAFileEndsAndWithAFileHidesTheEditing)
{
    HookedFrame* v = hooked({"-v"});
    v->FormShow();
    EXPECT_EQ(prompts.last().text, "No filename provided");
    EXPECT_TRUE(v->terminateRequested());

    std::string a = write("a.nc", "A\r\n");
    HookedFrame* w = hooked({"-vc", a});
    w->FormShow();
    EXPECT_EQ(captions(*w), std::vector<std::string>{"a.nc  - View Mode"});
    EXPECT_FALSE(w->Action("mnuFOpen")->isVisible());
    EXPECT_FALSE(w->Action("ButtonSave")->isVisible());
    // With "-vc" the compare command stays available while backplot is hidden.
    EXPECT_TRUE(w->Action("mnuACompare")->isVisible());
    EXPECT_FALSE(w->Action("mnuABPlot")->isVisible());
    // Viewing a file leaves no entry in the recent files.
    EXPECT_TRUE(w->mruList().empty());
}

// A folder or a FIFO named as the file of a normal start is reported and
// leaves the first window as a start without files does: "Untitled:1", a
// CNC program, nothing in the recent files; so does a missing file.
TEST_F(Frame, AFileThatCannotBeOpenedLeavesAnUntitledCncProgram)
{
    const std::string folder = path("dir.nc"), fifo = path("fifo.nc"), gone = path("gone.nc");
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
    // Opening a FIFO for reading waits until something writes to it, so a program that does not
    // check the file type first would hang here.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const struct {
        std::string file, message;
    } cases[] = {
        {folder, "Unable to read file " + folder + "\nIs a directory"},
        {fifo, "Unable to read file " + fifo + "\nnot a regular file"},
        {gone, "File not found: " + gone},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        TMainForm* f = started({c.file});
        EXPECT_EQ(prompts.last().text, c.message);
        EXPECT_EQ(captions(*f), std::vector<std::string>{"Untitled:1"});
        ASSERT_EQ(f->DocWindows().size(), 1u);
        EXPECT_TRUE(f->DocWindows()[0]->IsUntitled());
        EXPECT_EQ(f->DocWindows()[0]->DocType(), 0);
        EXPECT_EQ(f->ListFiletypes->currentText(), "CNC Program");
        // Each case starts a new frame on the same stored settings, so this also shows that an
        // earlier case left no entry behind.
        EXPECT_TRUE(f->mruList().empty());
    }
}

// View mode keeps its toolbar buttons hidden after a toolbar layout stored by
// a normal start is restored, their keys reach nothing, and its own close
// stores the buttons as the normal start had them.
TEST_F(Frame, ViewModeButtonsStayHiddenAndTheirKeysDoNothing)
{
    const std::string a = write("a.nc", "N10 G0 X1\r\n");
    // A normal run comes first so that a stored layout with visible buttons exists. Restoring it
    // in the view mode frame is what could bring the buttons back.
    TMainForm* normal = activeFrame();
    normal->FormPaint();
    normal->close();
    settle();

    TMainForm* v = activeFrame({"-v", a});
    v->FormPaint();
    for (const char* b : {"ButtonNew", "ButtonOpen", "ButtonSave", "ButtonSaveAs", "ButtonCut", "ButtonCopy",
                          "ButtonPaste", "ButtonUndo", "buttonFindMark", "ButtonWindowsCascade",
                          "ButtonWindowsTileHorizontal", "ButtonWindowsTileVertical"})
        EXPECT_FALSE(v->Action(b)->isVisible()) << b;
    EXPECT_TRUE(v->Action("ButtonPrint")->isVisible());
    DocWindow* w = v->ActiveDocWindow();
    ASSERT_NE(w, nullptr);
    // With the whole text selected, a working Ctrl+X would empty the document and a working Ctrl+V
    // could replace it, so either would show up in the text check.
    w->View().SelectAll();
    // Counted here because only prompts caused by the keys matter.
    const size_t shown = prompts.shown().size();
    // The keys of New, Open, Cut, Paste, Undo and Save. New would add a window, Open would show a
    // dialog, and the others would show in the text, the modified flag or a prompt.
    for (Qt::Key k : {Qt::Key_N, Qt::Key_O, Qt::Key_X, Qt::Key_V, Qt::Key_Z, Qt::Key_S}) {
        QTest::keyClick(&w->View(), k, Qt::ControlModifier);
        settle();
    }
    EXPECT_EQ(v->DocWindows().size(), 1u);
    EXPECT_EQ(prompts.shown().size(), shown);
    EXPECT_EQ(w->Document().Text(), "N10 G0 X1\r\n");
    EXPECT_FALSE(w->Document().Modified());
    v->close();
    settle();

    TMainForm* again = activeFrame();
    again->FormPaint();
    // The buttons hidden by view mode must not be stored as if the user had hidden them, or the
    // next normal start would lack them.
    EXPECT_TRUE(again->Action("ButtonNew")->isVisible());
    EXPECT_TRUE(again->Action("ButtonCut")->isVisible());
}

// Hints written "short|long" show their parts: no tip or status text of a
// menu item or button shows the separator.
TEST_F(Frame, HintsShowNoSeparator)
{
    TMainForm* f = started();
    // findChildren searches the whole tree below the frame, so actions of submenus and toolbars
    // are covered too.
    for (QAction* a : f->findChildren<QAction*>()) {
        EXPECT_FALSE(a->statusTip().contains(QLatin1Char('|'))) << a->objectName().toStdString();
        EXPECT_FALSE(a->toolTip().contains(QLatin1Char('|'))) << a->objectName().toStdString();
    }
    EXPECT_EQ(f->Action("mnuEInsert")->statusTip(), "Insert comments");
}

// File > Close is not offered to a viewer or a restricted editor: neither
// Ctrl+W in the document nor the close button the maximised document puts at
// the end of the menu bar closes its one document. The frame's close does.
TEST_F(Frame, AViewerAndARestrictedEditorKeepTheirDocument)
{
    const std::string a = write("a.nc", "N10\r\n");
    for (const char* mode : {"-v", "-m"}) {
        SCOPED_TRACE(mode);
        TMainForm* f = startedFrame({mode, a});
        ASSERT_EQ(f->DocWindows().size(), 1u);
        DocWindow* w = f->DocWindows().front();
        // The document's buttons sit in the menu bar only while it is maximised, so the click
        // below depends on this state.
        ASSERT_TRUE(waitFor([&] { return w->Window()->isMaximized(); }));
        QTest::keyClick(&w->View(), Qt::Key_W, Qt::ControlModifier);
        settle();
        ASSERT_EQ(f->DocWindows().size(), 1u) << "closed by Ctrl+W";
        QWidget* controls = nullptr;
        // The corner widget can appear later than the maximised state, and the click position is
        // worked out from its width, so wait until it is visible and has one.
        ASSERT_TRUE(waitFor([&] {
            controls = f->menuBar()->cornerWidget(Qt::TopRightCorner);
            return controls && controls->isVisible() && controls->width() > 0;
        }));
        // The close button is the last of the document's buttons.
        QTest::mouseClick(controls, Qt::LeftButton, {}, QPoint(controls->width() - 6, controls->height() / 2));
        settle();
        ASSERT_EQ(f->DocWindows().size(), 1u) << "closed by the menu bar's close button";
        EXPECT_EQ(opened(*f), std::vector<std::string>{a});
        // The block applies to the document alone: closing the frame still closes the window with
        // it.
        f->close();
        settle();
        EXPECT_TRUE(f->DocWindows().empty());
    }
}

// A file whose name is not UTF-8 (as files copied from older machines are)
// opens from the command line, File > Open and the recent files, shows its
// name readable, and is saved under its own name, byte for byte.
TEST_F(Frame, AFileNameThatIsNotUtf8OpensReadsAndSavesUnderItsOwnName)
{
    const std::string p = dir.path().toStdString() + "/lat\xe4.nc"; // as bytes: a QString would lose the name
    // The temporary stream is closed at the end of the statement, so the contents are on disk
    // before the frame starts.
    std::ofstream(p, std::ios::binary) << "N10 G0 X0\r\n";
    // The same letter in UTF-8: the single byte e4 of the name on disk becomes the two bytes c3 a4
    // in what is displayed.
    const std::string readable = "lat\xc3\xa4.nc";
    TMainForm* f = startedFrame({p});
    ASSERT_EQ(opened(*f), std::vector<std::string>{p});
    EXPECT_EQ(f->ActiveDocWindow()->Caption(), readable);
    EXPECT_TRUE(waitFor([&] { return f->windowTitle().toStdString() == "tessik - [" + readable + "]"; }))
        << f->windowTitle().toStdString();
    type(*f->ActiveDocWindow(), "N5 ");
    f->Action("mnuFSave")->trigger();
    EXPECT_EQ(bytesOf(p), "N5 N10 G0 X0\r\n");
    // One entry in the folder means that the save went to the original file and made no second one
    // under the converted name. The default-constructed iterator marks the end.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path().toStdString()),
                            std::filesystem::directory_iterator()),
              1);
    // The list keeps the name as its original bytes; only the menu text is converted. Storing the
    // readable form would name a file that does not exist.
    EXPECT_EQ(f->mruList(), std::vector<std::string>{p});
    ASSERT_FALSE(f->mnuFmru->actions().isEmpty());
    EXPECT_EQ(f->mnuFmru->actions().front()->text().toStdString(), "&1 " + dir.path().toStdString() + "/" + readable);
    // The window is closed first, as opening a file that is still open would give a read-only
    // window instead of testing the name.
    f->ActiveDocWindow()->Window()->close();
    settle();
    ASSERT_TRUE(f->DocWindows().empty());
    f->mnuFmru->actions().front()->trigger();
    ASSERT_EQ(opened(*f), std::vector<std::string>{p});
    EXPECT_EQ(f->ActiveDocWindow()->Caption(), readable);
    f->ActiveDocWindow()->Window()->close();
    settle();

    prompts.pickFiles({p});
    f->Action("mnuFOpen")->trigger();
    ASSERT_EQ(opened(*f), std::vector<std::string>{p});
    // The text saved earlier is read back, so the dialog's route reached the same file.
    EXPECT_EQ(f->ActiveDocWindow()->Document().Text(), "N5 N10 G0 X0\r\n");
}

TEST_F(Frame, RestrictedModeHidesTheFileCommands)
{
    std::string a = write("a.nc", "A\r\n");
    TMainForm* f = started({"-m", a});
    EXPECT_TRUE(f->restrictedMode);
    EXPECT_FALSE(f->Action("mnuFOpen")->isVisible());
    EXPECT_FALSE(f->Action("ButtonSaveAs")->isVisible());
    // Saving the one document under its own name stays possible; only commands that lead to other
    // files are hidden.
    EXPECT_TRUE(f->Action("mnuFSave")->isVisible());
    // Also after a stored toolbar layout is restored.
    platform::Registry reg;
    reg.CreateKey("\\Software\\tessik10\\BarsEx1");
    reg.WriteString("\\Software\\tessik10\\BarsEx1", "1POS", "2,0,0,1,1");
    // One bit can hide one button at the most, so New and Open both being hidden afterwards cannot
    // come from this mask: the mode has to be applied again after the restore.
    reg.WriteDword("\\Software\\tessik10\\BarsEx1", "1HIDE", 1u << 3);
    f->FormPaint();
    EXPECT_FALSE(f->Action("ButtonNew")->isVisible());
    EXPECT_FALSE(f->Action("ButtonOpen")->isVisible());
    EXPECT_TRUE(f->Action("ButtonSave")->isVisible());
}
