// The machine settings dialog and its Insert Character window, opened from
// DNC > DNC Configuration > Machine Configurations.
#include "app/DncFrameFixture.h"

#include "dnc/qt/frmDNCParms.h"
#include "dnc/qt/frmDNCichar.h"
#include "settings/RegData.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabWidget>
#include <QTest>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

class MachineSettings : public DncFrameFixture {
protected:
    // Opens the settings dialog of machine `index` through its submenu item.
    void withSettings(TMainForm& f, int index, const std::function<void(TDNCParmsForm&)>& inDialog)
    {
        // The callback has to be waiting before trigger(), which returns only after the modal
        // dialog has closed. The flag makes the test fail if the dialog did not open, since the
        // checks in `inDialog` would then be skipped unnoticed.
        bool shown = false;
        whenModal<TDNCParmsForm>([&](TDNCParmsForm& d) {
            shown = true;
            inDialog(d);
            // Reached also when an ASSERT in `inDialog` gives up early, so that a dialog still
            // open cannot block the test.
            if (d.isVisible())
                d.cmdCancel->click();
        });
        // `index` is the place in the submenu, which follows the order of the machines.
        configMenu(f)->actions().at(index)->trigger();
        EXPECT_TRUE(shown);
    }
    static QLineEdit* field(TDNCParmsForm& d, const char* name) { return d.FindTriggerEdit(QString::fromLatin1(name)); }
    // Collects the four places of one trigger, whose edits are named by the prefix plus 1 to 4. An
    // empty place gives an empty string, so the result has four entries and gaps stay visible.
    static QStringList texts(TDNCParmsForm& d, const char* prefix)
    {
        QStringList out;
        for (int k = 1; k <= 4; ++k)
            out << d.FindTriggerEdit(QString::fromLatin1(prefix) + QString::number(k))->text();
        return out;
    }
};

TEST_F(MachineSettings, OkStoresWhatTheControlsHold)
{
    // Speed 100 and parity 7 are values the lists do not offer. They show how the dialog treats a
    // setting that it cannot display.
    TMainForm* f = shown("[LastDFmt]\r\nFmt=0\r\n[M0]\r\nName=Lathe\r\nFunct=1\r\nComm=3,100\r\n"
                         "DataInfo=7,1,7,0,0,0,0,0\r\n[M1]\r\nName=B\r\n");
    withSettings(*f, 0, [&](TDNCParmsForm& d) {
        EXPECT_EQ(d.windowTitle(), "Lathe");
        EXPECT_EQ(d.pageControlMain->currentWidget(), d.tabDNCGeneral);
        EXPECT_EQ(d.comboPort->count(), 1024);
        // The ports in the list start at COM1, so port 3 is index 2.
        EXPECT_EQ(d.comboPort->currentIndex(), 2);
        EXPECT_TRUE(d.comboPort->currentText().startsWith("COM3"));
        // Both lists show no choice, but OK treats them differently below: the speed becomes 4800,
        // while the parity keeps its 7.
        EXPECT_EQ(d.comboSpeed->currentIndex(), -1);  // 100 is no item
        EXPECT_EQ(d.comboParity->currentIndex(), -1); // a hand-edited 7
        // The lists take no typing; the arrow keys move.
        QTest::keyClick(d.comboDataBits, Qt::Key_8);
        EXPECT_EQ(d.comboDataBits->currentIndex(), 0);
        QTest::keyClick(d.comboDataBits, Qt::Key_Down);
        EXPECT_EQ(d.comboDataBits->currentIndex(), 1);
        d.comboStopBits->setCurrentIndex(1);
        d.comboHandshake->setCurrentIndex(2);
        d.comboProtocol->setCurrentIndex(3);
        d.comboCCode->setCurrentIndex(1);
        d.comboEOB->setCurrentIndex(2);
        d.cbDripFeed->setChecked(true);
        // Takes the download bit out of Funct, 1 becoming 0. With no machine left to send to, the
        // Send menu item is disabled after OK.
        d.cbDownload->setChecked(false); // the only machine on the Send menu
        for (QCheckBox* b : {d.cbNulls, d.cbSpaces, d.cbComments, d.cbNoSendLT32, d.cbNoSendGT127, d.cbNullsUp,
                             d.cbSpacesUp, d.cbCommentsUp, d.cbRemBlankLines, d.cbNoReceiveLT32, d.cbNoReceiveGT127})
            b->setChecked(true);
        // The field holds the caret form. The entry in memory gets the raw characters, code 26 and
        // "%", and the file gets the caret form again.
        d.txtCharsFilterOut->setText("^Z%");
        d.txtCharsFilterIn->setText("A^");
        d.txtDownExt->setText("nc");
        // A delay left empty is stored as 0.
        d.txtDelay->clear();
        d.txtCDelay->clear();
        // Typing lets digits through and drops the letter, so "1a2" becomes 12.
        QTest::keyClicks(d.txtCDelay, "1a2");
        EXPECT_EQ(d.txtCDelay->text(), "12");
        d.cmdOk->click();
    });
    const TMainForm::MEntry& e = f->machines[0];
    EXPECT_EQ(e.filterDn, "\x1a%");
    EXPECT_EQ(e.filterUp, "A^"); // a lone caret at the end is the caret itself
    EXPECT_EQ(e.parity, 7);
    EXPECT_EQ(e.speed, 4800);
    platform::IniFile ini(iniPath);
    // Each ticked box sets one bit. The five Send boxes give 32 + 16 + 4 + 2 + 1 = 55, and the six
    // Receive boxes give 128 + 64 + 8 + 4 + 2 + 1 = 207.
    EXPECT_EQ(ini.ReadString("M0", "FiltersYN", ""), "55");
    EXPECT_EQ(ini.ReadString("M0", "FiltersYNUp", ""), "207");
    // The line starts with the 8 data bits and 2 stop bits chosen above. The untouched parity 7 is
    // third, and the protocol is fifth, stored as its list index 3.
    EXPECT_EQ(ini.ReadString("M0", "DataInfo", ""), "8,2,7,2,3,1,2,1");
    EXPECT_EQ(ini.ReadString("M0", "FilterDN", ""), "^Z%");
    EXPECT_EQ(ini.ReadString("M0", "Extdn", ""), "nc");
    EXPECT_EQ(ini.ReadString("M0", "Comm", ""), "3,4800");
    EXPECT_EQ(ini.ReadString("M0", "Delay", ""), "0");
    EXPECT_EQ(ini.ReadString("M0", "CDelay", ""), "12");
    EXPECT_EQ(ini.ReadString("M0", "Funct", ""), "0");
    EXPECT_FALSE(f->Action("mnuDNCDown")->isEnabled());

    // The next opening shows the stored values; Even parity is then written as 2.
    withSettings(*f, 0, [&](TDNCParmsForm& d) {
        EXPECT_EQ(d.comboProtocol->currentText(), "1K Xmodem");
        EXPECT_EQ(d.comboSpeed->currentText(), "4800");
        EXPECT_EQ(d.txtCharsFilterOut->text(), "^Z%");
        d.comboParity->setCurrentIndex(2);
        d.cmdOk->click();
    });
    // `ini` still holds the text it read after the first OK, so it must be reloaded to see the
    // second one.
    ini.Reload();
    EXPECT_EQ(ini.ReadString("M0", "DataInfo", ""), "8,2,2,2,3,1,2,1");
}

TEST_F(MachineSettings, CancelLeavesEntryFormatAndFileAlone)
{
    TMainForm* f = shown(threeMachines("A"));
    const std::string before = iniBytes();
    // A copy by value, not a reference; a reference would follow any change made by the dialog and
    // the comparisons below would prove nothing.
    const TMainForm::MEntry entry = f->machines[1];
    withSettings(*f, 1, [&](TDNCParmsForm& d) {
        EXPECT_EQ(d.windowTitle(), "B");
        d.comboSpeed->setCurrentIndex(0);
        d.cbUpload->setChecked(false);
        d.pageControlMain->setCurrentWidget(d.tabDNCSend);
        // Picks another trigger format, which must not reach `triggerFormat` when the dialog is
        // cancelled.
        d.optDecDn->click();
        d.txtCharsFilterOut->setText("X");
        d.cmdCancel->click();
    });
    // The current machine does change: opening the dialog selects machine 1, and Cancel does not
    // undo that.
    EXPECT_EQ(f->curMachine, 1);
    EXPECT_EQ(f->triggerFormat, 0);
    EXPECT_EQ(f->machines[1].speed, entry.speed);
    EXPECT_EQ(f->machines[1].funct, entry.funct);
    EXPECT_EQ(f->machines[1].filterDn, entry.filterDn);
    EXPECT_EQ(iniBytes(), before);
}

// A delay that is no whole number of milliseconds in range is refused, naming
// the field and its range; nothing is stored and the dialog stays.
TEST_F(MachineSettings, DelaysOutOfRangeOrMalformedAreRefused)
{
    TMainForm* f = shown(threeMachines("A"));
    const std::string before = iniBytes();
    const TMainForm::MEntry entry = f->machines[1];
    struct Case {
        const char* field;
        const char* text;
        const char* message;
    } cases[] = {
        {"txtDelay", "99999999999999",
         "Delay between blocks: \"99999999999999\" is not a whole number of milliseconds from 0 to 65535."},
        {"txtCDelay", "-5abc", "Delay between characters: \"-5abc\" is not a whole number of milliseconds from 0 to 65535."},
        {"txtDelay", "65536", "Delay between blocks: \"65536\" is not a whole number of milliseconds from 0 to 65535."},
    };
    withSettings(*f, 1, [&](TDNCParmsForm& d) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.text);
            // Each round starts from valid delays, so the field under test is the one that fails.
            // The Send page is brought to the front so that the jump back to the General page,
            // where the delays are, can be seen.
            d.txtDelay->setText("10");
            d.txtCDelay->setText("0");
            d.comboSpeed->setCurrentIndex(0);
            d.pageControlMain->setCurrentWidget(d.tabDNCSend);
            // setText puts in text that typing would not allow, such as letters or a minus sign,
            // so the check made on OK has to catch it.
            d.findChild<QLineEdit*>(QString::fromLatin1(c.field))->setText(QString::fromLatin1(c.text)); // as pasted
            // Without this the prompts of earlier rounds would add up and the count of 1 would
            // hold for the first case alone.
            prompts.clear();
            d.cmdOk->click();
            ASSERT_EQ(prompts.shown().size(), 1u);
            EXPECT_EQ(prompts.last().text, c.message);
            EXPECT_TRUE(d.isVisible()) << "the dialog stays for a correction";
            EXPECT_EQ(d.pageControlMain->currentWidget(), d.tabDNCGeneral);
        }
    });
    EXPECT_EQ(f->machines[1].delay, entry.delay);
    EXPECT_EQ(f->machines[1].cDelay, entry.cDelay);
    // The speed was changed in each round and was valid. It must still be the old one, because a
    // refused delay holds back the other settings too.
    EXPECT_EQ(f->machines[1].speed, entry.speed);
    EXPECT_EQ(iniBytes(), before);
    withSettings(*f, 1, [&](TDNCParmsForm& d) {
        // The upper limit itself is allowed: 65535 is stored, while 65536 was refused above. The
        // empty field is stored as 0.
        d.txtDelay->setText("65535");
        d.txtCDelay->setText("");
        d.cmdOk->click();
    });
    EXPECT_EQ(f->machines[1].delay, 65535);
    EXPECT_EQ(f->machines[1].cDelay, 0);
}

// Another program holds dnc.ini's lock: OK waits a bounded time, then says so
// and changes nothing; the same for the Machine List.
TEST_F(MachineSettings, ALockedMachineListFileChangesNothing)
{
    TMainForm* f = shown(threeMachines("A"));
    // Shortens the wait so that the test does not sit through the normal time for the lock.
    f->dncIniLockWait = std::chrono::milliseconds(50);
    const std::string before = iniBytes();
    // The lock is on a file of its own beside dnc.ini. A flock lock belongs to the open file
    // description, so this one shuts out the dialog even though both are in the same process.
    const int holder = ::open((iniPath + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    const int32_t speed = f->machines[1].speed;
    withSettings(*f, 1, [&](TDNCParmsForm& d) {
        d.comboSpeed->setCurrentIndex(0);
        d.cmdOk->click();
        ASSERT_FALSE(prompts.shown().empty());
        // The message names the file without its directory, so the text after the last slash is
        // compared.
        EXPECT_EQ(prompts.last().text, iniPath.substr(iniPath.rfind('/') + 1) + " is locked by another program");
        EXPECT_TRUE(d.isVisible());
    });
    EXPECT_EQ(f->machines[1].speed, speed);
    EXPECT_EQ(iniBytes(), before);
    ::close(holder); // the lock goes with it
    prompts.clear();
    // The same change succeeds once the lock is free. This shows that the lock was the reason for
    // the refusal and that the failed try left nothing behind to block the next. The first speed
    // item is 110.
    withSettings(*f, 1, [&](TDNCParmsForm& d) {
        d.comboSpeed->setCurrentIndex(0);
        d.cmdOk->click();
    });
    EXPECT_TRUE(prompts.shown().empty());
    EXPECT_EQ(f->machines[1].speed, 110);
    EXPECT_NE(iniBytes(), before);
}

TEST_F(MachineSettings, TriggersAreEditedInTheInsertCharacterWindow)
{
    // Format 2 is hexadecimal, so 65 to 68 show as 41 to 44 and 13 as 0D. A stored 0 means an
    // empty place and shows as no text.
    TMainForm* f = shown("[LastDFmt]\r\nFmt=2\r\n[M0]\r\nName=A\r\nTrig0=65,66,67,68\r\nTrig4=13,0,0,0\r\n");
    withSettings(*f, 0, [&](TDNCParmsForm& d) {
        EXPECT_TRUE(d.optHexDn->isChecked());
        EXPECT_TRUE(d.optHexUp->isChecked());
        EXPECT_EQ(texts(d, "txtTrigStartDown"), (QStringList{"41", "42", "43", "44"}));
        EXPECT_EQ(texts(d, "txtTrigStartUp"), (QStringList{"0D", "", "", ""}));

        d.pageControlMain->setCurrentWidget(d.tabDNCSend);
        QTest::mouseClick(field(d, "txtTrigStartDown2"), Qt::LeftButton);
        ASSERT_NE(FrmInsertChar, nullptr);
        EXPECT_TRUE(FrmInsertChar->isVisible());
        EXPECT_EQ(d.lblDesc->text(), "Character(s) sent TO CNC control to tell it to start receiving data.");
        EXPECT_TRUE(d.imgArrowRt->isVisibleTo(&d));
        EXPECT_FALSE(d.imgArrowLt->isVisibleTo(&d));
        // Code 0 stands for an empty place and has no row, which leaves codes 1 to 255. The row is
        // the code minus 1: row 64 is code 65, "A".
        EXPECT_EQ(FrmInsertChar->listChar->count(), 255);
        EXPECT_EQ(FrmInsertChar->listChar->item(0)->text(), "01 001 SOH Ctrl-A");
        EXPECT_EQ(FrmInsertChar->listChar->item(64)->text(), "41 065 A");

        // Clear takes out the second character and closes the gap, so 43 and 44 each move down one
        // place and the fourth is empty. Insert without a chosen row, further down, leaves the gap
        // open.
        FrmInsertChar->cmdClear->click();
        EXPECT_EQ(texts(d, "txtTrigStartDown"), (QStringList{"41", "43", "44", ""}));

        QTest::mouseClick(field(d, "txtTrigStartDown4"), Qt::LeftButton);
        // The window stays open while another edit is clicked; `curTrigEdit` then decides where
        // Insert puts its character.
        EXPECT_EQ(d.curTrigEdit, field(d, "txtTrigStartDown4"));
        FrmInsertChar->listChar->setCurrentRow(12); // code 13
        FrmInsertChar->cmdInsert->click();
        EXPECT_EQ(texts(d, "txtTrigStartDown"), (QStringList{"41", "43", "44", "0D"}));

        // Insert with no row chosen empties its place; the later characters
        // stay where they are, and the description says that the gap is skipped.
        const QString description = "Character(s) sent TO CNC control to tell it to start receiving data.";
        QTest::mouseClick(field(d, "txtTrigStartDown2"), Qt::LeftButton);
        EXPECT_EQ(d.lblDesc->text(), description);
        FrmInsertChar->listChar->setCurrentRow(-1);
        FrmInsertChar->cmdInsert->click();
        EXPECT_EQ(texts(d, "txtTrigStartDown"), (QStringList{"41", "", "44", "0D"}));
        // The note lists the characters that remain, in the format on show. It must still be there
        // after a click on another place of the same trigger, as the next check requires.
        EXPECT_EQ(d.lblDesc->text(), description + "\nAn empty place is skipped: the trigger is 41, 44, 0D.");
        QTest::mouseClick(field(d, "txtTrigStartDown3"), Qt::LeftButton);
        EXPECT_EQ(d.lblDesc->text(), description + "\nAn empty place is skipped: the trigger is 41, 44, 0D.");

        // A Send-page format button leaves the Receive page alone.
        d.optCtrlDn->click();
        // The same codes in another notation: 41 becomes A, 44 becomes D and 0D becomes Ctrl-M.
        // The gap stays where it was.
        EXPECT_EQ(texts(d, "txtTrigStartDown"), (QStringList{"A", "", "D", "Ctrl-M"}));
        EXPECT_TRUE(d.optHexUp->isChecked());
        EXPECT_EQ(texts(d, "txtTrigStartUp"), (QStringList{"0D", "", "", ""}));

        // A page change closes the window; OK stores the format of the page showing.
        d.pageControlMain->setCurrentWidget(d.tabDNCReceive);
        // The global pointer goes back to null when the window closes, which is how the tests tell
        // that it is gone.
        EXPECT_EQ(FrmInsertChar, nullptr);
        d.cmdOk->click();
    });
    EXPECT_EQ(f->machines[0].Trigger(0), "AD\r");
    // The Receive page is showing and is still in hexadecimal, so 2 is stored although the Send
    // page was switched to control characters.
    EXPECT_EQ(f->triggerFormat, 2);
    platform::IniFile ini(iniPath);
    // The gap is closed and the free place at the end is filled with 0, giving 65, 68, 13, 0.
    EXPECT_EQ(ini.ReadString("M0", "Trig0", ""), "65,68,13,0") << "stored closed up";
    EXPECT_EQ(ini.ReadString("LastDFmt", "Fmt", ""), "2");
}

TEST_F(MachineSettings, InsertCharacterWindowOpensBesideTheDialog)
{
    TMainForm* f = shown(threeMachines("A"));
    // Treats each place with x of 0 or more as lying on a monitor, so the outcome does not depend
    // on the screens of the machine running the test.
    f->regData->SetScreenTest([](int x, int) { return x >= 0; });
    // At 10 the place on the left would start at 10 - width - 5, below 0, so the right side has to
    // be used. At 600 there is room on the left.
    for (int left : {10, 600}) {
        f->dialogPos = {left, 100};
        withSettings(*f, 0, [&](TDNCParmsForm& d) {
            // The dialog is wider than the test screen, which pulls it to
            // the left edge: put it where the case needs it.
            d.move(left, 100);
            EXPECT_EQ(d.x(), left);
            d.pageControlMain->setCurrentWidget(d.tabDNCReceive);
            QTest::mouseClick(field(d, "txtTrigStopUp1"), Qt::LeftButton);
            ASSERT_NE(FrmInsertChar, nullptr);
            EXPECT_EQ(d.lblDescUp->text(),
                      "Character(s) sent TO CNC control to acknowledge that upload has finished.");
            EXPECT_EQ(FrmInsertChar->y(), d.y());
            if (left == 10) { // the place on the left lies on no monitor; the right one is pulled on to the screen
                // The wanted x is the dialog's right edge plus 5. Pulling the window on to the
                // screen can only make it smaller, so this is an upper limit, and the next check
                // makes sure that the whole frame is on the screen.
                EXPECT_LE(FrmInsertChar->x(), d.x() + d.width() + 5);
                EXPECT_TRUE(d.screen()->availableGeometry().contains(FrmInsertChar->frameGeometry()));
            } else {
                // On the left the window ends 5 pixels before the dialog, which needs no
                // correction here, so the exact place is expected.
                EXPECT_EQ(FrmInsertChar->x(), d.x() - FrmInsertChar->width() - 5);
            }
            FrmInsertChar->cmdClose->click();
            EXPECT_EQ(FrmInsertChar, nullptr);
        });
    }
}

} // namespace
