// DNC > DNC Configuration: the Machine List dialog (with its copy-name
// dialog) and the Machine Configurations submenu, reached through the menu.
#include "app/DncFrameFixture.h"

#include "dnc/qt/frmMTListCopy.h"
#include "dnc/qt/frmMachListMaint.h"

#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>

namespace {

class MachineList : public DncFrameFixture {
protected:
    // Opens Machine List through its menu item and runs `inDialog` in it; a
    // dialog still open afterwards is cancelled.
    void withMachineList(TMainForm& f, const std::function<void(TMachListMaint&)>& inDialog)
    {
        // The callback is registered before the trigger, since the modal dialog holds trigger()
        // until it closes. The flag proves that the callback ran; without it a dialog that failed
        // to open would skip all the expectations in `inDialog` and the test would still pass.
        bool shown = false;
        whenModal<TMachListMaint>([&](TMachListMaint& d) {
            shown = true;
            inDialog(d);
            // A callback that has closed the dialog itself leaves nothing to cancel. A failed
            // ASSERT in `inDialog` returns from that lambda alone, so control still gets here and
            // the dialog is closed before the test goes on.
            if (d.isVisible())
                d.cmdCancel->click();
        });
        f.Action("mnuODNCMlist")->trigger();
        EXPECT_TRUE(shown);
    }
    // Reads the names from the list widget, not from `workList`, so a test can check what the user
    // sees apart from the data behind it.
    static QStringList rows(TMachListMaint& d)
    {
        QStringList out;
        for (int i = 0; i < d.listExistingMachNames->count(); ++i)
            out << d.listExistingMachNames->item(i)->text();
        return out;
    }
    // Goes through the button, so the dialog's own checks apply. click() does nothing on a
    // disabled button, so a text that leaves Add disabled adds no row and raises no prompt.
    static void add(TMachListMaint& d, const QString& name)
    {
        d.txtMTName->setText(name);
        d.cmdAddMT->click();
    }
};

TEST_F(MachineList, AddRefusesDuplicatesAndCancelKeepsEverything)
{
    TMainForm* f = shown(threeMachines("Mill 1"));
    // The raw bytes are compared at the end, which also catches a rewrite that would leave the
    // same values in another layout.
    const std::string before = iniBytes();
    withMachineList(*f, [&](TMachListMaint& d) {
        EXPECT_FALSE(d.cmdAddMT->isEnabled());
        EXPECT_FALSE(d.cmdClose->isEnabled());
        // Differs from "Mill 1" in case alone and still counts as a duplicate.
        add(d, "mill 1");
        ASSERT_EQ(prompts.shown().size(), 1u);
        EXPECT_EQ(prompts.last().text, "Duplicate name");
        EXPECT_EQ(prompts.last().caption, f->msgCaption);
        EXPECT_EQ(prompts.last().icon, platform::Icon::Error);
        EXPECT_EQ(d.workList.size(), 3u);
        EXPECT_FALSE(d.cmdClose->isEnabled());

        // The dialog edits `workList`, while the frame's `machines` stays as it was until the list
        // is accepted. That is why Cancel below can drop an addition and a deletion together.
        add(d, "Mill 2");
        EXPECT_EQ(rows(d), (QStringList{"Mill 1", "B", "C", "Mill 2"}));
        EXPECT_EQ(d.workList.back().port, 2); // the defaults of a new machine
        EXPECT_EQ(d.workList.back().extDn, ".ncc");
        EXPECT_TRUE(d.cmdClose->isEnabled());
        // The field is emptied and keeps the focus for the next name.
        EXPECT_TRUE(d.txtMTName->text().isEmpty());
        EXPECT_EQ(d.focusWidget(), d.txtMTName);
        EXPECT_FALSE(d.cmdAddMT->isEnabled());
        QTest::keyClicks(d.txtMTName, "Lathe 2");
        d.cmdAddMT->click();
        EXPECT_EQ(rows(d).back(), "Lathe 2");
        // The count still stands at 1 from "mill 1", so neither addition since then raised a
        // prompt.
        EXPECT_EQ(prompts.shown().size(), 1u) << "no Duplicate name for a new name";
        add(d, "Mill 2"); // the same text again
        EXPECT_EQ(prompts.shown().size(), 2u);

        // Quotes and commas never reach a name, typed or pasted.
        d.txtMTName->clear();
        QTest::keyClicks(d.txtMTName, "a\"b,c");
        EXPECT_EQ(d.txtMTName->text(), "abc");
        // setText sends no key events, so this shows that the characters are dropped from the text
        // itself and not just refused as keystrokes.
        d.txtMTName->setText("x,\"y");
        EXPECT_EQ(d.txtMTName->text(), "xy");

        // Row 1 is B. The machines after it close up, and the two added names keep their order.
        d.listExistingMachNames->setCurrentRow(1);
        d.cmdDelMT->click();
        EXPECT_EQ(rows(d), (QStringList{"Mill 1", "C", "Mill 2", "Lathe 2"}));
        d.cmdCancel->click();
    });
    // All three views must agree after Cancel: the machines in memory, the file and the submenu.
    EXPECT_EQ(f->machines.size(), 3u);
    EXPECT_EQ(iniBytes(), before);
    EXPECT_EQ(configItems(*f), (QStringList{"Mill 1", "B", "C"}));
}

// dnc.ini keeps no blanks at the ends of a value: a name is taken without
// them, so the list after a restart is the list that was made.
TEST_F(MachineList, NamesLoseTheBlanksAtTheirEndsAndComeBackAsMadeAfterARestart)
{
    TMainForm* f = shown(threeMachines("Mill 1"));
    withMachineList(*f, [&](TMachListMaint& d) {
        // Blanks and tabs are cut at the ends only. "Mill 1 " and " mill 1" shrink to the existing
        // name and are refused, while "Mill 1 2" keeps its inner blanks and is a name of its own.
        for (const char* typed : {"Mill 1 ", " mill 1", "  Lathe 2\t ", "Mill 1 2"})
            add(d, typed);
        EXPECT_EQ(rows(d), (QStringList{"Mill 1", "B", "C", "Lathe 2", "Mill 1 2"}));
        ASSERT_EQ(prompts.shown().size(), 2u);  // the first two are Mill 1 again
        EXPECT_EQ(prompts.last().text, "Duplicate name");
        // Blanks alone count as an empty name, so Add stays disabled.
        d.txtMTName->setText("   ");
        EXPECT_FALSE(d.cmdAddMT->isEnabled());
        d.listExistingMachNames->setCurrentRow(0);
        // The copy dialog is modal on top of the Machine List, so its callback too must be waiting
        // before Copy is clicked.
        whenModal<TMTListCopy>([](TMTListCopy& c) {
            c.txtNewName->setText("  ");
            EXPECT_FALSE(c.cmdOk->isEnabled());
            // The keys go in after the two blanks already there, so the field holds "  Mill 3 "
            // and the stored name must lose blanks at both ends.
            QTest::keyClicks(c.txtNewName, "Mill 3 ");
            c.cmdOk->click();
        });
        d.cmdCopyMT->click();
        d.cmdClose->click();
    });
    const QStringList made{"Mill 1", "B", "C", "Lathe 2", "Mill 1 2", "Mill 3"};
    EXPECT_EQ(configItems(*f), made);
    // The line end is part of the search text: a blank left after the name in the file would make
    // it fail.
    EXPECT_NE(iniBytes().find("Name=Lathe 2\r\n"), std::string::npos);

    TMainForm* again = shown("");  // the next start reads dnc.ini again
    EXPECT_EQ(configItems(*again), made);
    withMachineList(*again, [&](TMachListMaint& d) { EXPECT_EQ(rows(d), made); });
}

TEST_F(MachineList, CopyAppendsAndMovesReorder)
{
    TMainForm* f = shown(threeMachines("A"));
    withMachineList(*f, [&](TMachListMaint& d) {
        // The middle row of three can move either way, so both move buttons must be enabled.
        d.listExistingMachNames->setCurrentRow(1);
        EXPECT_TRUE(d.cmdCopyMT->isEnabled());
        EXPECT_TRUE(d.cmdMTUp->isEnabled());
        EXPECT_TRUE(d.cmdMTDn->isEnabled());
        // A refused copy name, then a good one.
        whenModal<TMTListCopy>([](TMTListCopy& c) {
            EXPECT_FALSE(c.cmdOk->isEnabled());
            // Copy names follow the same rule as added ones: "a" collides with "A" whatever the
            // case, and the list keeps its three machines.
            QTest::keyClicks(c.txtNewName, "a");
            c.cmdOk->click();
        });
        d.cmdCopyMT->click();
        EXPECT_EQ(prompts.last().text, "Duplicate name");
        EXPECT_EQ(d.workList.size(), 3u);
        d.listExistingMachNames->setCurrentRow(1);
        whenModal<TMTListCopy>([](TMTListCopy& c) {
            // The comma is dropped as in the Add field, so the copy is called "B2".
            QTest::keyClicks(c.txtNewName, "B,2");
            c.cmdOk->click();
        });
        d.cmdCopyMT->click();
        // A copy goes to the end of the list, not beside its source: index 3 after A, B and C.
        ASSERT_EQ(d.workList.size(), 4u);
        dnc::MEntry copy = d.workList[3];
        EXPECT_EQ(copy.name, "B2");
        copy.name = d.workList[1].name;
        // These are the settings of B, the row that was selected. A copy that started from the
        // defaults of a new machine would differ here.
        EXPECT_EQ(copy.speed, 9600);
        EXPECT_EQ(copy.Trigger(0), "\x12");
        EXPECT_EQ(copy.filterDn, "%");
        EXPECT_EQ(copy.funct, 3);

        // Up on row 2 makes it row 1, selected, with Up disabled.
        d.listExistingMachNames->setCurrentRow(1);
        d.cmdMTUp->click();
        EXPECT_EQ(rows(d), (QStringList{"B", "A", "C", "B2"}));
        EXPECT_EQ(d.listExistingMachNames->currentRow(), 0);
        EXPECT_FALSE(d.cmdMTUp->isEnabled());
        EXPECT_TRUE(d.cmdMTDn->isEnabled());
        d.cmdClose->click();
    });
    ASSERT_EQ(f->machines.size(), 4u);
    EXPECT_EQ(f->machines[0].name, "B");
    EXPECT_EQ(configItems(*f), (QStringList{"B", "A", "C", "B2"}));
    // The file is read afresh to check what was stored. Section numbers follow the list order, so
    // the fourth machine is in M3.
    platform::IniFile ini(iniPath);
    EXPECT_EQ(ini.ReadString("M3", "Name", ""), "B2");
    EXPECT_EQ(ini.ReadString("M3", "Comm", ""), "3,9600");
}

TEST_F(MachineList, OkRewritesTheFileAndTheSubmenu)
{
    // A key that only a hand edit could have put there shows the rewrite.
    TMainForm* f = shown(threeMachines("A") + "Hand=1\r\n");
    // Just one of the three machines is on the Send menu. That is B, as its deletion further down
    // shows.
    ASSERT_EQ(f->Action("mnuDNCDown")->menu()->actions().size(), 1);
    withMachineList(*f, [&](TMachListMaint& d) {
        d.listExistingMachNames->setCurrentRow(1);
        // Up takes B to row 0 and Down brings it back without a new selection, because the
        // selection moves with the machine. The order ends as it began, yet OK still writes the
        // file, and the hand-made key is gone.
        d.cmdMTUp->click();
        d.cmdMTDn->click();
        EXPECT_EQ(rows(d), (QStringList{"A", "B", "C"}));
        d.cmdClose->click();
    });
    EXPECT_EQ(iniBytes().find("Hand=1"), std::string::npos);

    withMachineList(*f, [&](TMachListMaint& d) {
        d.listExistingMachNames->setCurrentRow(1);
        d.cmdDelMT->click();
        // After a deletion these buttons stay disabled until a row is chosen again.
        EXPECT_FALSE(d.cmdDelMT->isEnabled());
        EXPECT_FALSE(d.cmdMTUp->isEnabled());
        d.cmdClose->click();
    });
    EXPECT_EQ(configItems(*f), (QStringList{"A", "C"}));
    // The tags are positions in the machine list, so they are numbered anew: C had 2 and now has
    // 1. A tag left at 2 would point past the end of the two machines.
    EXPECT_EQ(configTags(*f), (std::vector<int>{0, 1}));
    // B was the only machine to send to or receive from.
    for (const char* item : {"mnuDNCDown", "mnuDNCUp"}) {
        EXPECT_TRUE(f->Action(item)->menu()->isEmpty()) << item;
        EXPECT_FALSE(f->Action(item)->isEnabled()) << item;
    }
    platform::IniFile ini(iniPath);
    // C moves from section M2 to M1, and the section left over at the end must go, or the next
    // start would find a third machine.
    EXPECT_EQ(ini.ReadString("M1", "Name", ""), "C");
    EXPECT_FALSE(ini.SectionExists("M2"));

    // An emptied list leaves the submenu empty and disabled; a new machine enables it again.
    withMachineList(*f, [&](TMachListMaint& d) {
        // Row 0 has to be chosen in each round: Delete is disabled after a deletion, a click on it
        // would do nothing, and the loop would not end.
        while (d.listExistingMachNames->count()) {
            d.listExistingMachNames->setCurrentRow(0);
            d.cmdDelMT->click();
        }
        d.cmdClose->click();
    });
    EXPECT_TRUE(configItems(*f).isEmpty());
    // The submenu's own item is disabled as well, so an empty submenu cannot be opened.
    EXPECT_FALSE(f->Action("mnuODNCMCfg")->isEnabled());
    withMachineList(*f, [&](TMachListMaint& d) {
        add(d, "New");
        d.cmdClose->click();
    });
    EXPECT_EQ(configItems(*f), (QStringList{"New"}));
    EXPECT_TRUE(f->Action("mnuODNCMCfg")->isEnabled());
}

TEST_F(MachineList, AHundredAndFirstMachineIsRefused)
{
    std::string ini = "[LastDFmt]\r\nFmt=0\r\n";
    // Builds sections M0 to M99, which fills the list exactly to its limit. All 100 must load, so
    // the refusal below concerns the addition and not the reading.
    for (int i = 0; i < 100; ++i)
        ini += "[M" + std::to_string(i) + "]\r\nName=M" + std::to_string(i) + "\r\n";
    TMainForm* f = shown(ini);
    ASSERT_EQ(f->machines.size(), 100u);
    withMachineList(*f, [&](TMachListMaint& d) {
        // The name is new, so the single prompt can come from the limit alone and not from the
        // duplicate check.
        add(d, "One more");
        EXPECT_EQ(d.workList.size(), 100u);
        ASSERT_EQ(prompts.shown().size(), 1u);
        EXPECT_NE(prompts.last().text.find("at most 100 machines"), std::string::npos);
    });
}

TEST_F(MachineList, TheMenuHoldsTheConfigurationSubmenuLast)
{
    TMainForm* f = shown(threeMachines("A"));
    const QList<QAction*> dnc = f->mnuDNC->actions();
    ASSERT_FALSE(dnc.isEmpty());
    QAction* cfg = f->Action("mnuODNCCfg");
    ASSERT_NE(cfg, nullptr);
    EXPECT_TRUE(cfg->isVisible());
    EXPECT_EQ(cfg->text(), "&DNC Configuration");
    // The configuration item comes last unless a help item follows it. With eight actions its
    // index is 7, or 6 when the last one is mnuDNCHelp.
    EXPECT_EQ(dnc.indexOf(cfg), dnc.size() - 1 - (dnc.back()->objectName() == "mnuDNCHelp" ? 1 : 0));
    EXPECT_EQ(configTags(*f), (std::vector<int>{0, 1, 2}));
    // Outside DNC mode the command does nothing.
    TMainForm* plain = shown(threeMachines("A"), {});
    // The handler is called directly, with no callback waiting. The call must return at once and
    // leave no modal window behind.
    plain->mnuODNCMlistClick();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

} // namespace
