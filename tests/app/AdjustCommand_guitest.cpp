// Global > Adjust... and its toolbar buttons: the Adjust dialog runs the
// transform, feeds and speeds, rotate and mirror workers over the active
// document as one undo step.
#include "FrameFixture.h"

#include "analysis/qt/frmAdjust.h"
#include "app/FrameCommands.h"
#include "editor/frmChild.h"
#include "platform/Registry.h"
#include "settings/RegData.h"
#include "syntaxedit/EditView.h"
#include "syntaxedit/ViewHelpers.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMdiArea>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <signal.h>
#include <sys/resource.h>

namespace {

// Drives the Adjust dialog end to end: a program text is opened in a frame, a menu or toolbar
// action is triggered, and the modal dialog is worked from inside its own event loop. Open must
// run before Work, because it sets the frame in which Work looks up the action. Each test then
// compares the document's text, and many also check the wording of the last recorded prompt.
// TMPDIR points to a private directory for the length of a test, so that work files left behind
// can be counted.
class AdjustCommand : public FrameFixture {
protected:
    // The old TMPDIR is read before it is overwritten, so that TearDown can put it back. The
    // assertion on temp comes first, since an invalid directory would give an unusable path.
    void SetUp() override
    {
        FrameFixture::SetUp();
        ASSERT_TRUE(temp.isValid());
        oldTmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", temp.path().toLocal8Bit());
    }
    // The environment and the default locale belong to the whole process and would leak into later
    // tests. The locale is reset here because the preset test switches it to German and does not
    // switch it back itself.
    void TearDown() override
    {
        qputenv("TMPDIR", oldTmp);
        QLocale::setDefault(QLocale::c());
        FrameFixture::TearDown();
    }
    // A frame with one window holding text (as a G-code file).
    TMDIChild& Open(const std::string& text, const std::string& name = "a.nc")
    {
        f = frame({write(name, text)});
        f->FormShow();
        // A test that needs other warning bits calls SetWarnInfo again after Open; a value set
        // earlier would be overwritten here.
        f->regData->SetWarnInfo(8 | 4);
        TMDIChild* c = qobject_cast<TMDIChild*>(f->mdiArea()->currentSubWindow()->widget());
        return *c;
    }
    // Triggers a command and works the modal dialog it opens.
    void Work(const char* action, const std::function<void(TAdjust&)>& body)
    {
        bool seen = false;
        // The timer is queued before the trigger because trigger() does not return while the modal
        // dialog is open; the dialog's own event loop fires it.
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<TAdjust*>(QApplication::activeModalWidget());
            // A failed ASSERT leaves just this lambda. The seen flag carries the result out, so
            // that the outer function can still fail with the action's name.
            ASSERT_NE(d, nullptr);
            seen = true;
            body(*d);
            // Ends the modal loop so that trigger() can return. A failed ASSERT in body returns
            // from body alone, so this click still happens.
            d->cmdClose->click();
        });
        QAction* a = f->findChild<QAction*>(QString::fromLatin1(action));
        ASSERT_NE(a, nullptr);
        // Triggering a disabled action does nothing, so it is caught here with a clear message
        // rather than as a dialog that never came.
        ASSERT_TRUE(a->isEnabled()) << action;
        a->trigger();
        EXPECT_TRUE(seen) << action;
    }
    // Counts the files in the test's temporary directory whose names begin with vxk; 0 after a run
    // means that the work files were removed, also when the run was refused or failed.
    int WorkFilesLeft() const { return QDir(temp.path()).entryList({QStringLiteral("vxk*")}, QDir::Files).size(); }

    QTemporaryDir temp;
    QByteArray oldTmp;
    TMainForm* f = nullptr;
};

TEST_F(AdjustCommand, TransformFromTheMenuIsOneUndoStep)
{
    const std::string text = "G1 X10 (CUT)\r\nG1 X1. Y2\r\n";
    TMDIChild& c = Open(text);
    Work("mnuGTransform", [](TAdjust& d) {
        EXPECT_EQ(d.pageControlAdjust->currentWidget(), d.tabXform);
        d.txtAxis1->setText("X");
        d.txtAmount1->setText("5");
        EXPECT_TRUE(d.cmdOK->isEnabled());
        d.cmdOK->click();
    });
    // 10 + 5 gives X15 without a point, as it was written, and 1. + 5 gives X6. with its point; Y2
    // is not in the row's axes and stays. A changed line loses the blank before its comment.
    EXPECT_EQ(c.text1Doc->Text(), "G1 X15(CUT)\r\nG1 X6. Y2\r\n");
    EXPECT_EQ(prompts.last().text.substr(0, 28), "2 coordinates were changed. ");
    EXPECT_EQ(WorkFilesLeft(), 0);
    // A single Undo has to bring back both changed lines.
    c.text1Doc->Undo();
    EXPECT_EQ(c.text1Doc->Text(), text);
}

// A dwell's time and an incremental move are no positions: the transform
// leaves them as written and says how many it left.
TEST_F(AdjustCommand, TransformLeavesDwellTimesAndIncrementalMoves)
{
    TMDIChild& c = Open("N60 G1 X1. Y0.\r\nN70 G4 X1.5\r\nG91 G1 X5.\r\nX2.\r\nG90 G1 X3.\r\nG4 P1500\r\n");
    Work("mnuGTransform", [](TAdjust& d) {
        // One row may name several letters, here X and P, so the P of the dwell would be shifted
        // too if G4 were not recognised.
        d.txtAxis1->setText("XP");
        d.txtAmount1->setText("10");
        d.cmdOK->click();
    });
    EXPECT_EQ(c.text1Doc->Text(), "N60 G1 X11. Y0.\r\nN70 G4 X1.5\r\nG91 G1 X5.\r\nX2.\r\nG90 G1 X13.\r\nG4 P1500\r\n");
    EXPECT_EQ(prompts.last().text.substr(0, 27), "2 coordinates were changed.");
    // The four words are X1.5 and P1500 in the dwells and X5. and X2. under G91. The X2. block has
    // no G91 of its own, so the incremental mode must carry over from the line before.
    EXPECT_NE(prompts.last().text.find(" 4 words were left as written: dwell times (G4) and incremental moves (G91)"),
              std::string::npos)
        << prompts.last().text;
}

// Start follows the page shown: off on the Transform page while no row is
// set, on for Rotate, where an angle or a centre without a number is refused
// with a message and the field takes the focus.
TEST_F(AdjustCommand, StartFollowsThePageAndRotateRefusesFieldsWithoutANumber)
{
    const std::string text = "G17 G1 X10. Y0.\r\n";
    TMDIChild& c = Open(text);
    Work("mnuGTransform", [&](TAdjust& d) {
        EXPECT_FALSE(d.cmdOK->isEnabled());
        d.pageControlAdjust->setCurrentWidget(d.tabRotate);
        // A lone sign is something a user can have typed halfway, and it does not disable Start;
        // the refusal comes at the click.
        d.txtAngle->setText("-");
        ASSERT_TRUE(d.cmdOK->isEnabled());
        d.cmdOK->click();
        EXPECT_EQ(prompts.last().text, "Degrees to rotate takes a number, such as 10, 10.5 or -0.25.");
        EXPECT_EQ(d.focusWidget(), d.txtAngle);
        d.txtAngle->setText("90");
        d.txtXPoint->setText("+");
        d.cmdOK->click();
        EXPECT_EQ(prompts.last().text, "Rotate about point X takes a number, such as 10, 10.5 or -0.25.");
        EXPECT_EQ(d.focusWidget(), d.txtXPoint);
        // Going back must work out the Start button anew: the Transform page still has no row set,
        // whatever the Rotate page allowed.
        d.pageControlAdjust->setCurrentWidget(d.tabXform);
        EXPECT_FALSE(d.cmdOK->isEnabled());
    });
    EXPECT_EQ(c.text1Doc->Text(), text);
}

TEST_F(AdjustCommand, FeedsAndSpeedsFromItsButton)
{
    std::string text = "G0 X0 Y0\r\n";
    for (int i = 0; i < 12; ++i)
        text += "G1 X" + std::to_string(i) + " F100\r\n";
    TMDIChild& c = Open(text);
    Work("ButtonFandS", [](TAdjust& d) {
        EXPECT_EQ(d.pageControlAdjust->currentWidget(), d.tabFands);
        EXPECT_EQ(d.lblCurrMinOut->text(), "100.000");
        d.txtMinValue->setText("100");
        d.txtMaxValue->setText("100");
        // With both bounds at 100 there is no range left to work in, so Start is off.
        EXPECT_FALSE(d.cmdOK->isEnabled());
        d.txtMaxValue->setText(""); // no upper bound, once the page is entered again
        d.txtAdjustFandsPct->setText("150");
        d.pageControlAdjust->setCurrentWidget(d.tabXform);
        d.pageControlAdjust->setCurrentWidget(d.tabFands);
        d.cmdOK->click();
        // The range label is read again from the changed program: 100 at 150 % is 150.
        EXPECT_EQ(d.lblCurrMaxOut->text(), "150.000");
    });
    EXPECT_EQ(prompts.last().text, "12 F words were changed.");
    EXPECT_NE(c.text1Doc->Text().find("G1 X11 F150\r\n"), std::string::npos);
    EXPECT_EQ(f->adjustTab, 0);
}

// The range covers just the F words present, so the block without one does not pull the minimum
// down. Start follows the chosen letter in both directions: off for S, on again for F.
TEST_F(AdjustCommand, FeedRateAndSpindleSpeedButtonsShowTheirRange)
{
    Open("G0 X0 Y0\r\nG1 X1 F80\r\nG1 X2 F120.5\r\nG1 X3\r\n");
    Work("ButtonFandS", [](TAdjust& d) {
        EXPECT_EQ(d.lblCurrMinOut->text(), "80.000");
        EXPECT_EQ(d.lblCurrMaxOut->text(), "120.500");
        EXPECT_TRUE(d.cmdOK->isEnabled());
        // The program has no S words: nothing to change.
        d.btnAdjustSpeed->click();
        EXPECT_EQ(d.lblCurrMinOut->text(), "None");
        EXPECT_EQ(d.lblCurrMaxOut->text(), "None");
        EXPECT_FALSE(d.cmdOK->isEnabled());
        d.btnAdjustFeed->click();
        EXPECT_EQ(d.lblCurrMinOut->text(), "80.000");
        EXPECT_EQ(d.lblCurrMaxOut->text(), "120.500");
        EXPECT_TRUE(d.cmdOK->isEnabled());
    });
}

TEST_F(AdjustCommand, RotateTakesNegativeAnglesAndWarnsOfOtherPlanes)
{
    TMDIChild& c = Open("G17 G1 X10. Y0.\r\nG18\r\n");
    Work("buttonGlobalRotate", [&c](TAdjust& d) {
        EXPECT_EQ(d.pageControlAdjust->currentWidget(), d.tabRotate);
        d.txtDOutRotate->setText("3");
        d.txtAngle->setText("-400"); // passed as 320
        d.cmdOK->click();
        // At 320 degrees X is 10 × 0.7660 = 7.660 and Y is 10 × -0.6428 = -6.428, written with the
        // three decimals set above.
        EXPECT_EQ(c.text1Doc->Text(), "G17 G1 X7.660 Y-6.428\r\nG18\r\n");
        d.txtAngle->setText("-320"); // and back: 40
        d.cmdOK->click();
    });
    // The second turn starts from the rounded values 7.660 and -6.428, and three decimals hide the
    // small error. The zero is written without a minus sign.
    EXPECT_EQ(c.text1Doc->Text(), "G17 G1 X10.000 Y0.000\r\nG18\r\n");
    EXPECT_NE(prompts.last().text.find("IMPORTANT: G18 or G19"), std::string::npos);
}

TEST_F(AdjustCommand, FeedsAndSpeedsKeepTheScaledValueAndTellWhatTheBoundsHold)
{
    const std::string text = "G21 G1 X1. F10.\r\nG1 X2. F100.\r\nG1 X3. F300.\r\n";
    TMDIChild& c = Open(text);
    // Replaces the value that Open set.
    f->regData->SetWarnInfo(8);
    Work("ButtonFandS", [&](TAdjust& d) {
        // The stored defaults: 125 %, results between 1 and 99.
        EXPECT_EQ(d.txtAdjustFandsPct->text(), "125");
        EXPECT_EQ(d.txtMaxValue->text(), "99");
        // The answer is queued before the click, because the question is asked while the click is
        // still being handled.
        prompts.answer(platform::Answer::No);
        d.cmdOK->click();
        // At 125 % the feeds become 12.5, 125 and 375; the last two exceed 99 and would be held
        // there, while all three would change.
        EXPECT_EQ(prompts.last().text, "3 F words would be changed: 2 of them held at the maximum result 99.\n\n"
                                       "Change them anyway?");
        EXPECT_EQ(prompts.last().buttons, platform::Buttons::YesNo);
        EXPECT_EQ(c.text1Doc->Text(), text); // No: the program stays as it was
        EXPECT_EQ(WorkFilesLeft(), 0);
        // With the maximum at 1000 none of the three results is cut, so the plain scaled values
        // are written.
        d.txtMaxValue->setText("1000");
        d.cmdOK->click();
    });
    EXPECT_EQ(c.text1Doc->Text(), "G21 G1 X1. F12.5\r\nG1 X2. F125.\r\nG1 X3. F375.\r\n");
    EXPECT_EQ(prompts.last().text, "3 F words were changed.");
}

TEST_F(AdjustCommand, TransformLeavesLinesWithNothingToChangeAsTheyWere)
{
    // The two blanks before (START) show whether an untouched line is copied as it is, since a
    // rewritten line may lose blanks before its comment.
    const std::string text = "%\r\nO1001 (POCKET AND BOSS)\r\nN1 G90 G17  (START)\r\nN2 G1 X1. Y2.\r\nM30\r\n";
    TMDIChild& c = Open(text);
    f->regData->SetWarnInfo(8);
    Work("mnuGTransform", [&](TAdjust& d) {
        d.txtAxis1->setText("XY");
        d.txtAmount1->setText("-");
        // Counted before the click, so that exactly one message can be proved for the refusal.
        const std::size_t shown = prompts.shown().size();
        d.cmdOK->click(); // an amount that is no number is refused, and said so
        ASSERT_EQ(prompts.shown().size(), shown + 1);
        EXPECT_EQ(prompts.last().text, "Adjustment Amount (row 1) takes a number, such as 10, 10.5 or -0.25.");
        EXPECT_EQ(c.text1Doc->Text(), text);
        d.txtAmount1->setText("1.5");
        d.cmdOK->click();
    });
    EXPECT_EQ(c.text1Doc->Text(), "%\r\nO1001 (POCKET AND BOSS)\r\nN1 G90 G17  (START)\r\nN2 G1 X2.5 Y3.5\r\nM30\r\n");
}

TEST_F(AdjustCommand, RotateLeavesTheDwellTimeAndTakesAnyAngle)
{
    TMDIChild& c = Open("G17 G1 X10. Y0.\r\nN160 G4 X1.5\r\nG1 X0. Y10.\r\n");
    f->regData->SetWarnInfo(0);
    Work("buttonGlobalRotate", [&c](TAdjust& d) {
        d.txtDOutRotate->setText("3");
        d.txtAngle->setText("90");
        d.cmdOK->click();
        EXPECT_EQ(c.text1Doc->Text(), "G17 G1 X0.000 Y10.000\r\nN160 G4 X1.5\r\nG1 X-10.000 Y0.000\r\n");
        // Takes the turn back so that the next two angles both start from the original text and
        // their results can be compared.
        c.text1Doc->Undo();
        // Whole turns change nothing: 1999999999 degrees turn as 199 do.
        d.txtAngle->setText("199");
        d.cmdOK->click();
        const std::string turned = c.text1Doc->Text();
        c.text1Doc->Undo();
        // 360 × 5555555 = 1999999800, which leaves 199.
        d.txtAngle->setText("1999999999");
        d.cmdOK->click();
        EXPECT_EQ(c.text1Doc->Text(), turned);
    });
}

TEST_F(AdjustCommand, RotateKeepsEveryWordOfTheBlocksItTurns)
{
    // Lines with nothing to turn stay as they are; a block keeps its motion
    // word and both axes although they repeat (the called program may end
    // elsewhere, in another mode); every arc keeps both centre words.
    TMDIChild& c = Open("O1700 (ROT2)\r\nG90 G17\r\nN10 G1 X10. Y0. F100.\r\nM98 P2000\r\nN20 G1 X10. Y5.\r\n"
                        "N30 G02 X20. Y5. I5. J0. (ARC)\r\nN40 X30. Y5. I5. J0.\r\nM30\r\n");
    f->regData->SetWarnInfo(0);
    Work("buttonGlobalRotate", [&c](TAdjust& d) {
        d.txtDOutRotate->setText("3");
        d.txtAngle->setText("90");
        d.cmdOK->click();
        EXPECT_EQ(c.text1Doc->Text(), "O1700 (ROT2)\r\nG90 G17\r\nN10 G1 X0.000 Y10.000 F100.\r\nM98 P2000\r\n"
                                      "N20 G1 X-5.000 Y10.000\r\nN30 G2 X-5.000 Y20.000 I0.000 J5.000 (ARC)\r\n"
                                      "N40 X-5.000 Y30.000 I0.000 J5.000\r\nM30\r\n");
    });
}

TEST_F(AdjustCommand, MirrorOffersTheLatheAxisAndCopiesTheSelection)
{
    const std::string text = "G0 X0 Z0\r\nG1 X1. Z1.\r\nG1 X2. Z2.\r\nG1 X3. Z3.\r\nG1 X4. Z4.\r\n";
    TMDIChild& c = Open(text);
    // Lines count from 0, so this selects the blocks X1. to X3.; column 999 lies beyond the end of
    // the last one.
    SelectRange(*c.text1View, 1, 0, 3, 999, false);
    Work("buttonMirror", [](TAdjust& d) {
        // The program moves in X and Z alone, so Z is the one axis offered, and it is already
        // chosen.
        EXPECT_FALSE(d.optMirX->isEnabled());
        EXPECT_FALSE(d.optMirY->isEnabled());
        EXPECT_TRUE(d.optMirZ->isEnabled());
        EXPECT_TRUE(d.optMirZ->isChecked());
        d.optClipboard->setChecked(true);
        d.cmdOK->click();
    });
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "G1 X-1. Z1.\r\nG1 X-2. Z2.\r\nG1 X-3. Z3.\r\n");
    // With the clipboard as target the document itself must not change.
    EXPECT_EQ(c.text1Doc->Text(), text);
    EXPECT_EQ(GetCaretPos(*c.text1View), 0);
    EXPECT_EQ(prompts.last().text.substr(0, 2), "3 ");
}

// A dwell's X and U are a time: mirrored about Y, the path's X changes sign
// and the dwells stay as written, uncounted.
TEST_F(AdjustCommand, MirrorLeavesDwellTimes)
{
    // In the third block the G04 stands after the U word, so the whole block has to be read before
    // a word can be judged.
    TMDIChild& c = Open("G17 G1 X10. Y5.\r\nG4 X1.5\r\nU0.5 G04\r\nG1 X20. Y5.\r\n");
    Work("buttonMirror", [](TAdjust& d) {
        ASSERT_TRUE(d.optMirY->isEnabled());
        d.optMirY->setChecked(true);
        d.cmdOK->click();
    });
    EXPECT_EQ(c.text1Doc->Text(), "G17 G1 X-10. Y5.\r\nG4 X1.5\r\nU0.5 G04\r\nG1 X-20. Y5.\r\n");
    EXPECT_EQ(prompts.last().text.substr(0, 2), "2 ") << prompts.last().text;
}

TEST_F(AdjustCommand, SelectedBlocksAreWorkedOnAndTheSelectionRestored)
{
    std::string text;
    for (int i = 0; i < 10; ++i)
        text += "G1 X" + std::to_string(i) + ".\r\n";
    TMDIChild& c = Open(text);
    SelectRange(*c.text1View, 3, 5, 7, 0, false);
    Work("mnuGTransform", [&c](TAdjust& d) {
        EXPECT_TRUE(d.ckSelectedOnly->isChecked());
        d.txtAxis1->setText("X");
        d.txtAmount1->setText("10");
        d.cmdOK->click();
        // Read while the dialog is still open, so the selection has to be back as soon as the run
        // ends, not just at closing.
        int l1 = -1, c1 = -1, l2 = -1, c2 = -1;
        ASSERT_TRUE(GetSelectionRange(*c.text1View, l1, &c1, l2, &c2));
        EXPECT_EQ(std::vector<int>({l1, c1, l2, c2}), std::vector<int>({3, 5, 7, 0}));
    });
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(GetLineText(*c.text1Doc, i), "G1 X" + std::to_string(i >= 3 && i <= 6 ? i + 10 : i) + ".") << i;
    // Ten blocks and the empty line after the last line break.
    EXPECT_EQ(c.text1Doc->LineCount(), 11);
}

TEST_F(AdjustCommand, PresetsRoundTripUnderACommaLocale)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    Open("G1 X1\r\nG1 X2\r\n");
    // Start is never clicked here; closing the dialog is enough to store the fields.
    Work("mnuGTransform", [](TAdjust& d) {
        EXPECT_EQ(d.txtMinValue->text(), "1");
        EXPECT_EQ(d.txtAdjustFandsPct->text(), "125");
        EXPECT_EQ(d.txtDAssRotate->text(), "4");
        d.txtAxis1->setText("X");
        d.txtAmount1->setText("1,5");
        d.comboDec1->setCurrentIndex(3);
        d.txtMaxValue->setText("99,5");
    });
    platform::Registry& reg = f->regData->GetRegistry();
    // The comma separates the stored fields, so 1,5 has to be stored as 1.5; otherwise it would
    // read back as two fields.
    EXPECT_EQ(reg.ReadString(f->regData->GetKeyPath(), "AdjustTrans1").value_or(""), "X,,,1.5,,,0");
    EXPECT_EQ(reg.ReadString(f->regData->GetKeyPath(), "AdjustFands").value_or(""), "1,99.5,125");
    Work("mnuGTransform", [](TAdjust& d) {
        EXPECT_EQ(d.txtAmount1->text(), "1,5");
        EXPECT_EQ(d.txtMaxValue->text(), "99,5");
        EXPECT_EQ(d.comboDec1->currentIndex(), 3);
    });
}

TEST_F(AdjustCommand, AFailedWorkFileLeavesTheDocumentAndSaysWhy)
{
    std::string text;
    // Even at 8 bytes a line this is 160000 bytes, far beyond the 4096 allowed below.
    for (int i = 0; i < 20000; ++i)
        text += "G1 X" + std::to_string(i) + ".\r\n";
    TMDIChild& c = Open(text);
    Work("mnuGTransform", [&](TAdjust& d) {
        d.txtAxis1->setText("X");
        d.txtAmount1->setText("1");
        // The real write runs into the file size limit (for this run only).
        rlimit old{};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
        // By default SIGXFSZ ends the process. Ignored, it lets the write fail with an error that
        // the program can report.
        auto previous = ::signal(SIGXFSZ, SIG_IGN);
        rlimit low = old;
        // Just the soft limit is lowered; with the hard limit untouched, the old value can be set
        // again without special rights.
        low.rlim_cur = 4096;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &low), 0);
        d.cmdOK->click();
        ::setrlimit(RLIMIT_FSIZE, &old);
        ::signal(SIGXFSZ, previous);
    });
    EXPECT_EQ(c.text1Doc->Text(), text);
    // A failed run must not leave an empty undo step either.
    EXPECT_FALSE(c.text1Doc->CanUndo());
    EXPECT_NE(prompts.last().text.find("File too large"), std::string::npos);
    EXPECT_EQ(prompts.last().icon, platform::Icon::Error);
    EXPECT_EQ(WorkFilesLeft(), 0);
}

}  // namespace
