// Keys typed by the user, sent through the X server to whatever window the
// window manager gave the focus: they go into the tool window a menu item
// just opened, a column cut pastes back as a column, and a document closed
// while the macro executor runs goes with its whole window.
#include "FrameFixture.h"
#include "WindowManagerDisplay.h"

#include "analysis/qt/frmAbsIncL.h"

#include "app/ChildDocWindow.h"
#include "app/MacroBridge.h"
#include "settings/RegData.h"
#include "backplot/frmBPlot.h"
#include "app/qt/frmCNCRef.h"
#include "app/qt/frmSearchInFiles.h"
#include "calc/qt/frmCalcGeo.h"
#include "calc/qt/frmCalcg.h"
#include "calc/qt/frmCalcp.h"
#include "editor/MacroExecutorPanel.h"
#include "editor/frmChild.h"
#include "editor/frmFindRep.h"
#include "editor/frmHexS.h"
#include "editor/frmIAscii.h"
#include "platform/qt/QtPrompter.h"
#include "support/Needs.h"
#include "syntaxedit/EditView.h"
#include "textops/qt/frmCNCFormat.h"
#include "textops/qt/frmConvert.h"
#include "textops/qt/frmReseq.h"
#include "textops/qt/frmWordFormat.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QImage>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <cstdlib>
#include <functional>

namespace {

// Keys through the X server (xdotool), as a keyboard gives them.
void Keys(const std::string& keys)
{
    ASSERT_EQ(std::system(("xdotool key --delay 30 " + keys).c_str()), 0) << keys;
}
void Type(const std::string& text)
{
    ASSERT_EQ(std::system(("xdotool type --delay 30 '" + text + "'").c_str()), 0) << text;
}

class EditorKeys : public FrameFixture {
protected:
    void SetUp() override
    {
        FrameFixture::SetUp();
        ASSERT_TRUE(WindowManagerReady()) << "needs Xvfb and openbox";
        ASSERT_TRUE(testneeds::Program("xdotool"));
    }
    static TMDIChild* Child(TMainForm& f)
    {
        DocWindow* w = f.ActiveDocWindow();
        return w ? &dynamic_cast<ChildDocWindow&>(*w).Child() : nullptr;
    }
    // The frame is active and its document's editor has the keys.
    static bool EditorHasKeys(TMainForm& f)
    {
        TMDIChild* c = Child(f);
        return c && QApplication::activeWindow() == &f && QApplication::focusWidget() == c->text1View;
    }
};

const char* const kProgram = "%\r\nO1000\r\nN1 G90 G54\r\nN2 T1 M6\r\nN3 G0 X0. Y0.\r\nN4 G1 X10. F200.\r\n"
                             "N5 X20.\r\nN6 X2.5 F20.(EDIT1)\r\nN7 M30\r\n%\r\n";

struct ToolWindow {
    const char* name;
    const char* item;                      // the menu item that opens it
    std::function<QWidget*()> window;      // the window it opens
    const char* firstField;                // the line edit that takes the first keys, or ""
    const char* secondField;               // the next one (Tab), or ""
    const char* firstKeys = "7";           // typed first
    const char* firstShown = "7";          // the first field then (its text was selected)
};

void PrintTo(const ToolWindow& t, std::ostream* os) { *os << t.name; }

// The window `window` gives once it is the active window with the keys.
QWidget* ActiveWithKeys(const std::function<QWidget*()>& window)
{
    QWidget* w = window();
    QWidget* focus = QApplication::focusWidget();
    return w && QApplication::activeWindow() == w && focus && focus->window() == w ? w : nullptr;
}

std::string Named(const QWidget* w)
{
    return w ? w->metaObject()->className() + std::string(" ") + w->objectName().toStdString() : "none";
}

// Closes the window a check left open (a failed check returns early), so that
// the menu item that opened it modally returns.
struct CloseLeftOpen {
    QPointer<QWidget> w;
    ~CloseLeftOpen()
    {
        QWidget* open = w ? w.data() : QApplication::activeModalWidget();
        if (open && open->isVisible())
            open->close();
    }
};

class ToolWindowKeys : public EditorKeys, public ::testing::WithParamInterface<ToolWindow> {};

// A tool window opened from the menu, modeless or modal, is the active window
// with the keys on its first field, its text selected: "7", Tab, "9" fill its
// first two fields, and the program behind it stays as it was.
TEST_P(ToolWindowKeys, TypedKeysGoIntoTheToolWindow)
{
    const ToolWindow t = GetParam();
    TMainForm* f = activatedFrame({write("a.nc", kProgram)});
    TMDIChild* child = Child(*f);
    ASSERT_NE(child, nullptr);
    child->text1View->setFocus();
    child->text1View->SetCaret(7, 26); // where the user was typing
    ASSERT_TRUE(waitFor([&] { return EditorHasKeys(*f); }));

    bool seen = false;
    testwait::WhenFound<QWidget>([&] { return ActiveWithKeys(t.window); }, [&](QWidget* w) {
        seen = true;
        const CloseLeftOpen closer{w};
        ASSERT_NE(w, nullptr) << "active: " << Named(QApplication::activeWindow())
                              << ", keys: " << Named(QApplication::focusWidget());
        Type(t.firstKeys);
        if (*t.firstField) {
            auto* first = w->findChild<QLineEdit*>(QString::fromLatin1(t.firstField));
            ASSERT_NE(first, nullptr);
            EXPECT_TRUE(waitFor([&] { return first->text() == QLatin1String(t.firstShown); }))
                << first->text().toStdString() << ", keys: " << Named(QApplication::focusWidget());
        }
        Keys("Tab");
        Type("9");
        if (*t.secondField) {
            auto* second = w->findChild<QLineEdit*>(QString::fromLatin1(t.secondField));
            ASSERT_NE(second, nullptr);
            EXPECT_TRUE(waitFor([&] { return second->text().endsWith(QLatin1Char('9')); }))
                << second->text().toStdString() << ", keys: " << Named(QApplication::focusWidget());
        } else {
            runEventsFor(300); // room for the keys to land in the program
        }
    });
    f->Action(t.item)->trigger();
    ASSERT_TRUE(waitFor([&] { return seen; }));
    EXPECT_EQ(child->text1Doc->Text(), kProgram);
    EXPECT_FALSE(child->text1Doc->Modified());
    settle();
}

QWidget* TopLevel(const char* name)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String(name) && w->isVisible())
            return w;
    return nullptr;
}

INSTANTIATE_TEST_SUITE_P(
    Menus, ToolWindowKeys,
    ::testing::Values(ToolWindow{"Resequence", "mnuGReseq", [] { return static_cast<QWidget*>(Reseq); },
                                 "txtIncrement", "txtStartNum"},
                      ToolWindow{"ProgramFormatting", "mnuGCNCFormat",
                                 [] { return static_cast<QWidget*>(CNCFormat); }, "", ""},
                      ToolWindow{"ProgrammingCalculator", "mnuCProg",
                                 [] { return static_cast<QWidget*>(CalcProg); }, "txtConvMM", "txtConvIN"},
                      ToolWindow{"GeometryCalculator", "mnuCTrig", [] { return static_cast<QWidget*>(CalcGeo); },
                                 "txtAngle0", "txtSide0"},
                      ToolWindow{"BasicCalculator", "mnuCBasic",
                                 [] { return static_cast<QWidget*>(CalcGeneral); }, "", ""},
                      ToolWindow{"Find", "mnuSFind", [] { return static_cast<QWidget*>(findReplace); }, "", ""},
                      ToolWindow{"SearchForFiles", "mnuFSearchInFiles",
                                 [] { return static_cast<QWidget*>(searchInFiles1); }, "", ""},
                      ToolWindow{"CncReference", "mnuHelpReference", [] { return static_cast<QWidget*>(CNCRef); },
                                 "", ""},
                      ToolWindow{"Backplot", "mnuABPlot", [] { return static_cast<QWidget*>(TBPlot::BPlot); }, "",
                                 ""},
                      ToolWindow{"WordFormat", "mnuGFormat", [] { return static_cast<QWidget*>(WordFormat); },
                                 "txtTry", ""},
                      ToolWindow{"DeleteByColumn", "mnuEColumns", [] { return TopLevel("delcolumn"); },
                                 "txtStartCol", "txtEndCol"},
                      // The Transform page's first field takes address letters.
                      ToolWindow{"Adjust", "mnuGTransform", [] { return TopLevel("Adjust"); }, "txtAxis1", "",
                                 "x", "X"}),
    [](const ::testing::TestParamInfo<ToolWindow>& i) { return std::string(i.param.name); });

// Calcs > Plexa Processor: its first open is the active window with the keys
// on its first field (the macro list), so typed keys never reach the program;
// Escape closes it and the keys go back to the editor.
TEST_F(EditorKeys, PlexaProcessorTakesTheKeysAndEscapeClosesIt)
{
    TMainForm* f = activatedFrame({write("a.nc", kProgram)});
    auto* bridge = f->findChild<MacroBridge*>(QStringLiteral("macroBridge"));
    ASSERT_NE(bridge, nullptr);
    bridge->SetLibraryDir(TESSIK_BIN_DIR);
    f->Action("mnuCPlexa")->setVisible(true); // as when the library sits beside the program
    TMDIChild* child = Child(*f);
    ASSERT_NE(child, nullptr);
    child->text1View->setFocus();
    child->text1View->SetCaret(7, 26);
    ASSERT_TRUE(waitFor([&] { return EditorHasKeys(*f); }));

    bool seen = false;
    QString keys;
    testwait::WhenFound<QWidget>([] { return ActiveWithKeys([] { return TopLevel("macroform"); }); },
                                 [&](QWidget* w) {
                                     seen = true;
                                     const CloseLeftOpen closer{w ? w : TopLevel("macroform")};
                                     ASSERT_NE(w, nullptr) << "active: " << Named(QApplication::activeWindow());
                                     keys = QApplication::focusWidget()->objectName();
                                     Type("7");
                                     Keys("Tab");
                                     Type("9");
                                     Keys("Escape");
                                 });
    f->Action("mnuCPlexa")->trigger(); // returns when the window is closed
    ASSERT_TRUE(seen);
    EXPECT_EQ(keys.toStdString(), "comboMacroList");
    EXPECT_EQ(TopLevel("macroform"), nullptr);
    EXPECT_EQ(child->text1Doc->Text(), kProgram);
    EXPECT_TRUE(waitFor([&] { return EditorHasKeys(*f); })) << "keys: " << Named(QApplication::focusWidget());
}

struct ToolRun {
    const char* name;
    const char* item;
    std::function<QWidget*()> window;
    std::function<void(QWidget&)> run; // runs the tool on the program
    const char* close;                 // the window's Close button
    const char* changed;               // the program after the run
    const char* keptField = "";        // a field the run leaves as typed, or ""
    const char* kept = "";
};

void PrintTo(const ToolRun& t, std::ostream* os) { *os << t.name; }

QPushButton* Button(QWidget& w, const char* name)
{
    auto* b = w.findChild<QPushButton*>(QString::fromLatin1(name));
    EXPECT_NE(b, nullptr) << name;
    return b;
}

// A click through the X server in the middle of a widget.
void ClickOn(QWidget* w)
{
    ASSERT_NE(w, nullptr);
    const QPoint at = w->mapToGlobal(w->rect().center());
    ASSERT_EQ(std::system(("xdotool mousemove --sync " + std::to_string(at.x()) + " " + std::to_string(at.y()) +
                           " click 1")
                              .c_str()),
              0);
}

class ToolRunKeys : public EditorKeys, public ::testing::WithParamInterface<ToolRun> {};

// A tool window that changed the program and is closed with its Close button
// leaves the keys with the editor it worked on: Ctrl+Z takes the change back.
TEST_P(ToolRunKeys, AfterCloseCtrlZUndoesInTheEditor)
{
    const ToolRun t = GetParam();
    TMainForm* f = activatedFrame({write("a.nc", kProgram)});
    TMDIChild* child = Child(*f);
    ASSERT_NE(child, nullptr);
    child->text1View->setFocus();
    ASSERT_TRUE(waitFor([&] { return EditorHasKeys(*f); }));

    bool closed = false;
    testwait::WhenFound<QWidget>([&] { return ActiveWithKeys(t.window); }, [&](QWidget* w) {
        const CloseLeftOpen closer{w};
        ASSERT_NE(w, nullptr) << "active: " << Named(QApplication::activeWindow());
        t.run(*w);
        EXPECT_TRUE(waitFor([&] { return child->text1Doc->Text() == t.changed; })) << child->text1Doc->Text();
        if (*t.keptField) {
            auto* field = w->findChild<QLineEdit*>(QString::fromLatin1(t.keptField));
            ASSERT_NE(field, nullptr);
            EXPECT_EQ(field->text().toStdString(), t.kept);
        }
        ASSERT_TRUE(waitFor([&] { return QApplication::activeWindow() == w; }));
        QPointer<QWidget> alive(w);
        ClickOn(Button(*w, t.close));
        closed = waitFor([&] { return !alive || !alive->isVisible(); });
    });
    f->Action(t.item)->trigger();
    ASSERT_TRUE(waitFor([&] { return closed; }));
    ASSERT_TRUE(waitFor([&] { return EditorHasKeys(*f); }))
        << "active: " << Named(QApplication::activeWindow()) << ", keys: " << Named(QApplication::focusWidget());
    Keys("ctrl+z");
    EXPECT_TRUE(waitFor([&] { return child->text1Doc->Text() == kProgram; })) << child->text1Doc->Text();
}

INSTANTIATE_TEST_SUITE_P(
    Tools, ToolRunKeys,
    ::testing::Values(
        // Enter presses "Add / Change".
        ToolRun{"Resequence", "mnuGReseq", [] { return static_cast<QWidget*>(Reseq); },
                [](QWidget&) { Keys("Return"); }, "cmdClose",
                "%\r\nO1000\r\nN0010G90 G54\r\nN0020T1 M6\r\nN0030G0 X0. Y0.\r\nN0040G1 X10. F200.\r\nN0050X20.\r\n"
                "N0060X2.5 F20.(EDIT1)\r\nN0070M30\r\n%\r\n"},
        // Enter presses Start, never Clear: X moves by 0.5 and the rows stay.
        ToolRun{"Adjust", "mnuGTransform", [] { return TopLevel("Adjust"); },
                [](QWidget&) {
                    Type("x");
                    Keys("Tab Tab");
                    Type("0.5");
                    Keys("Return");
                },
                "cmdClose",
                "%\r\nO1000\r\nN1 G90 G54\r\nN2 T1 M6\r\nN3 G0 X0.5 Y0.\r\nN4 G1 X10.5 F200.\r\nN5 X20.5\r\n"
                "N6 X3.0 F20.(EDIT1)\r\nN7 M30\r\n%\r\n",
                "txtAxis1", "X"},
        ToolRun{"WordFormat", "mnuGFormat", [] { return static_cast<QWidget*>(WordFormat); },
                [](QWidget& w) {
                    ClickOn(Button(w, "butLetterX"));
                    ASSERT_TRUE(testwait::UntilEvents([&] { return Button(w, "cmdOK")->isEnabled(); }));
                    ClickOn(Button(w, "cmdOK"));
                },
                "cmdClose",
                "%\r\nO1000\r\nN1 G90 G54\r\nN2 T1 M6\r\nN3 G0 X.0000 Y0.\r\nN4 G1 X10.0000 F200.\r\n"
                "N5 X20.0000\r\nN6 X2.5000 F20.(EDIT1)\r\nN7 M30\r\n%\r\n"}),
    [](const ::testing::TestParamInfo<ToolRun>& i) { return std::string(i.param.name); });

// Help > CNC Reference: a term typed at once replaces the one shown, Enter
// finds it, and the keys stay in the search box: the next term typed
// replaces the first and Enter finds that one.
TEST_F(EditorKeys, CncReferenceSearchesOneTermAfterAnother)
{
    const QString folder = config.path() + QStringLiteral("/tessik");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QFile::copy(QStringLiteral(TESSIK_BIN_DIR "/tessik Dist Reference File.rtf"),
                            folder + QStringLiteral("/tessik Reference File.rtf")));
    TMainForm* f = activatedFrame({write("a.nc", kProgram)});
    f->Action("mnuHelpReference")->trigger();
    ASSERT_TRUE(waitFor([] { return ActiveWithKeys([] { return static_cast<QWidget*>(CNCRef); }); }));
    auto shownBlock = [] { return CNCRef->richeditRef->textCursor().block().text().toStdString(); };
    for (const char* term : {"G02", "M30"}) {
        Type(term);
        Keys("Return");
        EXPECT_TRUE(waitFor([&] { return shownBlock() == term; }))
            << term << ": at " << shownBlock() << ", keys: " << Named(QApplication::focusWidget());
    }
    CNCRef->close();
    settle();
}

// Edit > Insert ASCII Character takes the keys (arrows choose) and closes
// with Escape; Show Hex closes with Escape once it has them. Neither stays
// above the program's other windows.
TEST_F(EditorKeys, InsertAsciiAndShowHexCloseWithEscape)
{
    TMainForm* f = activatedFrame({write("a.nc", kProgram)});
    f->Action("mnuEAscii")->trigger();
    ASSERT_TRUE(waitFor([] { return ActiveWithKeys([] { return static_cast<QWidget*>(ASCIIForm); }); }))
        << "keys: " << Named(QApplication::focusWidget());
    EXPECT_FALSE(ASCIIForm->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    Keys("Down Down");
    EXPECT_TRUE(waitFor([] { return ASCIIForm->asciilist->currentRow() == 2; }));
    Keys("Escape");
    EXPECT_TRUE(waitFor([] { return !ASCIIForm; })) << "Escape leaves it open";

    f->Action("mnuEShowHex")->trigger();
    ASSERT_TRUE(waitFor([] { return HexSingle && HexSingle->isVisible(); }));
    EXPECT_FALSE(HexSingle->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    ClickOn(HexSingle);
    ASSERT_TRUE(waitFor([] { return QApplication::activeWindow() == HexSingle; }));
    Keys("Escape");
    EXPECT_TRUE(waitFor([] { return !HexSingle; })) << "Escape leaves it open";
}

// The window as the screen shows it and as it paints itself now, in one format.
QImage OnScreen(QWidget& w)
{
    return w.screen()->grabWindow(w.winId()).toImage().convertToFormat(QImage::Format_RGB32);
}
QImage Painted(QWidget& w) { return w.grab().toImage().convertToFormat(QImage::Format_RGB32); }

// Global > Conversions..., Process: the Resequence and CNC Program Formatting
// windows beside the program are off while the conversion runs; when it ends,
// with its output or stopped by Escape, the screen shows them as they are
// again (not grey), and their Close works.
TEST_F(EditorKeys, ToolWindowsComeBackAfterAConversion)
{
    std::string program;
    for (int i = 1; i <= 28; ++i)
        program += "N" + std::to_string(i * 10) + " G1 X" + std::to_string(i) + ". Y2. F100.\r\n";
    for (const bool stop : {false, true}) {
        SCOPED_TRACE(stop ? "stopped" : "finished");
        TMainForm* f = activatedFrame({write(stop ? "stop.nc" : "end.nc", program)});
        f->regData->SetWarnInhibit(1); // no disclaimer
        f->Action("mnuGReseq")->trigger();
        f->Action("mnuGCNCFormat")->trigger();
        QPointer<QWidget> reseq = Reseq, format = CNCFormat;
        ASSERT_TRUE(reseq && format);
        ASSERT_TRUE(waitFor([&] { return QApplication::activeWindow() == format; }));
        bool offWhileRunning = false, converted = false;
        testwait::WhenModal<TConvert>([&](TConvert* d) {
            const CloseLeftOpen closer{d};
            ASSERT_NE(d, nullptr);
            // Looks while the run lets events through; Escape stops it.
            QTimer look;
            look.setInterval(0);
            QObject::connect(&look, &QTimer::timeout, [&] {
                if (offWhileRunning || reseq->isEnabled() || format->isEnabled())
                    return;
                offWhileRunning = true;
                if (stop)
                    QCoreApplication::postEvent(f, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
            });
            look.start();
            ASSERT_TRUE(waitFor([&] { return QApplication::activeWindow() == d; }));
            ClickOn(d->cmdProcess);
            converted = waitFor([&] { return !d->isVisible(); });
            look.stop();
            EXPECT_EQ(d->outputWindow() == nullptr, stop);
        });
        f->Action("mnuGConvert")->trigger();
        ASSERT_TRUE(converted);
        EXPECT_TRUE(offWhileRunning);
        ASSERT_TRUE(reseq && format);
        for (QWidget* w : {reseq.data(), format.data()}) {
            SCOPED_TRACE(w->objectName().toStdString());
            EXPECT_TRUE(w->isEnabled());
            EXPECT_TRUE(waitFor([&] { return OnScreen(*w) == Painted(*w); })) << "the screen shows it grey";
            QPointer<QWidget> alive(w);
            ClickOn(w->findChild<QPushButton*>(QStringLiteral("cmdClose")));
            EXPECT_TRUE(waitFor([&] { return !alive; })) << "Close closes it";
        }
        frames.clear();
        settle();
    }
}

// Shift+Alt+arrows select a column; Ctrl+X (or Ctrl+C) and Ctrl+V at the
// end of another line put it back as a column: the lines keep their number.
TEST_F(EditorKeys, AColumnCutOrCopiedPastesAsAColumn)
{
    const std::string program = "N1 X1.\r\nN2 X2.\r\nN3 X3.\r\nN4 X4.\r\nN5 X5.\r\nN6 X6.\r\n";
    for (const char* cut : {"ctrl+x", "ctrl+c"}) {
        SCOPED_TRACE(cut);
        TMainForm* f = activatedFrame({write(std::string("c") + cut[5] + ".nc", program)});
        TMDIChild* child = Child(*f);
        ASSERT_NE(child, nullptr);
        child->text1View->setFocus();
        child->text1View->SetCaret(0, 0);
        ASSERT_TRUE(waitFor([&] { return EditorHasKeys(*f); }));
        // Shift+Alt+arrows go to the editor itself: the window manager keeps
        // them (openbox sends the window to another desktop with them).
        for (Qt::Key k : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right})
            QTest::keyClick(child->text1View, k, Qt::ShiftModifier | Qt::AltModifier);
        ASSERT_TRUE(child->text1View->SendScintilla(QsciScintillaBase::SCI_SELECTIONISRECTANGLE));
        Keys(cut);
        Keys("ctrl+Home Down End"); // the end of the second line
        Keys("ctrl+v");
        const std::string expected = std::string(cut) == "ctrl+x"
                                         ? "X1.\r\nX2.N1 \r\nX3.N2 \r\nX4.N3 \r\nN5 N4 X5.\r\nN6 X6.\r\n"
                                         : "N1 X1.\r\nN2 X2.N1 \r\nN3 X3.N2 \r\nN4 X4.N3 \r\nN5 X5.N4 \r\nN6 X6.\r\n";
        EXPECT_TRUE(waitFor([&] { return child->text1Doc->Text() == expected; })) << child->text1Doc->Text();
        EXPECT_EQ(child->text1Doc->LineCount(), 7);
        frames.clear();
        settle();
    }
}

// ">>|" runs to the end of a long loop; File > Close while it runs ends the
// run and closes the document's whole window: no grey leftover, no tab, no
// Window-menu entry, and the frame's title no longer names it.
TEST_F(EditorKeys, ClosingADocumentWhileTheExecutorRunsClosesItsWindow)
{
    const std::string program = "#1=0\r\nWHILE [#1 LT 100000000] DO1\r\n#1=#1+1\r\nEND1\r\nM30\r\n";
    TMainForm* f = activatedFrame({write("a.nc", kProgram), write("loop.nc", program)});
    TMDIChild* child = Child(*f);
    ASSERT_NE(child, nullptr);
    ASSERT_EQ(child->Caption(), "loop.nc");
    f->Action("mnuAVarToggle")->trigger();
    ASSERT_NE(child->panFanucVars, nullptr);
    QPointer<QMdiSubWindow> sub = qobject_cast<QMdiSubWindow*>(child->parentWidget());
    ASSERT_NE(sub, nullptr);
    const int windows = static_cast<int>(f->mdiArea()->subWindowList().size());

    bool closeSent = false;
    QTimer::singleShot(200, [&] {
        // The run lets events through: the keys reach the frame's menu.
        Keys("alt+f");
        Keys("c");
        closeSent = true;
    });
    QTest::mouseClick(child->panFanucVars->btnNextBP, Qt::LeftButton);
    EXPECT_TRUE(closeSent);
    ASSERT_TRUE(waitFor([&] { return sub.isNull(); })) << "the document's window is left";
    EXPECT_EQ(static_cast<int>(f->mdiArea()->subWindowList().size()), windows - 1);
    EXPECT_EQ(f->tabsWList->count(), windows - 1);
    for (DocWindow* w : f->DocWindows())
        EXPECT_NE(w->Caption(), "loop.nc");
    EXPECT_EQ(f->windowTitle().toStdString().find("loop.nc"), std::string::npos) << f->windowTitle().toStdString();
}

// Edit > Linear Abs <-> Inc: after the conversion, its message (a real box,
// answered with Enter) and the dialog's close (Escape), the keys go into the
// editor again without a click.
TEST_F(EditorKeys, AfterAnAbsIncConversionTheEditorHasTheKeys)
{
    const std::string program = "G90 G17\r\nG0 X0. Y0.\r\nG1 X10. Y0. F100.\r\nG2 X20. Y10. I0. J10.\r\nM30\r\n";
    TMainForm* f = activatedFrame({write("arc.nc", program)});
    platform::QtPrompter onScreen(f);
    platform::ScopedPrompter useScreen{onScreen};
    TMDIChild* child = Child(*f);
    ASSERT_NE(child, nullptr);
    child->text1View->setFocus();
    ASSERT_TRUE(waitFor([&] { return EditorHasKeys(*f); }));
    Keys("ctrl+Home Down Down shift+Down shift+Down"); // the G1 and G2 blocks
    ASSERT_TRUE(waitFor([&] { return child->text1View->SelectedText().rfind("G1 X10.", 0) == 0; }));

    int step = 0;
    QTimer driver;
    driver.setInterval(50);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || QApplication::activeWindow() != modal)
            return;
        auto* dialog = qobject_cast<TAbsIncL*>(modal);
        if (step == 0 && dialog && dialog->cmdOk->isEnabled()) {
            step = 1;
            // The click returns once its message is answered: not in this timer's call.
            QTimer::singleShot(0, dialog->cmdOk, [ok = dialog->cmdOk] { QTest::mouseClick(ok, Qt::LeftButton); });
        } else if (step == 1 && qobject_cast<QMessageBox*>(modal)) {
            step = 2;
            Keys("Return");
        } else if (step == 2 && dialog) {
            step = 3;
            driver.stop();
            Keys("Escape");
        }
    });
    driver.start();
    f->Action("mnuELAbsInc")->trigger();
    driver.stop();
    ASSERT_EQ(step, 3);
    ASSERT_NE(child->text1Doc->Text(), program); // converted
    ASSERT_TRUE(waitFor([&] { return EditorHasKeys(*f); }))
        << "the editor does not have the keys: active "
        << (QApplication::activeWindow() ? QApplication::activeWindow()->metaObject()->className() : "none") << ", focus "
        << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
    const std::string converted = child->text1Doc->Text();
    child->text1View->SetCaret(0, 0);
    Type("Q");
    EXPECT_TRUE(waitFor([&] { return child->text1Doc->Text() == "Q" + converted; }));
}

} // namespace

