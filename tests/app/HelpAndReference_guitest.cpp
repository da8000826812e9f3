// Help > Help (F1), F1 in a tool window, the help handler's routing, the About
// box's link, and Help > CNC Reference on the user's reference file. The
// desktop's program is stood in for.
#include "FrameFixture.h"
#include "app/HelpFiles.h"
#include "app/frmAbout.h"
#include "app/qt/frmCNCRef.h"
#include "app/qt/frmSearchInFiles.h"
#include "editor/frmFindRep.h"
#include "platform/Registry.h"
#include "platform/qt/DesktopOpen.h"
#include "settings/RegData.h"
#include "syntaxedit/EditView.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QScreen>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

#include <filesystem>

namespace {

// Drives the help windows through menu items, keys and mouse clicks, then compares what the
// program asked the desktop to open with what each case expects. A recorder takes the place of the
// desktop opener: it notes each path or link in a list and answers with a flag the test can turn
// off, so both a working and a missing desktop program can be played. Cases clear the list between
// steps when they compare it whole. Reference cases write an RTF file first, since the window is
// then opened on that path.
class HelpAndReference : public FrameFixture {
protected:
    void SetUp() override
    {
        FrameFixture::SetUp();
        // The recorder captures this fixture, so TearDown has to put the previous opener back
        // before the fixture object goes.
        previous = platform::setDesktopOpener([this](const std::string& p) {
            opened.push_back(p);
            return openerWorks;
        });
        f = frame();
    }
    void TearDown() override
    {
        // Both windows are reached through globals that stay null in cases that never open them;
        // delete on null does nothing.
        delete CNCRef;
        delete searchInFiles1;
        platform::setDesktopOpener(previous);
        FrameFixture::TearDown();
    }
    std::string reference() const { return TCNCRef::ReferenceFilePath(); }
    void putReference(const std::string& rtf)
    {
        // An ofstream creates no folders, so the parent path has to exist before the write.
        std::filesystem::create_directories(std::filesystem::path(reference()).parent_path());
        // The temporary stream closes at the end of the statement, so the bytes are in the file
        // before a window reads it.
        std::ofstream(reference(), std::ios::binary) << rtf;
    }
    TCNCRef* openReference()
    {
        f->Action("mnuHelpReference")->trigger();
        // EXPECT, as ASSERT needs a function that returns void; after a failure the caller still
        // receives the null pointer.
        EXPECT_NE(CNCRef, nullptr);
        QCoreApplication::processEvents();
        return CNCRef;
    }
    platform::DesktopOpener previous;
    // In call order, including attempts that the recorder answers with false.
    std::vector<std::string> opened;
    bool openerWorks = true;
    TMainForm* f = nullptr;
};

TEST_F(HelpAndReference, HelpRoutesContextsToPagesAndFiles)
{
    f->helpFile = write("main.html", "<html></html>");
    const std::string page75 = write("main-75.html", "x");
    const std::string dnc = write("maind.html", "x");
    const std::string page1003 = write("maind-1003.html", "x");
    // Context 75 has a page of its own and gets it; 10 has none and falls back to the main file.
    // 1001 and 1003 go to the names with a "d" after "main", where 1003 again finds its own page
    // and 1001 the plain file.
    struct Case {
        int command, context;
        std::string opens; // "" nothing
    } cases[] = {{1, 75, page75},   {1, 10, f->helpFile}, {8, 20, f->helpFile}, {5, 500, ""},
                 {5, 1001, dnc},    {1, 1003, page1003}};
    for (const Case& c : cases) {
        opened.clear();
        // The answer is true even for context 500, which opens nothing, so the result alone does
        // not tell whether a page came up.
        EXPECT_TRUE(f->AppHelp(c.command, c.context)) << c.context;
        // An empty string has to become an empty list here; a list holding one empty string would
        // not equal it.
        EXPECT_EQ(opened, c.opens.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.opens})
            << c.command << " " << c.context;
    }

    // Help > Help and F1 on the frame ask for context 10; F1 in Search for Files for 75.
    opened.clear();
    f->Action("mnuHHelp")->trigger();
    EXPECT_EQ(opened, std::vector<std::string>{f->helpFile});
    f->Action("mnuFSearchInFiles")->trigger();
    ASSERT_NE(searchInFiles1, nullptr);
    opened.clear();
    QTest::keyClick(searchInFiles1->txtFileMask, Qt::Key_F1);
    EXPECT_EQ(opened, std::vector<std::string>{page75});

    // A missing help file is reported, nothing is opened.
    f->helpFile = path("none.html");
    opened.clear();
    EXPECT_TRUE(f->AppHelp(1, 10));
    EXPECT_TRUE(opened.empty());
    EXPECT_NE(prompts.last().text.find("none.html"), std::string::npos);
}

TEST_F(HelpAndReference, F1OnTheFrameIsHelpHelp)
{
    f->FormShow();
    f->show();
    QApplication::setActiveWindow(f);
    f->helpFile = write("main.html", "x");
    ASSERT_NE(f->ActiveDocWindow(), nullptr);
    QTest::keyClick(&f->ActiveDocWindow()->View(), Qt::Key_F1);
    EXPECT_EQ(opened, std::vector<std::string>{f->helpFile});
}

// F1 in a modeless tool window opens that window's page, although the frame
// behind it has Help > Help on F1: the key goes through the application's
// shortcut dispatch as a typed key does.
TEST_F(HelpAndReference, F1InAToolWindowOpensItsOwnPage)
{
    f->FormShow();
    f->show();
    // Qt matches shortcuts against the active window, so the frame has to be shown and active
    // before the key is sent.
    QApplication::setActiveWindow(f);
    f->helpFile = write("main.html", "x");
    struct Case {
        const char* item;
        // A function and not a pointer, because the globals are set only when the menu item is
        // triggered, after this table is built.
        std::function<QWidget*()> window;
        int context;
    } cases[] = {
        {"mnuFSearchInFiles", [] { return static_cast<QWidget*>(searchInFiles1); }, 75},
        {"mnuSFind", [] { return static_cast<QWidget*>(findReplace); }, 40},
        {"mnuHelpReference", [] { return static_cast<QWidget*>(CNCRef); }, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        // The page must exist before F1 is pressed: without it the help falls back to the main
        // file, and the windows could not be told apart.
        const std::string page = write("main-" + std::to_string(c.context) + ".html", "x");
        f->Action(c.item)->trigger();
        QWidget* w = c.window();
        ASSERT_NE(w, nullptr);
        QApplication::setActiveWindow(w);
        ASSERT_TRUE(waitFor([w] { return QApplication::activeWindow() == w; }));
        // A window without a focused child takes the key itself.
        QWidget* field = w->focusWidget() ? w->focusWidget() : w;
        opened.clear();
        QTest::keyClick(field, Qt::Key_F1);
        EXPECT_EQ(opened, std::vector<std::string>{page});
        w->close();
    }
    // The frame's own F1 is still Help > Help.
    QApplication::setActiveWindow(f);
    opened.clear();
    QTest::keyClick(&f->ActiveDocWindow()->View(), Qt::Key_F1);
    EXPECT_EQ(opened, std::vector<std::string>{f->helpFile});
}

TEST_F(HelpAndReference, ViewModeUsesTheVNames)
{
    TMainForm* v = frame({"-v"});
    v->FormShow();
    EXPECT_EQ(v->helpFile.substr(v->helpFile.size() - 6), "v.html");
    // The DNC name is one character longer, so the same offset yields seven characters: for
    // "tessik10_5v.html" it is 16 - 6 = 10, which gives "v.html" there and "vd.html" in
    // "tessik10_5vd.html".
    EXPECT_EQ(DncHelpFile(v->helpFile).substr(v->helpFile.size() - 6), "vd.html");
    // The shipped help has its view-mode copies beside the program.
    EXPECT_TRUE(std::filesystem::exists(TESSIK_BIN_DIR "/tessik10_5v-75.html"));
    EXPECT_TRUE(std::filesystem::exists(TESSIK_BIN_DIR "/tessik10_5vd.html"));
}

TEST_F(HelpAndReference, AboutClosesOnAClickAndOpensItsLink)
{
    TAbout about(f, "https://example.org/tessik", f->msgCaption);
    // The label shows only the host, while the click passes on the whole link.
    EXPECT_EQ(about.lblWebLink->text(), "example.org");
    about.show();
    QTest::mouseClick(about.lblWebLink, Qt::LeftButton);
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/tessik"});
    EXPECT_TRUE(about.isVisible());
    EXPECT_TRUE(prompts.shown().empty());
    // Without a program for it the click says so.
    openerWorks = false;
    QTest::mouseClick(about.lblWebLink, Qt::LeftButton);
    EXPECT_EQ(about.lblWebLink->cursor().shape(), Qt::ArrowCursor);
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.last().caption, f->msgCaption);
    EXPECT_EQ(prompts.last().text, "No program is set up to show the help:\nhttps://example.org/tessik");
    EXPECT_EQ(prompts.last().icon, platform::Icon::Warning);
    QTest::mouseClick(about.findChild<QLabel*>("lblProduct"), Qt::LeftButton);
    EXPECT_FALSE(about.isVisible());

    // Through the menu: the link goes to the program's own help.
    f->helpFile = "/x/tessik10_5.html";
    QString link;
    // Queued before the trigger, which does not return until the modal box closes; the timer fires
    // inside the box's own event loop.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<TAbout*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        link = box->lblWebLink->text();
        box->reject();
    });
    f->Action("mnuHAbout")->trigger();
    EXPECT_EQ(link, "Tessik help");

    // The box has a button that closes it.
    bool closedByButton = false;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<TAbout*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        ASSERT_NE(box->cmdClose, nullptr);
        EXPECT_TRUE(box->cmdClose->isVisible());
        QTest::mouseClick(box->cmdClose, Qt::LeftButton);
        closedByButton = !box->isVisible();
    });
    f->Action("mnuHAbout")->trigger();
    EXPECT_TRUE(closedByButton);
}

TEST_F(HelpAndReference, ReferenceTermsSearchReloadAndHistory)
{
    // The terms are G00, g00, an empty one and G01. The list drops g00 as a repeat regardless of
    // case and skips the empty one, whose "T:" stays in the text; the lines starting with "//"
    // disappear from it.
    putReference("{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0 {\\b T:G00}\\par Rapid move\\par T:g00\\par T:\\par"
                 "// note one\\par // note two\\par Linear move G01\\par T:G01\\par Rapid again\\par}");
    TCNCRef* r = openReference();
    EXPECT_EQ(r->Entries(), (std::vector<std::string>{"G00", "G01"}));
    EXPECT_EQ(r->richeditRef->toPlainText(), "G00\nRapid move\ng00\nT:\nLinear move G01\nG01\nRapid again");
    EXPECT_EQ(r->mruEditSearchArg->currentText(), "G00");

    // Entering a text searches from the top; search again goes on and wraps.
    r->mruEditSearchArg->lineEdit()->selectAll();
    // Typed over the selected "G00"; the search ignores case, so "rapid" finds "Rapid move".
    QTest::keyClicks(r->mruEditSearchArg->lineEdit(), "rapid");
    QTest::keyClick(r->mruEditSearchArg->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(r->richeditRef->textCursor().block().text(), "Rapid move");
    EXPECT_FALSE(r->richeditRef->textCursor().hasSelection());
    EXPECT_EQ(r->Entries().front(), "rapid");
    QTest::mouseClick(r->cmdSearchAgain, Qt::LeftButton);
    EXPECT_EQ(r->richeditRef->textCursor().block().text(), "Rapid again");
    QTest::mouseClick(r->cmdSearchAgain, Qt::LeftButton);
    EXPECT_EQ(r->richeditRef->textCursor().block().text(), "Rapid move");

    // Edit opens the file with the desktop's program, or says there is none.
    QTest::mouseClick(r->cmdEdit, Qt::LeftButton);
    EXPECT_EQ(opened, std::vector<std::string>{reference()});
    openerWorks = false;
    const size_t before = prompts.shown().size();
    QTest::mouseClick(r->cmdEdit, Qt::LeftButton);
    EXPECT_EQ(prompts.shown().size(), before + 1);

    // Close keeps the history and the place; the next window starts from them.
    r->move(120, 80);
    QTest::keyClick(r->richeditRef, Qt::Key_Escape);
    // The closed window is deleted through a deferred event, which is delivered here explicitly so
    // that the global is null before the next check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(CNCRef, nullptr);
    platform::Registry& reg = f->regData->GetRegistry();
    const std::string key = f->regData->GetKeyPath() + "\\CNCRef";
    // Newest first, joined by commas; on reopening, the file's terms already in the history are
    // not added a second time.
    EXPECT_EQ(reg.ReadString(key, "MRU").value_or(""), "rapid,G00,G01");
    EXPECT_EQ(reg.ReadDword(key, "L").value_or(0), 120);
    r = openReference();
    EXPECT_EQ(r->Entries(), (std::vector<std::string>{"rapid", "G00", "G01"}));

    // Reload keeps only the file's terms.
    QTest::mouseClick(r->cmdRefresh, Qt::LeftButton);
    EXPECT_EQ(r->Entries(), (std::vector<std::string>{"G00", "G01"}));
}

// The reference window opens wholly on the screen: at its designed place, and
// at a stored place from which it would reach below the screen's edge.
TEST_F(HelpAndReference, ReferenceOpensWhollyOnTheScreen)
{
    putReference("{\\rtf1 T:G00\\par Rapid move\\par}");
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const std::string key = f->regData->GetKeyPath() + "\\CNCRef";
    // The odd x value marks the round that writes no place. It has to come first, because closing
    // the window stores its place and the next round would then start from that.
    for (const QPoint stored : {QPoint(-12345678, 0), QPoint(100, screen.height() / 2)}) {
        if (stored.x() != -12345678) {
            f->regData->GetRegistry().WriteDword(key, "L", stored.x());
            f->regData->GetRegistry().WriteDword(key, "T", stored.y());
        }
        TCNCRef* r = openReference();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(r));
        // The frame geometry includes the title bar and borders, so it is read only after the
        // window is exposed.
        const QRect at = r->frameGeometry();
        EXPECT_TRUE(screen.contains(at)) << "stored " << stored.x() << "," << stored.y() << ": " << at.x() << ","
                                         << at.y() << " " << at.width() << "x" << at.height();
        EXPECT_TRUE(r->cmdClose->isVisible());
        r->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(HelpAndReference, HistoryKeepsAtMost25AndAMissingFileSaysSo)
{
    // No reference file has been written yet, so the window shows its message and locks the search
    // box.
    TCNCRef* r = openReference();
    EXPECT_EQ(r->richeditRef->toPlainText(), "Reference file not found");
    EXPECT_FALSE(r->mruEditSearchArg->isEnabled());
    r->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    std::string rtf = "{\\rtf1 ";
    // Thirty different terms, M0 to M29, so five must be left out.
    for (int i = 0; i < 30; ++i)
        rtf += "T:M" + std::to_string(i) + "\\par ";
    putReference(rtf + "}");
    r = openReference();
    EXPECT_EQ(r->Entries().size(), 25u);
}

// The reference file shipped beside the program, as the user's copy.
TEST_F(HelpAndReference, ShippedReferenceFileShowsItsTerms)
{
    std::ifstream in(TESSIK_BIN_DIR "/tessik Dist Reference File.rtf", std::ios::binary);
    ASSERT_TRUE(in.good());
    std::stringstream ss;
    ss << in.rdbuf();
    putReference(ss.str());
    TCNCRef* r = openReference();
    const auto terms = r->Entries();
    // With the limit of 25, the list holds 20 to 25 terms.
    EXPECT_GE(terms.size(), 20u);
    EXPECT_EQ(terms.front(), "G00");
    EXPECT_FALSE(r->richeditRef->toPlainText().contains("//"));
    // A "T:" without a term would stay in the text, so this also requires that each mark in the
    // shipped file has one.
    EXPECT_FALSE(r->richeditRef->toPlainText().contains("T:"));
}

} // namespace
