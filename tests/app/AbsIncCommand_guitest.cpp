// Edit > Linear Abs<->Inc...: the dialog on the selected lines of the active
// G-code window.
#include "FrameFixture.h"

#include "analysis/qt/frmAbsIncL.h"
#include "editor/frmChild.h"
#include "platform/qt/QtPrompter.h"
#include "settings/RegData.h"
#include "syntaxedit/EditView.h"
#include "syntaxedit/ViewHelpers.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>

#include <functional>

namespace {

class AbsIncCommand : public FrameFixture {
protected:
    TMDIChild& Open(const std::string& text)
    {
        f = frame({write("a.nc", text)});
        f->FormShow();
        f->regData->SetWarnInfo(8 | 4);
        return *qobject_cast<TMDIChild*>(f->mdiArea()->currentSubWindow()->widget());
    }
    void Work(const std::function<void(TAbsIncL&)>& body)
    {
        bool seen = false;
        // The proposal reports progress (and lets events through) before the
        // dialog runs: wait for it to be shown.
        testwait::WhenModal<TAbsIncL>([&](TAbsIncL* d) {
            ASSERT_NE(d, nullptr);
            seen = true;
            body(*d);
            d->cmdClose->click();
        });
        QAction* a = f->findChild<QAction*>(QStringLiteral("mnuELAbsInc"));
        ASSERT_NE(a, nullptr);
        f->findChild<QMenu*>(QStringLiteral("mnuEdit"))->aboutToShow();
        ASSERT_TRUE(a->isEnabled());
        a->trigger();
        EXPECT_TRUE(seen);
    }
    TMainForm* f = nullptr;
};

const char* const kProgram = "G0 X7.\r\nG91\r\nX1.\r\nX2.5\r\nN10 G01 X10.5 Y20. (CUT)\r\nG2 X12. Y20. R1.\r\nM30\r\n";

TEST_F(AbsIncCommand, ProposesConvertsAndSelectsTheNewLines)
{
    TMDIChild& c = Open(kProgram);
    f->regData->SetWarnInfo(8); // no save question before the second Convert
    SelectRange(*c.text1View, 4, 3, 5, 2, false); // from mid-line to mid-line
    Work([&](TAbsIncL& d) {
        EXPECT_EQ(d.txtCurrX->text(), "10.5");
        EXPECT_EQ(d.txtCurrY->text(), "0");
        EXPECT_FALSE(d.lblNoSelection->isVisibleTo(&d));
        // A field that holds no number is refused, and the box says which.
        d.txtCurrY->setText("--1.5");
        const std::size_t shown = prompts.shown().size();
        d.cmdOk->click();
        ASSERT_EQ(prompts.shown().size(), shown + 1);
        EXPECT_EQ(prompts.last().text, "Current tool position Y takes a number, such as 10, 10.5 or -0.25.");
        EXPECT_EQ(c.text1Doc->Text(), kProgram);
        d.txtCurrX->setText("0"); // a number without a point is taken as it stands
        d.txtCurrY->setText("");
        d.optIncToAbs->setChecked(true);
        EXPECT_EQ(d.cbG9091start->text(), "Insert G90 at start");
        d.optAbsToInc->setChecked(true);
        EXPECT_EQ(d.cbG9091start->text(), "Insert G91 at start");
        d.cbG9091start->setChecked(true);
        d.cmdOk->click();
        EXPECT_EQ(GetSelectionText(*c.text1View), "G91\r\nN10G01X10.5Y20.(CUT)\r\nG2X1.5Y0.R1.");
        // Convert again on the new selection: back to absolute.
        d.cbG9091start->setChecked(false);
        d.optIncToAbs->setChecked(true);
        d.cmdOk->click();
    });
    EXPECT_EQ(GetLineText(*c.text1Doc, 6), "G2X12.0Y20.R1.");
    EXPECT_NE(prompts.last().text.find("Circle commands were encountered"), std::string::npos);
    c.text1Doc->Undo();
    EXPECT_EQ(GetLineText(*c.text1Doc, 6), "G2X1.5Y0.R1."); // each Convert is one undo step
    c.text1Doc->Undo();
    EXPECT_EQ(c.text1Doc->Text(), kProgram);
}

// The program's own prompter: a question raised from the stay-on-top dialog
// opens over it (parented to it, on top as well), not behind it where the
// dialog would seem to hang.
TEST_F(AbsIncCommand, QuestionsOpenOverTheDialogThatAsks)
{
    TMDIChild& c = Open(kProgram);
    f->regData->SetWarnInfo(8); // the result message
    f->show();
    platform::QtPrompter qtPrompter(f);
    platform::ScopedPrompter useQt(qtPrompter);
    SelectRange(*c.text1View, 4, 3, 5, 2, false);
    QWidget* dialog = nullptr;
    QWidget* boxParent = nullptr;
    bool boxOnTop = false;
    QString boxText;
    Work([&](TAbsIncL& d) {
        dialog = &d;
        EXPECT_TRUE(d.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        testwait::WhenModal<QMessageBox>([&](QMessageBox* box) {
            ASSERT_NE(box, nullptr);
            boxParent = box->parentWidget();
            boxOnTop = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            boxText = box->text();
            box->accept();
        });
        d.cmdOk->click();
    });
    EXPECT_TRUE(boxText.contains("Circle commands were encountered")) << boxText.toStdString();
    EXPECT_EQ(boxParent, dialog);
    EXPECT_TRUE(boxOnTop);
}

TEST_F(AbsIncCommand, ToIncrementalAndBackGivesEveryValueAgain)
{
    const std::string text = "G0 X0.\r\nX1.25\r\nX3.\r\nX4.5\r\nN10 G1 X0.\r\nM30\r\n";
    TMDIChild& c = Open(text);
    f->regData->SetWarnInfo(0);
    SelectRange(*c.text1View, 1, 0, 4, 0, false);
    Work([&](TAbsIncL& d) {
        EXPECT_EQ(d.txtCurrX->text(), "0");
        d.cmdOk->click();
        EXPECT_EQ(c.text1Doc->Text(), "G0 X0.\r\nX1.25\r\nX1.75\r\nX1.5\r\nN10G1X-4.5\r\nM30\r\n");
        d.optIncToAbs->setChecked(true);
        d.cmdOk->click();
        EXPECT_EQ(c.text1Doc->Text(), "G0 X0.\r\nX1.25\r\nX3.00\r\nX4.50\r\nN10G1X0.00\r\nM30\r\n");
    });
}

TEST_F(AbsIncCommand, WithoutASelectionTheDialogSaysWhatItNeeds)
{
    TMDIChild& c = Open(kProgram);
    ASSERT_FALSE(c.text1View->HasSelection());
    Work([](TAbsIncL& d) {
        EXPECT_FALSE(d.cmdOk->isEnabled());
        EXPECT_TRUE(d.txtCurrX->text().isEmpty());
        EXPECT_TRUE(d.lblNoSelection->isVisible());
    });
    EXPECT_EQ(c.text1Doc->Text(), kProgram);
}

TEST_F(AbsIncCommand, RefusesASelectionWithG90OrG91)
{
    TMDIChild& c = Open(kProgram);
    SelectRange(*c.text1View, 1, 0, 2, 1, false);
    Work([](TAbsIncL& d) {
        EXPECT_FALSE(d.cmdOk->isEnabled());
        EXPECT_TRUE(d.txtCurrX->text().isEmpty());
    });
    EXPECT_EQ(prompts.last().text, "This function will not process selected blocks because a G90 or G91 is present.");
}

// A variable or an expression on an axis leaves no number to convert from:
// Convert changes nothing and names the lines.
TEST_F(AbsIncCommand, RefusesAxisWordsWrittenWithAnExpression)
{
    const std::string text = "G0 X1. Y0.1234\r\nX[#1+2.] Y7.\r\nY-0.5\r\nG1 Z#3\r\nM30\r\n";
    TMDIChild& c = Open(text);
    SelectRange(*c.text1View, 1, 0, 3, 2, false);
    Work([&](TAbsIncL& d) {
        EXPECT_EQ(d.txtCurrY->text(), "0.1234");
        d.cmdOk->click();
    });
    EXPECT_EQ(prompts.last().text, "These lines hold X, Y or Z words written with a variable or an expression, which "
                                   "cannot be converted; nothing was changed. Lines 2, 4.");
    EXPECT_EQ(c.text1Doc->Text(), text);
}

// After incremental moves the proposal keeps the decimals of the finest word
// that built it, and the conversion from it is exact.
TEST_F(AbsIncCommand, ProposesThePositionWithTheFinestDecimals)
{
    const std::string text = "G91 G1 X0.0005 F100.\r\nX10001.362\r\nY1.25\r\nY.5\r\nX1. Y.25\r\nM30\r\n";
    TMDIChild& c = Open(text);
    f->regData->SetWarnInfo(0);
    SelectRange(*c.text1View, 4, 0, 4, 3, false);
    Work([&](TAbsIncL& d) {
        EXPECT_EQ(d.txtCurrX->text(), "10001.3625");
        EXPECT_EQ(d.txtCurrY->text(), "1.75");
        d.optIncToAbs->setChecked(true);
        d.cmdOk->click();
    });
    EXPECT_EQ(GetLineText(*c.text1Doc, 4), "X10002.3625Y2.00");
}

TEST_F(AbsIncCommand, AskedSaveQuestionCancelledChangesNothing)
{
    TMDIChild& c = Open(kProgram);
    c.text1Doc->InsertLine(c.text1Doc->LineCount(), "M2");
    c.text1Doc->EmptyUndoBuffer();
    c.text1Doc->SetModified(true);
    const std::string before = c.text1Doc->Text();
    SelectRange(*c.text1View, 4, 0, 4, 5, false);
    prompts.answer(platform::Answer::Cancel);
    Work([](TAbsIncL& d) { d.cmdOk->click(); });
    EXPECT_NE(prompts.last().text.find("should be saved before this operation"), std::string::npos);
    EXPECT_EQ(c.text1Doc->Text(), before);
    EXPECT_FALSE(c.text1Doc->CanUndo());
}

}  // namespace
