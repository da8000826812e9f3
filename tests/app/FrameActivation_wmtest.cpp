// The window a command opens becomes the current window for everything at once
// (commands, tab, status bar, type box, frame title), with real window
// activation: a window manager hands the focus back to the frame when the
// command's dialogs close.
#include "FrameFixture.h"
#include "WindowManagerDisplay.h"

#include "app/ChildDocWindow.h"
#include "editor/frmChild.h"
#include "settings/RegData.h"
#include "syntaxedit/EditView.h"
#include "textops/qt/frmConvert.h"
#include "textops/qt/frmDisclaim.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMdiArea>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <fstream>
#include <sstream>

namespace {

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

const char* const kLathe = "%\r\nO3001 (TURNING)\r\nN1 G21 G18 G40 G99\r\nN2 T0101\r\nN5 G0 X52. Z2.\r\n"
                           "N9 G1 Z0 F.1\r\nN10 X24. Z-2.\r\nN12 G2 X34. Z-25. R5.\r\nN17 M30\r\n%\r\n";

struct Conversion {
    const char* name;
    int outputIndex; // in the converter's output list
    const char* saveAs;
    int docType;     // of the output window
};

class FrameActivation : public FrameFixture, public ::testing::WithParamInterface<Conversion> {
protected:
    void SetUp() override
    {
        FrameFixture::SetUp();
        ASSERT_TRUE(WindowManagerReady()) << "needs Xvfb and openbox";
    }
    // The frame is the active window again and a widget of it has the keys.
    static bool Settled(TMainForm& f)
    {
        QWidget* focus = QApplication::focusWidget();
        return QApplication::activeWindow() == &f && !QApplication::activeModalWidget() && focus &&
               f.isAncestorOf(focus);
    }
    static TMDIChild* ChildOf(DocWindow* w) { return w ? &dynamic_cast<ChildDocWindow&>(*w).Child() : nullptr; }
    // What the frame shows as current.
    struct Shows {
        std::string tab, title, typeBox, status;
        bool operator==(const Shows&) const = default;
        friend void PrintTo(const Shows& s, std::ostream* os)
        {
            *os << "{tab \"" << s.tab << "\", title \"" << s.title << "\", type \"" << s.typeBox << "\", status \""
                << s.status << "\"}";
        }
    };
    static Shows Current(TMainForm& f)
    {
        return {f.tabsWList->tabText(f.tabsWList->currentIndex()).trimmed().toStdString(),
                f.windowTitle().toStdString(), f.ListFiletypes->currentText().toStdString(),
                f.statusPanels[1]->text().toStdString()};
    }
    static Shows Expected(TMainForm& f, TMDIChild& c)
    {
        return {c.Caption(), "tessik - [" + c.Caption() + "]", f.ListFiletypes->itemText(c.docType).toStdString(),
                c.statusText};
    }
};

TEST_P(FrameActivation, ConversionOutputIsTheCurrentWindowAndSaveAsSavesIt)
{
    const Conversion c = GetParam();
    const std::string source = write("lathe.nc", kLathe);
    TMainForm* f = activatedFrame({source});
    TMDIChild* sourceChild = ChildOf(f->ActiveDocWindow());
    ASSERT_NE(sourceChild, nullptr);
    f->regData->SetWarnInhibit(0); // the disclaimer shows, as after installation

    TMDIChild* output = nullptr;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<TConvert*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowActive(d, 30000));
        d->comboOutputFormat->setCurrentIndex(c.outputIndex);
        QTimer::singleShot(0, [&] {
            auto* disclaimer = qobject_cast<TDisclaim*>(QApplication::activeModalWidget());
            ASSERT_NE(disclaimer, nullptr);
            ASSERT_TRUE(QTest::qWaitForWindowActive(disclaimer, 30000));
            QTest::mouseClick(disclaimer->cmdClose, Qt::LeftButton);
        });
        QTest::mouseClick(d->cmdProcess, Qt::LeftButton);
        output = d->outputWindow();
    });
    f->Action("mnuGConvert")->trigger();
    ASSERT_NE(output, nullptr);
    ASSERT_TRUE(waitFor([&] { return Settled(*f); }));
    QCoreApplication::processEvents();

    EXPECT_EQ(ChildOf(f->ActiveDocWindow()), output);
    EXPECT_EQ(output->docType, c.docType);
    EXPECT_EQ(Current(*f), Expected(*f, *output));

    // File > Save As saves the converted text under the new name; the source
    // file and its window stay as they were.
    const std::string saved = path(c.saveAs);
    prompts.pickFiles({saved});
    f->Action("mnuFSaveAs")->trigger();
    EXPECT_EQ(ReadAll(saved), output->text1Doc->Text());
    EXPECT_EQ(ReadAll(source), kLathe);
    EXPECT_EQ(sourceChild->Caption(), "lathe.nc");
    EXPECT_EQ(output->Caption(), c.saveAs);
    EXPECT_EQ(output->docType, c.docType);
    EXPECT_EQ(Current(*f), Expected(*f, *output));

    // A click on the source's tab brings everything back to the source.
    QTest::mouseClick(f->tabsWList, Qt::LeftButton, {}, f->tabsWList->tabRect(0).center());
    ASSERT_TRUE(waitFor([&] { return ChildOf(f->ActiveDocWindow()) == sourceChild; }));
    EXPECT_EQ(Current(*f), Expected(*f, *sourceChild));
}

INSTANTIATE_TEST_SUITE_P(Outputs, FrameActivation,
                         ::testing::Values(Conversion{"AptCl", 3, "x.apt", 2}, Conversion{"Dxf", 4, "x.dxf", 1},
                                           Conversion{"Conversational", 5, "x.h", 3}),
                         [](const ::testing::TestParamInfo<Conversion>& i) { return i.param.name; });

} // namespace
