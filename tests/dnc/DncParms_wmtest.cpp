// The trigger fields of the machine settings dialog with real window
// activation: the Insert Character window becoming the active window is no
// exit from the field, so its highlight, the page's description and the
// pictures stay while characters are inserted; closing the window ends them.
#include "app/DncFrameFixture.h"
#include "WindowManagerDisplay.h"

#include "dnc/qt/frmDNCParms.h"
#include "dnc/qt/frmDNCichar.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabWidget>
#include <QTest>

#include <functional>

namespace {

class TriggerFieldsOnScreen : public DncFrameFixture {
protected:
    void SetUp() override
    {
        DncFrameFixture::SetUp();
        if (!WindowManagerReady())
            GTEST_SKIP() << "needs Xvfb and openbox";
    }
    static bool Highlighted(QLineEdit* field) { return field->palette().color(QPalette::Base) == QColor(Qt::white); }
    // Opens the settings dialog of machine A from the frame's menu, as the
    // active window, and runs `inDialog` in it; false when it never ran.
    bool inSettings(const std::function<void(TDNCParmsForm&)>& inDialog)
    {
        TMainForm* f = shown(threeMachines("A"));
        f->activateWindow();
        if (!QTest::qWaitForWindowActive(f, 30000))
            return false;
        bool ran = false;
        whenModal<TDNCParmsForm>([&](TDNCParmsForm& d) {
            ran = QTest::qWaitForWindowActive(&d, 30000);
            if (ran)
                inDialog(d);
            d.cmdCancel->click();
        });
        configMenu(*f)->actions().at(0)->trigger();
        return ran;
    }
    // Insert Character windows on the screen.
    static int InsertWindows()
    {
        int n = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            n += qobject_cast<TFrmInsertChar*>(w) && w->isVisible();
        return n;
    }
};

TEST_F(TriggerFieldsOnScreen, InsertCharacterWindowKeepsTheFieldCurrent)
{
    bool checked = false;
    EXPECT_TRUE(inSettings([&](TDNCParmsForm& d) {
        d.pageControlMain->setCurrentWidget(d.tabDNCSend);
        QLineEdit* field = d.FindTriggerEdit(QStringLiteral("txtTrigStartDown2"));
        ASSERT_NE(field, nullptr);
        QTest::mouseClick(field, Qt::LeftButton);
        ASSERT_NE(FrmInsertChar, nullptr);
        // The user turns to the new tool window: it becomes the active window.
        FrmInsertChar->activateWindow();
        ASSERT_TRUE(waitFor([&] { return QApplication::activeWindow() == FrmInsertChar; }));
        QCoreApplication::processEvents();
        EXPECT_TRUE(Highlighted(field));
        EXPECT_EQ(d.lblDesc->text(), "Character(s) sent TO CNC control to tell it to start receiving data.");
        EXPECT_TRUE(d.imgLaptop->isVisible());
        EXPECT_TRUE(d.imgControl->isVisible());
        EXPECT_TRUE(d.imgArrowRt->isVisible());
        // Insert in the active window: the field takes it and stays current.
        FrmInsertChar->listChar->setCurrentRow(64); // "A"
        QTest::mouseClick(FrmInsertChar->cmdInsert, Qt::LeftButton);
        EXPECT_EQ(field->text(), "A");
        EXPECT_EQ(d.curTrigEdit, field);
        EXPECT_TRUE(Highlighted(field));
        EXPECT_FALSE(d.lblDesc->text().isEmpty());
        // Closing the window ends the field's turn.
        QTest::mouseClick(FrmInsertChar->cmdClose, Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return FrmInsertChar == nullptr; }));
        QCoreApplication::processEvents();
        EXPECT_FALSE(Highlighted(field));
        EXPECT_TRUE(d.lblDesc->text().isEmpty());
        EXPECT_FALSE(d.imgLaptop->isVisible());
        checked = true;
    }));
    EXPECT_TRUE(checked);
}

// Close, Esc and a page change each close the window and free it; the next
// click on a trigger field opens one window again, never a second one. The
// page's format buttons stay where they are while its pictures show and hide.
TEST_F(TriggerFieldsOnScreen, InsertCharacterWindowClosesEveryWayAndStaysSingle)
{
    int ended = 0;
    EXPECT_TRUE(inSettings([&](TDNCParmsForm& d) {
        d.pageControlMain->setCurrentWidget(d.tabDNCSend);
        QLineEdit* field = d.FindTriggerEdit(QStringLiteral("txtTrigStartDown1"));
        ASSERT_NE(field, nullptr);
        auto formatsAt = [&] {
            QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            return d.optCtrlDn->mapTo(&d, QPoint(0, 0));
        };
        const QPoint rest = formatsAt();
        const std::pair<const char*, std::function<void()>> ways[] = {
            {"Close", [] { QTest::mouseClick(FrmInsertChar->cmdClose, Qt::LeftButton); }},
            {"Esc", [] { QTest::keyClick(FrmInsertChar->listChar, Qt::Key_Escape); }},
            {"page change", [&] { d.pageControlMain->setCurrentWidget(d.tabDNCReceive); }},
        };
        for (const auto& [name, closeIt] : ways) {
            SCOPED_TRACE(name);
            d.pageControlMain->setCurrentWidget(d.tabDNCSend);
            QTest::mouseClick(field, Qt::LeftButton);
            QTest::mouseClick(field, Qt::LeftButton);
            ASSERT_NE(FrmInsertChar, nullptr);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(FrmInsertChar, 30000));
            EXPECT_EQ(InsertWindows(), 1);
            EXPECT_TRUE(d.imgLaptop->isVisible());
            EXPECT_EQ(formatsAt(), rest) << "the pictures showing";
            const QPointer<TFrmInsertChar> window = FrmInsertChar;
            closeIt();
            EXPECT_EQ(FrmInsertChar, nullptr);
            EXPECT_TRUE(waitFor([&] { return window.isNull(); })) << "the window is freed";
            EXPECT_EQ(InsertWindows(), 0);
            d.pageControlMain->setCurrentWidget(d.tabDNCSend);
            EXPECT_FALSE(d.imgLaptop->isVisible());
            EXPECT_EQ(formatsAt(), rest) << "the pictures hidden";
            ++ended;
        }
    }));
    EXPECT_EQ(ended, 3);
}

// A dialog near the left edge puts the window on its right; where that runs
// past the screen's edge the window is pulled back on to the screen.
TEST_F(TriggerFieldsOnScreen, InsertCharacterWindowStaysOnTheScreen)
{
    bool checked = false;
    EXPECT_TRUE(inSettings([&](TDNCParmsForm& d) {
        const QRect screen = d.screen()->availableGeometry();
        d.move(screen.left(), screen.top() + 20);
        d.resize(std::max(d.width(), screen.width() - 150), d.height());
        ASSERT_TRUE(waitFor([&] { return d.x() == screen.left() && d.frameGeometry().right() > screen.right() - 280; }))
            << d.frameGeometry().x() << " " << d.frameGeometry().width();
        d.pageControlMain->setCurrentWidget(d.tabDNCReceive);
        QTest::mouseClick(d.FindTriggerEdit(QStringLiteral("txtTrigStopUp1")), Qt::LeftButton);
        ASSERT_NE(FrmInsertChar, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(FrmInsertChar, 30000));
        EXPECT_TRUE(waitFor([&] { return screen.contains(FrmInsertChar->frameGeometry()); }))
            << FrmInsertChar->frameGeometry().x() << "+" << FrmInsertChar->frameGeometry().width() << " on "
            << screen.width();
        checked = true;
    }));
    EXPECT_TRUE(checked);
}

} // namespace
