// Keys typed by the user, sent through the X server to whatever window the
// window manager gave the focus: they go into the tool window a menu item
// just opened, a column cut pastes back as a column, and a document closed
// while the macro executor runs goes with its whole window.
#include "FrameFixture.h"
#include "WindowManagerDisplay.h"

#include "analysis/qt/frmAbsIncL.h"

#include "app/ChildDocWindow.h"
#include "backplot/frmBPlot.h"
#include "app/qt/frmCNCRef.h"
#include "app/qt/frmSearchInFiles.h"
#include "calc/qt/frmCalcGeo.h"
#include "calc/qt/frmCalcg.h"
#include "calc/qt/frmCalcp.h"
#include "editor/MacroExecutorPanel.h"
#include "editor/frmChild.h"
#include "editor/frmFindRep.h"
#include "platform/qt/QtPrompter.h"
#include "support/Needs.h"
#include "syntaxedit/EditView.h"
#include "textops/qt/frmCNCFormat.h"
#include "textops/qt/frmReseq.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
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
    const char* firstField;                // the field that takes the first keys, or ""
    const char* secondField;               // the next one (Tab), or ""
};

void PrintTo(const ToolWindow& t, std::ostream* os) { *os << t.name; }

class ToolWindowKeys : public EditorKeys, public ::testing::WithParamInterface<ToolWindow> {};

// A tool window opened from the menu is the active window with the keys on
// its first field: "7", Tab, "9" fill its first two fields, and the program
// behind it stays as it was.
TEST_P(ToolWindowKeys, TypedKeysGoIntoTheToolWindow)
{
    const ToolWindow t = GetParam();
    TMainForm* f = activatedFrame({write("a.nc", kProgram)});
    TMDIChild* child = Child(*f);
    ASSERT_NE(child, nullptr);
    child->text1View->setFocus();
    child->text1View->SetCaret(7, 26); // where the user was typing
    ASSERT_TRUE(waitFor([&] { return EditorHasKeys(*f); }));

    f->Action(t.item)->trigger();
    QWidget* w = t.window();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(waitFor([&] {
        QWidget* focus = QApplication::focusWidget();
        return QApplication::activeWindow() == w && focus && focus->window() == w;
    })) << "active: " << (QApplication::activeWindow() ? QApplication::activeWindow()->objectName().toStdString() : "none");
    Type("7");
    Keys("Tab");
    Type("9");
    if (*t.firstField) {
        auto* first = w->findChild<QLineEdit*>(QString::fromLatin1(t.firstField));
        auto* second = w->findChild<QLineEdit*>(QString::fromLatin1(t.secondField));
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        EXPECT_TRUE(waitFor([&] { return second->text().endsWith(QLatin1Char('9')); })) << second->text().toStdString();
        EXPECT_EQ(first->text().toStdString(), "7");
    } else {
        runEventsFor(300); // room for the keys to land in the program
    }
    EXPECT_EQ(child->text1Doc->Text(), kProgram);
    EXPECT_FALSE(child->text1Doc->Modified());
    w->close();
    settle();
}

INSTANTIATE_TEST_SUITE_P(
    Menus, ToolWindowKeys,
    ::testing::Values(ToolWindow{"Resequence", "mnuGReseq", [] { return static_cast<QWidget*>(Reseq); },
                                 "txtIncrement", "txtStartNum"},
                      ToolWindow{"ProgramFormatting", "mnuGCNCFormat",
                                 [] { return static_cast<QWidget*>(CNCFormat); }, "", ""},
                      ToolWindow{"ProgrammingCalculator", "mnuCProg",
                                 [] { return static_cast<QWidget*>(CalcProg); }, "", ""},
                      ToolWindow{"GeometryCalculator", "mnuCTrig", [] { return static_cast<QWidget*>(CalcGeo); },
                                 "", ""},
                      ToolWindow{"BasicCalculator", "mnuCBasic",
                                 [] { return static_cast<QWidget*>(CalcGeneral); }, "", ""},
                      ToolWindow{"Find", "mnuSFind", [] { return static_cast<QWidget*>(findReplace); }, "", ""},
                      ToolWindow{"SearchForFiles", "mnuFSearchInFiles",
                                 [] { return static_cast<QWidget*>(searchInFiles1); }, "", ""},
                      ToolWindow{"CncReference", "mnuHelpReference", [] { return static_cast<QWidget*>(CNCRef); },
                                 "", ""},
                      ToolWindow{"Backplot", "mnuABPlot", [] { return static_cast<QWidget*>(TBPlot::BPlot); }, "",
                                 ""}),
    [](const ::testing::TestParamInfo<ToolWindow>& i) { return std::string(i.param.name); });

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
