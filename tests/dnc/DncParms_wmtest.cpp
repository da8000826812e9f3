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
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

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
};

TEST_F(TriggerFieldsOnScreen, InsertCharacterWindowKeepsTheFieldCurrent)
{
    TMainForm* f = shown(threeMachines("A"));
    f->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f, 30000));
    bool checked = false;
    whenModal<TDNCParmsForm>([&](TDNCParmsForm& d) {
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d, 30000));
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
        d.cmdCancel->click();
    });
    configMenu(*f)->actions().at(0)->trigger();
    EXPECT_TRUE(checked);
}

} // namespace
