// What a new user sees of the frame before opening anything: the program's
// own icon on its windows, a first empty document of the kind File > New
// makes, menu hints that go with their menu, and the Help button's picture.
#include "FrameFixture.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QTest>

namespace {

class FrameLook : public FrameFixture {};

TEST_F(FrameLook, WindowsCarryTheProgramsOwnIcon)
{
    TMainForm* f = frame();
    f->FormShow();
    const QIcon own = QApplication::windowIcon();
    ASSERT_FALSE(own.isNull());
    EXPECT_EQ(f->windowIcon().cacheKey(), own.cacheKey());
    ASSERT_FALSE(f->DocWindows().empty());
    EXPECT_EQ(f->DocWindows().front()->Window()->windowIcon().cacheKey(), own.cacheKey());
    EXPECT_NE(own.pixmap(32).toImage(), f->style()->standardIcon(QStyle::SP_TitleBarMenuButton).pixmap(32).toImage());
}

TEST_F(FrameLook, TheFirstEmptyDocumentIsOfTheKindFileNewMakes)
{
    TMainForm* f = frame();
    f->FormShow();
    ASSERT_EQ(f->DocWindows().size(), 1u);
    EXPECT_EQ(f->DocWindows().front()->DocType(), 0) << "a CNC program";
    EXPECT_EQ(f->ListFiletypes->currentText(), "CNC Program");
    f->Action("mnuFNew")->trigger();
    ASSERT_EQ(f->DocWindows().size(), 2u);
    EXPECT_EQ(f->DocWindows().back()->DocType(), f->DocWindows().front()->DocType());

    TMainForm* text = frame({"-t"});
    text->FormShow();
    EXPECT_EQ(text->DocWindows().front()->DocType(), 1) << "text mode keeps text";
}

TEST_F(FrameLook, AMenuHintGoesWhenTheMenuCloses)
{
    TMainForm* f = frame();
    f->FormShow();
    QLabel* panel = f->statusPanels[0];
    ASSERT_NE(panel, nullptr);
    panel->setText("ready");
    QAction* item = f->Action("mnuFOpen");
    ASSERT_FALSE(item->statusTip().isEmpty());
    emit f->mnuFile->aboutToShow();
    emit f->mnuFile->hovered(item);
    EXPECT_EQ(panel->text(), item->statusTip());
    emit f->mnuFile->aboutToHide();
    EXPECT_TRUE(waitFor([&] { return panel->text() == "ready"; }));
}

// The same through the menus themselves: opened from the menu bar, an item
// under the mouse, then the next menu, then closed with Escape.
TEST_F(FrameLook, AMenuHintGoesWhenTheOpenedMenusClose)
{
    TMainForm* f = frame();
    f->FormShow();
    f->show();
    QLabel* panel = f->statusPanels[0];
    ASSERT_NE(panel, nullptr);
    panel->setText("ready");
    QAction* open = f->Action("mnuFOpen");
    f->menuBar()->setActiveAction(f->mnuFile->menuAction());
    ASSERT_TRUE(waitFor([&] { return f->mnuFile->isVisible(); }));
    f->mnuFile->setActiveAction(open);
    EXPECT_EQ(panel->text(), open->statusTip());

    // Moving on to the next menu keeps the hint of what is under the mouse.
    f->menuBar()->setActiveAction(f->mnuEdit->menuAction());
    ASSERT_TRUE(waitFor([&] { return f->mnuEdit->isVisible() && !f->mnuFile->isVisible(); }));
    QAction* first = nullptr;
    for (QAction* a : f->mnuEdit->actions())
        if (!a->isSeparator() && a->isVisible() && a->isEnabled() && !a->statusTip().isEmpty()) {
            first = a;
            break;
        }
    ASSERT_NE(first, nullptr);
    f->mnuEdit->setActiveAction(first);
    runEventsFor(0);
    EXPECT_EQ(panel->text(), first->statusTip());

    QTest::keyClick(f->mnuEdit, Qt::Key_Escape);
    QTest::keyClick(f->menuBar(), Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return !QApplication::activePopupWidget(); }));
    EXPECT_TRUE(waitFor([&] { return panel->text() == "ready"; })) << panel->text().toStdString();
}

TEST_F(FrameLook, TheHelpButtonShowsAQuestionMarkPicture)
{
    TMainForm* f = frame();
    f->FormShow();
    QAction* help = f->Action("ButtonHelp");
    ASSERT_NE(help, nullptr);
    EXPECT_NE(help->icon().pixmap(16).toImage(),
              f->style()->standardIcon(QStyle::SP_DialogHelpButton).pixmap(16).toImage());
}

} // namespace
