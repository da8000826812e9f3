// The frame keeps users' bytes: files come back as they were, saves go only
// where they may, locks and outside changes are watched. Each case goes
// through the key, menu item or timer a user meets.
#include "FrameFixture.h"

#include "app/ChildDocWindow.h"
#include "app/FileLocker.h"
#include "app/qt/frmSelPrinter.h"
#include "editor/ComparePanel.h"
#include "editor/frmChild.h"
#include "platform/AtomicFile.h"
#include "platform/FileTextReader.h"
#include "platform/IniFile.h"
#include "platform/LangText.h"
#include "platform/qt/QtText.h"
#include "settings/RegData.h"
#include "syntaxedit/EditView.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QComboBox>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>
#include <thread>

namespace {

class FrameSound : public FrameFixture {
protected:
    static TMDIChild& Child(DocWindow& w) { return dynamic_cast<ChildDocWindow&>(w).Child(); }
    // File > Open through the menu item, the dialog answered with the file.
    DocWindow* openThroughMenu(TMainForm& f, const std::string& path)
    {
        prompts.pickFiles({path});
        f.Action("mnuFOpen")->trigger();
        return f.ActiveDocWindow();
    }
    static void key(QWidget* w, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QTest::keyClick(w, k, m);
        QCoreApplication::processEvents();
    }
    static void ctrlS(TMainForm& f)
    {
        DocWindow* w = f.ActiveDocWindow();
        key(w ? static_cast<QWidget*>(&w->View()) : &f, Qt::Key_S, Qt::ControlModifier);
    }
    size_t messages() const
    {
        size_t n = 0;
        for (const auto& s : prompts.shown())
            n += s.kind == platform::ShownPrompt::Kind::Message;
        return n;
    }
};

struct RoundTrip {
    const char* name;
    std::string bytes;
    std::string saved; // "" when the bytes come back unchanged
};

// Open, type a character, take it back, Ctrl+S, close: the file is the same,
// but for line ends that become CR LF.
TEST_F(FrameSound, OpenTypeBackspaceSaveCloseKeepsEveryByte)
{
    std::string longLine;
    while (longLine.size() < 100000)
        longLine += "G1 X1.25 Y-3.5 ";
    longLine.resize(100000);
    std::string all8bit;
    for (int c = 0x80; c < 0x100; ++c)
        all8bit += static_cast<char>(c);
    const RoundTrip cases[] = {
        {"crlf", "N10 G0 X1\r\nN20 G1 X2\r\n", ""},
        {"noFinalLineEnd", "N10 G0 X1\r\nM30", ""},
        {"nuls", std::string("\0\0N10 G1\r\n\0", 11), ""},
        {"nulsAndSubstitute", std::string("\0N10 \xAC X1\r\n\xAC\0\r\n", 15), ""},
        {"eightBit", all8bit + "\r\n" + all8bit, ""},
        {"tabs", "N10\tG1\tX1\r\n\t\r\n", ""},
        {"longLine", longLine + "\r\n" + longLine, ""},
        {"empty", "", ""},
        {"onlyLineEnds", "\r\n\r\n\r\n", ""},
        {"lf", "N10\nN20\n", ""},
        {"cr", "N10\rN20\r", ""},
        {"mixed", "N10 G0 X1\nN20 G1 X2\rN30 G1 X3\n", ""},
        {"lfCrCr", "A\n\r\rB", ""},
    };
    TMainForm* f = activeFrame();
    f->regData->SetWarnInfo(0);
    for (const RoundTrip& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string p = write(std::string(c.name) + ".nc", c.bytes);
        DocWindow* w = openThroughMenu(*f, p);
        ASSERT_NE(w, nullptr);
        ASSERT_EQ(w->FileName(), p);
        w->View().SetCaret(0, 0);
        key(&w->View(), Qt::Key_Q);
        key(&w->View(), Qt::Key_Backspace);
        ASSERT_TRUE(w->Document().Modified());
        ctrlS(*f);
        EXPECT_FALSE(w->Document().Modified());
        const std::string expected = c.saved.empty() ? c.bytes : c.saved;
        EXPECT_EQ(bytesOf(p), expected);
        f->Action("mnuFClose")->trigger();
        settle();
        EXPECT_EQ(bytesOf(p), expected);
    }
}

// NUL bytes beside the substitute character stay NUL bytes, drawn as it.
TEST_F(FrameSound, NulBytesBesideTheSubstituteStayApartAndShowAsIt)
{
    const std::string bytes("\0A\xAC", 3);
    const std::string p = write("both.nc", bytes);
    TMainForm* f = activeFrame();
    f->regData->SetWarnInfo(0);
    DocWindow* w = openThroughMenu(*f, p);
    EXPECT_EQ(w->Document().Text(), bytes);
    EXPECT_EQ(w->View().NulRepresentation(), "\xAC");
    EXPECT_EQ(messages(), 0u) << prompts.last().text;
    w->View().SetCaret(0, 3);
    key(&w->View(), Qt::Key_B);
    ctrlS(*f);
    EXPECT_EQ(bytesOf(p), std::string("\0A\xAC" "B", 4));
}

// Ctrl+S obeys File > Save: a compare view (filler lines) and a window that
// is read-only save nothing, and the save itself refuses them too.
TEST_F(FrameSound, CtrlSNeverWritesACompareViewOrAReadOnlyWindow)
{
    const char* first = "G0 X0 Y0\r\nG1 X10 Y20\r\nG1 X30\r\nM30\r\n";
    const char* second = "G0 X0 Y0\r\nG1 X5\r\nG1 X10 Y25\r\nG1 X30\r\nM30\r\n";
    const std::string a = write("a.nc", first), b = write("b.nc", second);
    TMainForm* f = activeFrame({"-ec", a, b});
    TMDIChild& c = Child(*f->DocWindows().front());
    ASSERT_EQ(c.viewMode, 1);
    c.panCControls->cmdCompare->click();
    ASSERT_NE(c.text1Doc->Text(), first); // filler lines are in
    c.text1Doc->SetModified(true);
    ctrlS(*f);
    EXPECT_EQ(bytesOf(a), first);
    EXPECT_FALSE(f->Action("mnuFSave")->isEnabled());
    EXPECT_FALSE(f->SaveDocument(*f->DocWindows().front(), a, true));
    EXPECT_EQ(bytesOf(a), first);
    EXPECT_TRUE(c.text1Doc->Modified());

    TMainForm* g = activeFrame();
    const std::string r = write("r.nc", "N10 G1 X1\r\n");
    prompts.pickFiles({r});
    g->Action("mnuFOpen")->trigger();
    DocWindow* w = g->ActiveDocWindow();
    w->SetReadOnly(true);
    w->Document().SetReadOnly(false);
    w->Document().SetText("CHANGED");
    ctrlS(*g);
    EXPECT_EQ(bytesOf(r), "N10 G1 X1\r\n");
    EXPECT_FALSE(g->Action("mnuFSave")->isEnabled());
    EXPECT_FALSE(g->Action("ButtonSave")->isEnabled());
}

// The lock timer renews this program's editing lock, so another user's
// editor keeps away from the file however long it stays open.
TEST_F(FrameSound, TheLockTimerRenewsTheLockSoAnotherEditorIsRefused)
{
    const std::string p = write("locked.nc", "N10\r\n");
    TMainForm* f = activeFrame();
    f->regData->SetFileLockSw(true);
    f->filelocktimer->setInterval(20);
    openThroughMenu(*f, p);
    ASSERT_TRUE(f->filelocktimer->isActive());
    const std::string lockPath = LockFileName(p);
    std::string raw;
    ASSERT_TRUE(platform::AtomicFile::Read(lockPath, raw));
    FileLockRecord rec;
    ASSERT_TRUE(DecodeFileLock(raw.data(), raw.size(), rec));
    // As if the file had been open for ten minutes since the last renewal.
    FileLockRecord old = rec;
    old.stamp -= 600.0 / 86400.0;
    auto bytes = EncodeFileLock(old);
    ASSERT_TRUE(platform::AtomicFile::Write(lockPath, std::string(bytes.data(), bytes.size())));
    ASSERT_TRUE(waitFor([&] {
        std::string now;
        FileLockRecord r2;
        return platform::AtomicFile::Read(lockPath, now) && DecodeFileLock(now.data(), now.size(), r2) &&
               r2.stamp > old.stamp + 300.0 / 86400.0;
    }));
    FileLocker other({"other-pc", "other-user", true}, LocalNowInDays);
    EXPECT_EQ(other.Acquire(p).state, FileLocker::State::Others);
}

// The outside-change watch runs on its timer: a file appended by another
// program is offered for reloading before a save could overwrite it.
TEST_F(FrameSound, TheOutsideChangeWatchAsksToReloadOnItsTimer)
{
    const std::string p = write("watched.nc", "N10\r\n");
    TMainForm* f = activeFrame();
    f->regData->SetFileChangeSw(true);
    DocWindow* w = openThroughMenu(*f, p);
    f->FileChangedOutsideEditorTimer->setInterval(20);
    f->FileChangedOutsideEditorTimer->start();
    const auto loaded = std::filesystem::last_write_time(p);
    {
        std::FILE* out = std::fopen(p.c_str(), "ab");
        std::fputs("N20\r\n", out);
        std::fclose(out);
    }
    std::filesystem::last_write_time(p, loaded + std::chrono::seconds(2)); // a later time stamp, set

    prompts.answer(platform::Answer::Yes);
    ASSERT_TRUE(waitFor([&] { return messages() > 0; }));
    EXPECT_NE(prompts.last().text.find("File has been changed elsewhere. Reload it?"), std::string::npos)
        << prompts.last().text;
    EXPECT_EQ(w->Document().Text(), "N10\r\nN20\r\n");
}

// A change that arrives while a compare runs is asked once the run is over;
// No to the question keeps the compare view.
TEST_F(FrameSound, AnOutsideChangeDuringACompareIsAskedLaterAndNoKeepsTheCompare)
{
    const std::string a = write("a.nc", "G0 X0\r\nM30\r\n"), b = write("b.nc", "G0 X1\r\nM30\r\n");
    TMainForm* f = activeFrame({"-ec", a, b});
    f->regData->SetFileChangeSw(true);
    TMDIChild& c = Child(*f->DocWindows().front());
    c.lastWriteTime = FileWriteTimeOf(a);
    const auto loaded = std::filesystem::last_write_time(a);
    write("a.nc", "G0 X0\r\nG1 X5\r\nM30\r\n");
    std::filesystem::last_write_time(a, loaded + std::chrono::seconds(2)); // a later time stamp, set
    c.compareState = 2; // a run is going on
    int looks = 0;
    QObject::connect(f->FileChangedOutsideEditorTimer, &QTimer::timeout, [&] { ++looks; });
    f->FileChangedOutsideEditorTimer->setInterval(10);
    f->FileChangedOutsideEditorTimer->start();
    ASSERT_TRUE(waitFor([&] { return looks >= 5; })) << "the watch looked a few times during the run";
    EXPECT_EQ(messages(), 0u);
    c.compareState = 0;
    prompts.answer(platform::Answer::No);
    ASSERT_TRUE(waitFor([&] { return messages() > 0; }));
    EXPECT_EQ(c.viewMode, 1);
}

// Save As to another extension takes that extension's option set (here the
// macro options), as opening the file under its new name would.
TEST_F(FrameSound, SaveAsToAnotherExtensionAppliesItsOptionSet)
{
    TMainForm* f = activeFrame();
    RegData& reg = *f->regData;
    reg.Ebo().SetOn(true);
    reg.Ebo().SetActiveList({"nc", "apt"});
    reg.Ebo().Ini().WriteInteger("nc", "MacroOpts", 0);
    reg.Ebo().Ini().WriteInteger("apt", "MacroOpts", 2);
    const std::string p = write("part.nc", "N10 G1 X1\r\n");
    DocWindow* w = openThroughMenu(*f, p);
    ASSERT_EQ(Child(*w).macroOpts, 0);
    const std::string q = path("part.apt");
    prompts.pickFiles({q});
    f->Action("mnuFSaveAs")->trigger();
    ASSERT_EQ(w->FileName(), q);
    EXPECT_EQ(Child(*w).macroOpts, 2);
}
// Edit > File Name puts the name in as Windows-1252; a character that code
// page lacks is reported and nothing goes in.
TEST_F(FrameSound, FileNameGoesInAsWindows1252OrIsRefused)
{
    TMainForm* f = activeFrame();
    const std::string p = write("j\xC3\xB6rg.nc", "N10\r\n");
    DocWindow* w = openThroughMenu(*f, p);
    w->View().SetCaret(0, 0);
    f->Action("mnuEFilename")->trigger();
    // As it is, though typing goes in capitals by default: an upper-cased
    // path would name a file that is not there.
    EXPECT_EQ(w->Document().Line(0), platform::toCp1252(QString::fromStdString(p)) + "N10");

    const std::string q = write("\xD0\xB6.nc", "N10\r\n");
    DocWindow* v = openThroughMenu(*f, q);
    const size_t before = messages();
    f->Action("mnuEFilename")->trigger();
    EXPECT_EQ(v->Document().Text(), "N10\r\n");
    EXPECT_EQ(messages(), before + 1);
    EXPECT_NE(prompts.last().text.find("Windows-1252"), std::string::npos);
}

// A folder or a vanished file opens no window and says why; a file that
// looks binary asks first.
TEST_F(FrameSound, UnreadableFilesOpenNoWindowAndBinaryFilesAsk)
{
    TMainForm* f = activeFrame();
    const size_t windows = f->DocWindows().size();
    openThroughMenu(*f, path(""));
    EXPECT_EQ(f->DocWindows().size(), windows);
    EXPECT_NE(prompts.last().text.find(path("")), std::string::npos);
    EXPECT_NE(prompts.last().text.find("directory"), std::string::npos);
    openThroughMenu(*f, path("gone.nc"));
    EXPECT_EQ(f->DocWindows().size(), windows);
    EXPECT_NE(prompts.last().text.find("gone.nc"), std::string::npos);

    std::string binary;
    for (int i = 0; i < 2000; ++i)
        binary += static_cast<char>(i % 32 == 10 ? 'A' : i % 31 + 1);
    const std::string b = write("prog.bin", binary);
    prompts.pickFiles({b}).answer(platform::Answer::No);
    f->Action("mnuFOpen")->trigger();
    EXPECT_EQ(f->DocWindows().size(), windows);
    EXPECT_NE(prompts.last().text.find("Open it as text anyway?"), std::string::npos);
    prompts.pickFiles({b}).answer(platform::Answer::Yes);
    f->Action("mnuFOpen")->trigger();
    EXPECT_EQ(f->ActiveDocWindow()->FileName(), b);
}

// Commands whose work is missing are disabled with their keys and buttons;
// File > Insert and Help > About work.
TEST_F(FrameSound, UnbuiltCommandsAreDisabledAndInsertAndAboutWork)
{
    TMainForm* f = activeFrame();
    const std::string p = write("a.nc", "N10\r\n");
    DocWindow* w = openThroughMenu(*f, p);
    emit f->findChild<QMenu*>("mnuFile")->aboutToShow();
    for (const char* n : {"mnuOTool", "mnuDNCDown", "mnuDNCUp"})
        EXPECT_FALSE(f->Action(n)->isEnabled()) << n;
    const size_t shown = prompts.shown().size();
    // Ctrl+P opens Print Options.
    bool printShown = false;
    QTimer::singleShot(0, [&] {
        if (TSelPrinter::SelPrinter) {
            printShown = true;
            TSelPrinter::SelPrinter->cmdCancel->click();
        }
    });
    key(&w->View(), Qt::Key_P, Qt::ControlModifier);
    EXPECT_TRUE(printShown);
    EXPECT_EQ(prompts.shown().size(), shown);
    w->Document().SetText("N10\r\n"); // the test's key events carry their letter too

    const std::string ins = write("ins.nc", "G1 X5\n");
    w->View().SetCaret(0, 0);
    prompts.pickFiles({ins});
    f->Action("mnuFInsert")->trigger();
    EXPECT_EQ(w->Document().Text(), "G1 X5\r\nN10\r\n");
    EXPECT_EQ(prompts.last().file.title, "Insert a File");
    w->Document().Undo();
    EXPECT_EQ(w->Document().Text(), "N10\r\n") << "Undo takes the inserted file back out";
    EXPECT_TRUE(w->Document().CanUndo()) << "and the history before it stays";

    bool closedByClick = false;
    QTimer::singleShot(0, [&] {
        QWidget* about = QApplication::activeModalWidget();
        ASSERT_NE(about, nullptr);
        EXPECT_EQ(about->windowTitle(), "About");
        QLabel* version = about->findChild<QLabel*>("lblVersion");
        ASSERT_NE(version, nullptr);
        EXPECT_EQ(version->text(), "based on Zolt tessik Release 10.5.0");
        QTest::mouseClick(version, Qt::LeftButton);
        closedByClick = !about->isVisible();
    });
    f->Action("mnuHAbout")->trigger();
    EXPECT_TRUE(closedByClick);
}

// Close Related is offered while windows opened from this one are open, and
// Open Related is not offered on a related window itself.
TEST_F(FrameSound, RelatedCommandsFollowTheRelatedWindows)
{
    TMainForm* f = activeFrame();
    // The items show when the related-file option asks for them.
    f->Action("mnuFOpenRelated")->setVisible(true);
    f->Action("mnuFCloseRelated")->setVisible(true);
    DocWindow* parent = openThroughMenu(*f, write("p.nc", "N10\r\n"));
    DocWindow* related = openThroughMenu(*f, write("p.txt", "notes\r\n"));
    Child(*related).related = true;
    Child(*related).relatedParent = &Child(*parent);
    QMenu* file = f->findChild<QMenu*>("mnuFile");
    emit file->aboutToShow();
    EXPECT_FALSE(f->Action("mnuFOpenRelated")->isEnabled());
    EXPECT_FALSE(f->Action("mnuFCloseRelated")->isEnabled());
    f->mdiArea()->setActiveSubWindow(parent->Window());
    ASSERT_EQ(f->ActiveDocWindow(), parent);
    ASSERT_TRUE(related->IsRelatedTo(*parent));
    emit file->aboutToShow();
    EXPECT_TRUE(f->Action("mnuFCloseRelated")->isEnabled());
    EXPECT_FALSE(f->Action("mnuFOpenRelated")->isEnabled());
    f->Action("mnuFCloseRelated")->trigger();
    settle();
    EXPECT_EQ(f->DocWindows().size(), 1u);
    EXPECT_EQ(f->DocWindows().front(), parent);
}

// The frame's commands follow the window that becomes active: Save by its
// read-only state at once, the tool, speed and feed buttons by its type.
TEST_F(FrameSound, CommandsFollowTheActiveWindow)
{
    TMainForm* f = activeFrame();
    const std::string ro = write("ro.nc", "N10\r\n");
    ::chmod(ro.c_str(), 0444);
    DocWindow* a = openThroughMenu(*f, ro);
    const bool root = ::geteuid() == 0;
    if (!root) {
        EXPECT_TRUE(a->IsReadOnly());
        EXPECT_FALSE(f->Action("mnuFSave")->isEnabled());
    }
    DocWindow* text = openThroughMenu(*f, write("t.txt", "plain words here\r\nand more\r\n"));
    text->SetDocType(1);
    f->mdiArea()->setActiveSubWindow(a->Window());
    f->mdiArea()->setActiveSubWindow(text->Window());
    EXPECT_FALSE(f->Action("ButtonFindTchg")->isEnabled());
    EXPECT_TRUE(f->Action("mnuFSave")->isEnabled());
    f->mdiArea()->setActiveSubWindow(a->Window());
    EXPECT_TRUE(f->Action("ButtonFindTchg")->isEnabled());
    EXPECT_EQ(f->ListFiletypes->currentIndex(), 0);
}

// Toolbar hints that have UI texts of their own come from the language file
// read at start.
TEST_F(FrameSound, ToolbarHintsComeFromTheLanguageFile)
{
    const std::string lan = platform::langFilePath();
    {
        std::ofstream out(lan, std::ios::binary);
        out << "Deutsch\r\n141,Vorschub und Drehzahl\r\n574,Dateityp\r\n695,Verschieben\r\n696,Drehen\r\n890,Spiegeln\r\n";
    }
    TMainForm* f = activeFrame();
    std::remove(lan.c_str());
    EXPECT_EQ(f->Action("ButtonFandS")->toolTip(), "Vorschub und Drehzahl");
    EXPECT_EQ(f->Action("buttonGlobalTranslate")->toolTip(), "Verschieben");
    EXPECT_EQ(f->Action("buttonGlobalRotate")->toolTip(), "Drehen");
    EXPECT_EQ(f->Action("buttonMirror")->toolTip(), "Spiegeln");
    EXPECT_EQ(f->ListFiletypes->toolTip(), "Dateityp");
    LoadLangTable("/nonexistent/tessik.lan");
}
} // namespace
