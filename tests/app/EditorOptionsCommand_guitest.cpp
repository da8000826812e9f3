// Edit > "Editor &Options..." on a frame: the dialog opens on the active
// document window, OK re-styles every window and the frame, and the values
// are there after a restart.
#include "FrameFixture.h"

#include "app/FrameCommands.h"
#include "app/EditorOptionsCommand.h"
#include "editor/frmChild.h"
#include "platform/Folders.h"
#include "platform/Registry.h"
#include "platform/qt/ColorBox.h"
#include "settings/RegData.h"
#include "settings/forms/frmEOptions.h"
#include "syntaxedit/EditView.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

class EditorOptionsFrame : public FrameFixture {
protected:
    // Triggers the menu item and runs `work` on the dialog while it is open.
    void RunDialog(TMainForm& f, std::function<void(TeditOptions&)> work)
    {
        // ASSERT returns only from the function it stands in, so a missing or disabled item ends
        // RunDialog while the calling test goes on with its own checks.
        QAction* item = f.Action("mnuOEditor");
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(item->isEnabled());
        bool ran = false;
        // trigger() comes back only after the modal dialog has closed, so the work is queued
        // beforehand and runs inside the dialog's event loop. The captured locals stay alive
        // because this function is still blocked in trigger() at that moment.
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<TeditOptions*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            ran = true;
            work(*d);
        });
        item->trigger();
        EXPECT_TRUE(ran);
    }
};

TEST_F(EditorOptionsFrame, OkRestylesEveryWindowAndSurvivesARestart)
{
    TMainForm* f = frame({write("a.nc", "G0 X1\r\n"), write("b.NC", "T1 M6\r\n")});
    f->FormShow();
    ASSERT_EQ(f->DocWindows().size(), 2u);
    // The nc option set has to be active before the dialog opens, and the list of active sets is
    // rebuilt because the value is written straight to the ini data behind it.
    f->regData->Ebo().Ini().WriteBool("nc", "Inactive", false);
    f->regData->Ebo().RebuildActiveList();
    bool sendToRebuilt = false;
    // The hook outlives this test body and captures a local by reference, so it is cleared again
    // as soon as the dialog has closed.
    SendToRebuildHook() = [&](TMainForm&) { sendToRebuilt = true; };

    RunDialog(*f, [](TeditOptions& d) {
        // Setting the box in code stands in for a user's pick, and the signal is emitted by hand
        // so that whatever listens to colorChosen runs too.
        d.colBG->setColor(0x800000);
        emit d.colBG->colorChosen(0x800000);
        d.optUseEBO->setChecked(true);
        d.dropdownTabCols->setCurrentIndex(d.dropdownTabCols->findText("6"));
        d.optWTabs->setChecked(true);
        d.relatedOptions[4] = 1;
        QTest::mouseClick(d.cmdOK, Qt::LeftButton);
    });
    SendToRebuildHook() = nullptr;
    EXPECT_TRUE(sendToRebuilt);
    EXPECT_TRUE(f->eboOn);
    // One lower-case entry covers both a.nc and b.NC, and the loop below expects the new
    // background in both windows.
    EXPECT_EQ(f->eboExtensions, std::vector<std::string>{"nc"});
    for (DocWindow* w : f->DocWindows())
        EXPECT_EQ(w->View().BackgroundColor(), 0x800000u) << w->FileName();
    EXPECT_TRUE(f->tabsWList->isVisibleTo(f));
    EXPECT_TRUE(f->Action("mnuFOpenRelated")->isVisible());
    EXPECT_NE(f->regData->GetTabCols(), 6);  // the window's option set took it

    EXPECT_TRUE(f->close());
    settle();
    // A second RegData shares no memory with the frame, so the checks below see only what reached
    // storage. The colour is kept as decimal text: 0x800000 is read back as "8388608".
    RegData restarted;
    restarted.Load();
    restarted.Ebo().Open(EboOptionSets::LocateFile(platform::programPath(), "ebo.ini"));
    EXPECT_TRUE(restarted.Ebo().On());
    EXPECT_EQ(restarted.Ebo().Ini().ReadString("nc", "TabCols", ""), "6");
    EXPECT_EQ(restarted.Ebo().Ini().ReadString("nc", "ColorB", ""), std::to_string(0x800000));
    // Masking with 64 tests a single bit, so the other switches held in the same value do not
    // matter.
    EXPECT_TRUE(restarted.GetToolbarSw() & 64);
    EXPECT_TRUE(restarted.GetRelatedFileOption(4));
}

// The File Extensions rows are on screen with their page, and what is typed
// into them becomes the open and save filter.
TEST_F(EditorOptionsFrame, FileExtensionRowsAreShownAndEditTheFilter)
{
    TMainForm* f = frame({write("a.nc", "G0 X1\r\n")});
    f->FormShow();
    RunDialog(*f, [](TeditOptions& d) {
        // A tab widget shows only the widgets of its current page, so the pages are turned until
        // the scroll box is visible. The count bounds the search if no page holds it.
        for (int i = 0; i < d.PageControl1->count() && !d.ScrollBox1->isVisible(); ++i)
            d.PageControl1->setCurrentIndex(i);
        ASSERT_TRUE(d.ScrollBox1->isVisible());
        ASSERT_EQ(d.extEdits.size(), 10u);
        for (size_t r = 0; r < d.extEdits.size(); ++r) {
            EXPECT_TRUE(d.rowLabels[r]->isVisible()) << r;
            EXPECT_TRUE(d.extEdits[r]->isVisible()) << r;
            EXPECT_TRUE(d.descEdits[r]->isVisible()) << r;
        }
        int row = 0;
        // Typing goes into the first row with no extension, so that rows already filled in stay as
        // they are. The bound is tested before the index because there are exactly ten rows.
        while (row < 10 && !d.extEdits[row]->text().isEmpty())
            ++row;
        ASSERT_LT(row, 10);
        QTest::keyClicks(d.extEdits[row], "tap;nc1");
        QTest::keyClicks(d.descEdits[row], "Lathe");
        QTest::mouseClick(d.cmdOK, Qt::LeftButton);
    });
    // Each typed extension gains "*." and the list appears twice: "tap;nc1" with "Lathe" gives the
    // label "Lathe(*.tap;*.nc1)", then "|" and the pattern "*.tap;*.nc1".
    EXPECT_NE(f->regData->GetFilter().find("Lathe(*.tap;*.nc1)|*.tap;*.nc1"), std::string::npos)
        << f->regData->GetFilter();
}

TEST_F(EditorOptionsFrame, CancelKeepsTheSettingsAndSwitchesHideTheCommand)
{
    TMainForm* f = frame({write("a.nc", "G0 X1\r\n")});
    f->FormShow();
    const int32_t background = f->regData->GetColorB();
    RunDialog(*f, [](TeditOptions& d) {
        d.colBG->setColor(0x800000);
        emit d.colBG->colorChosen(0x800000);
        // Cancel drops the colour but not the window position: the move gives the dialog a place,
        // and dialogPos is checked once it has closed.
        d.move(50, 60);
        QTest::mouseClick(d.cmdCancel, Qt::LeftButton);
    });
    EXPECT_EQ(f->regData->GetColorB(), background);
    EXPECT_EQ(f->DocWindows().front()->View().BackgroundColor(), static_cast<uint32_t>(background));
    EXPECT_NE(f->dialogPos[0], -12345678);

    // The switch is passed when a frame is made, so this check needs a second frame.
    TMainForm* hidden = frame({"-o"});
    EXPECT_FALSE(hidden->Action("mnuOEditor")->isVisible());
}

} // namespace

namespace {

// The folder boxes show the start folder for the folders not set; OK without
// a change leaves them unset (extracted programs go on being proposed beside
// their source), while a folder typed in is stored.
TEST_F(EditorOptionsFrame, FolderBoxesShowingTheStartFolderStoreNothing)
{
    TMainForm* f = frame();
    f->regData->SetStartDir(dir.path().toStdString());
    f->FormShow();
    // Both folders must start out unset, otherwise the checks after OK would prove nothing about
    // the boxes that merely display the start folder.
    ASSERT_FALSE(f->regData->MacroDirSet());
    ASSERT_FALSE(f->regData->DefaultSaveDirSet());
    RunDialog(*f, [&](TeditOptions& d) {
        EXPECT_EQ(d.txtMacroDir->text().toStdString(), f->regData->GetStartDir());
        EXPECT_EQ(d.txtDefaultSaveDir->text().toStdString(), f->regData->GetStartDir());
        QTest::mouseClick(d.cmdOK, Qt::LeftButton);
    });
    EXPECT_FALSE(f->regData->MacroDirSet());
    EXPECT_FALSE(f->regData->DefaultSaveDirSet());

    const std::string sub = path("");
    // Only one box is changed in this round, so the untouched one shows that each folder is judged
    // separately.
    RunDialog(*f, [&](TeditOptions& d) {
        d.txtMacroDir->setText(QString::fromStdString(sub));
        QTest::mouseClick(d.cmdOK, Qt::LeftButton);
    });
    EXPECT_EQ(f->regData->GetMacroDir(), sub);
    EXPECT_FALSE(f->regData->DefaultSaveDirSet());
}

} // namespace
