// Global > Conversions...: the converter dialog from the frame's menu item,
// its options and disclaimer, and the output window it opens.
#include "FrameFixture.h"

#include "app/ChildDocWindow.h"
#include "app/FrameProgress.h"
#include "editor/frmChild.h"
#include "settings/RegData.h"
#include "syntaxedit/EditView.h"
#include "textops/qt/frmConvert.h"
#include "textops/qt/frmConvertOptions.h"
#include "textops/qt/frmDisclaim.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <tuple>

namespace {

// Sends the press straight to the widget, so it needs neither focus nor an active window. The text
// argument is what a line edit would insert; a key such as Backspace goes without it.
void Key(QWidget* w, int key, const QString& text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
}

// The arc runs from (0,10) to (10,0). I0 J-10 counted from the start puts the centre at (0,0), so
// the radius is 10.
const char* const kProgram = "G0 X0 Y10 Z0\r\nG2 X10 Y0 I0 J-10\r\n";

class ConvertCommand : public FrameFixture {
protected:
    // Null means no window is active; an active window of another kind makes the cast throw
    // instead.
    static TMDIChild* Active(TMainForm& f)
    {
        DocWindow* w = f.ActiveDocWindow();
        return w ? &dynamic_cast<ChildDocWindow&>(*w).Child() : nullptr;
    }
    TMainForm* Open(const std::string& name, const std::string& text)
    {
        TMainForm* f = frame({write(name, text)});
        f->FormShow();
        return f;
    }
    // Triggers the menu item; inDialog runs on the converter once it shows.
    // False when no converter showed.
    static bool Run(TMainForm& f, const std::function<void(TConvert&)>& inDialog)
    {
        bool shown = false;
        // The menu action blocks until the modal converter closes, so the callback is queued first
        // and runs inside the dialog's event loop.
        QTimer::singleShot(0, [&] {
            if (auto* d = qobject_cast<TConvert*>(QApplication::activeModalWidget())) {
                shown = true;
                inDialog(*d);
                // A test that has not closed the converter itself leaves through Cancel here;
                // otherwise trigger() would not return and the test would hang.
                if (d->isVisible())
                    d->cmdCancel->click();
            }
        });
        f.Action("mnuGConvert")->trigger();
        // If no dialog opened, the timer may still be pending. It has to run now, while the locals
        // it captured by reference exist, and it leaves shown false.
        QCoreApplication::processEvents();
        return shown;
    }
    // Presses Process; a disclaimer that shows is closed (ticking "Don't
    // show this again" when noShow). Answers whether it showed.
    static bool Process(TConvert& d, bool noShow = false)
    {
        bool disclaimer = false;
        // Queued before the click for the same reason as in Run: the disclaimer is modal on top of
        // the converter. If none opens, the active modal widget is the converter or null, the cast
        // gives null and the answer stays false.
        QTimer::singleShot(0, [&] {
            if (auto* w = qobject_cast<TDisclaim*>(QApplication::activeModalWidget())) {
                disclaimer = true;
                EXPECT_TRUE(w->lblInfo->text().startsWith("This CONVERT function aids"));
                EXPECT_EQ(w->windowTitle(), "Zolt Tessik"); // the caption of the program's boxes
                w->optNoShow->setChecked(noShow);
                w->cmdClose->click();
            }
        });
        d.cmdProcess->click();
        // Flushes a timer that has not fired yet, because it refers to the local flag and to
        // noShow.
        QCoreApplication::processEvents();
        return disclaimer;
    }
};

TEST_F(ConvertCommand, ProcessOpensAnUntitledGCodeWindowWithTheOutput)
{
    const std::string path = write("part.nc", kProgram);
    TMainForm* f = frame({path});
    f->FormShow();
    TMDIChild* source = Active(*f);
    ASSERT_NE(source, nullptr);
    const size_t before = f->DocWindows().size();
    TMDIChild* output = nullptr;
    ASSERT_TRUE(Run(*f, [&](TConvert& d) {
        EXPECT_TRUE(d.cmdOptions->isEnabled());
        EXPECT_EQ(d.lblAssumedInputFormat->text(), "G-Code, circle centers relative to circle start point");
        d.comboOutputFormat->setCurrentIndex(2);
        d.txtDAss->setText("0");
        d.txtDOut->setText("4");
        EXPECT_TRUE(Process(d));
        EXPECT_FALSE(d.isVisible());
        output = d.outputWindow();
    }));
    ASSERT_NE(output, nullptr);
    EXPECT_EQ(f->DocWindows().size(), before + 1);
    EXPECT_EQ(output->Caption().rfind("Untitled:", 0), 0u) << output->Caption();
    EXPECT_EQ(output->docType, 0);
    EXPECT_EQ(output->text1Doc->Text(),
              "( Converted from: " + path + " )\r\nG0 X0 Y10 Z0\r\nG2 X10.0000 Y0.0000 R10.0000 \r\n");
    EXPECT_EQ(output->text1View->CaretLine(), 0);
    EXPECT_FALSE(output->text1Doc->CanUndo());

    // The choices stay with the source window, not the output window.
    const RegData::ConvertDlgValues kept = f->regData->GetConvertDlg(source);
    EXPECT_EQ(kept.outputDecimals, 4);
    // The conversion works on the active window, so the source is put in front again before the
    // next runs.
    f->mdiArea()->setActiveSubWindow(f->DocWindows()[0]->Window());
    // Nothing here presses Process, so Run cancels the dialog. The new decimals and the ticked box
    // are kept all the same, and the third run finds them in the dialog.
    ASSERT_TRUE(Run(*f, [](TConvert& d) {
        d.txtDOut->setText("3");
        d.ckComments->setChecked(true);
    }));
    EXPECT_EQ(f->regData->GetConvertDlg(source).outputDecimals, 3);
    EXPECT_TRUE(f->regData->GetConvertDlg(source).sourceAsComments);
    ASSERT_TRUE(Run(*f, [](TConvert& d) {
        EXPECT_EQ(d.txtDOut->text(), "3");
        EXPECT_TRUE(d.ckComments->isChecked());
    }));
}

// Converts the same source three times. Ticking the box sets bit 0 of the inhibit value, the set
// bit suppresses the disclaimer in the second run, and writing 0 brings it back in the third.
TEST_F(ConvertCommand, DisclaimerStaysAwayUntilItsBitIsCleared)
{
    TMainForm* f = Open("part.nc", kProgram);
    bool shown = false;
    Run(*f, [&](TConvert& d) { shown = Process(d, true); });
    EXPECT_TRUE(shown);
    EXPECT_EQ(f->regData->GetWarnInhibit() & 1, 1);
    f->mdiArea()->setActiveSubWindow(f->DocWindows()[0]->Window());
    Run(*f, [&](TConvert& d) { shown = Process(d); });
    EXPECT_FALSE(shown);
    f->regData->SetWarnInhibit(0);
    f->mdiArea()->setActiveSubWindow(f->DocWindows()[0]->Window());
    Run(*f, [&](TConvert& d) { shown = Process(d); });
    EXPECT_TRUE(shown);
}

// The text has no line end and so is a single line; Run answers false because no converter became
// the active modal widget.
TEST_F(ConvertCommand, OneLineDocumentOpensNoDialog)
{
    TMainForm* f = Open("one.nc", "G1 X1.");
    EXPECT_FALSE(Run(*f, [](TConvert&) {}));
}

TEST_F(ConvertCommand, PlainTextCannotBeConverted)
{
    TMainForm* f = Open("notes.txt", "Shopping list\r\nmilk and bread\r\n");
    ASSERT_EQ(Active(*f)->docType, 1);
    ASSERT_TRUE(Run(*f, [](TConvert& d) {
        EXPECT_EQ(d.lblAssumedInputFormat->text(), "Unknown input format. Can not convert this file.");
        EXPECT_FALSE(d.cmdProcess->isEnabled());
        EXPECT_FALSE(d.cmdOptions->isEnabled());
        ASSERT_EQ(d.comboOutputFormat->count(), 6);
        // An invalid ForegroundRole means the entry has no text colour of its own: entries 0 to 4
        // have one here and entry 5 does not. The colour itself is not checked.
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(d.comboOutputFormat->itemData(i, Qt::ForegroundRole).isValid(), i <= 4) << i;
    }));
}

TEST_F(ConvertCommand, AptClToAptClClosesWithoutAWindow)
{
    TMainForm* f = Open("part.apt", "PARTNO TEST\r\nGOTO/1,2,3\r\nGOTO/4,5,6\r\nFINI\r\n");
    ASSERT_EQ(Active(*f)->docType, 2);
    // Sets bit 0 in advance, so Process meets no disclaimer. Later tests that are not about the
    // disclaimer do the same.
    f->regData->SetWarnInhibit(1);
    const size_t before = f->DocWindows().size();
    ASSERT_TRUE(Run(*f, [](TConvert& d) {
        EXPECT_EQ(d.lblAssumedInputFormat->text(), "APT CL format");
        EXPECT_FALSE(d.cmdOptions->isEnabled());
        EXPECT_EQ(d.comboOutputFormat->itemData(3, Qt::ForegroundRole).isValid(), true);
        // Entry 3 is APT CL, the format the source already has, so Process closes the dialog and
        // opens nothing.
        d.comboOutputFormat->setCurrentIndex(3);
        Process(d);
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(d.outputWindow(), nullptr);
    }));
    EXPECT_EQ(f->DocWindows().size(), before);
}

TEST_F(ConvertCommand, DecimalBoxesTakeDigitsOnlyAndDxfHasNoOutputDecimals)
{
    TMainForm* f = Open("part.nc", kProgram);
    ASSERT_TRUE(Run(*f, [](TConvert& d) {
        d.comboOutputFormat->setCurrentIndex(4);
        EXPECT_FALSE(d.txtDOut->isEnabled());
        EXPECT_FALSE(d.lblDOut->isEnabled());
        d.comboOutputFormat->setCurrentIndex(0);
        EXPECT_TRUE(d.txtDOut->isEnabled());
        EXPECT_TRUE(d.lblDOut->isEnabled());
        d.txtDAss->clear();
        Key(d.txtDAss, Qt::Key_A, "a");
        EXPECT_EQ(d.txtDAss->text(), "");
        Key(d.txtDAss, Qt::Key_7, "7");
        EXPECT_EQ(d.txtDAss->text(), "7");
        // Backspace carries no digit but must still get through the filter, or a wrong number
        // could not be deleted.
        Key(d.txtDAss, Qt::Key_Backspace);
        EXPECT_EQ(d.txtDAss->text(), "");
        d.txtDAss->setText("4");
    }));
}

TEST_F(ConvertCommand, UntitledSourceIsNamedByItsCaptionAndLineZeroIsNotEchoed)
{
    TMainForm* f = frame();
    f->FormShow();
    f->mnuFNewClick();
    TMDIChild* source = Active(*f);
    ASSERT_NE(source, nullptr);
    source->text1Doc->SetText("O1\r\nG1 X1. F10.\r\n");
    source->SetDocType(0);
    // The caption carries the mark for unsaved changes; the header line expected below names the
    // source as "Untitled:3", without " *".
    source->SetCaption("Untitled:3 *");
    f->regData->SetWarnInhibit(1);
    TMDIChild* output = nullptr;
    ASSERT_TRUE(Run(*f, [&](TConvert& d) {
        d.ckComments->setChecked(true);
        Process(d);
        output = d.outputWindow();
    }));
    ASSERT_NE(output, nullptr);
    // With source comments on, "G1 X1. F10." is preceded by its INPUT BLOCK line, while "O1", the
    // first line, is copied alone.
    EXPECT_EQ(output->text1Doc->Text(),
              "( Converted from: Untitled:3 )\r\nO1\r\n  (INPUT BLOCK: G1 X1. F10. )\r\nG1 X1. F10.\r\n");
}

TEST_F(ConvertCommand, OptionsCancelKeepsAndOkTakesTheValues)
{
    TMainForm* f = Open("part.nc", kProgram);
    ASSERT_TRUE(Run(*f, [](TConvert& d) {
        const QString label = d.lblAssumedInputFormat->text();
        // The options dialog is modal above the converter, so its clicks are queued before
        // cmdOptions is pressed. By the time they run it has become the active modal widget.
        QTimer::singleShot(0, [] {
            auto* o = qobject_cast<TConvertOptions*>(QApplication::activeModalWidget());
            ASSERT_NE(o, nullptr);
            o->listArcOverride->setCurrentIndex(2);
            o->cbIJKNotModalOut->setChecked(false);
            o->cmdCancel->click();
        });
        d.cmdOptions->click();
        EXPECT_TRUE(d.isVisible());
        // Cancel drops both changes: the mode stays 0 although entry 2 was selected, and the
        // output flag stays set although its box was cleared.
        EXPECT_EQ(d.arcCenterMode, 0);
        EXPECT_TRUE(d.ijkNotModalOut);
        EXPECT_EQ(d.lblAssumedInputFormat->text(), label);

        QTimer::singleShot(0, [] {
            auto* o = qobject_cast<TConvertOptions*>(QApplication::activeModalWidget());
            ASSERT_NE(o, nullptr);
            EXPECT_EQ(o->windowTitle(), "Options - G-Code Files");
            o->listArcOverride->setCurrentIndex(3);
            o->cbIJKNotModalIn->setChecked(true);
            o->cmdOk->click();
        });
        d.cmdOptions->click();
        EXPECT_TRUE(d.isVisible());
        // OK copies the selected entry to the converter at once, and the format label is rebuilt
        // from it while the converter stays open.
        EXPECT_EQ(d.arcCenterMode, 3);
        EXPECT_TRUE(d.ijkNotModalIn);
        EXPECT_EQ(d.lblAssumedInputFormat->text(), "G-Code, circle centers relative to circle start point ( +/- )");
    }));
    // Run has left the converter through Cancel, yet the arc style accepted in the options dialog
    // is stored for the source window.
    EXPECT_EQ(f->regData->GetConvertDlg(Active(*f)).arcStyle, 3);
}

TEST_F(ConvertCommand, EscapeStopsTheConversionAndLeavesNoWindow)
{
    std::string big;
    // Arcs and straight moves alternate over 5000 lines, to give a conversion long enough to be
    // interrupted.
    for (int i = 0; i < 5000; ++i)
        big += i % 2 ? "G1 X1. Y2.\r\n" : "G2 X3. Y4. I1. J1.\r\n";
    TMainForm* f = Open("big.nc", big);
    f->regData->SetWarnInhibit(1);
    const size_t before = f->DocWindows().size();
    ASSERT_TRUE(Run(*f, [&](TConvert& d) {
        // The key is posted, not sent: it waits in the queue until the conversion lets events run,
        // and so reaches the frame while the work is going on. The queue takes ownership of the
        // event, which is why it is made with new.
        QCoreApplication::postEvent(f, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        Process(d);
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(d.outputWindow(), nullptr);
    }));
    EXPECT_EQ(f->DocWindows().size(), before);
    // The stop request must be gone once the conversion has ended, or it could halt the next one
    // as well.
    EXPECT_FALSE(f->progressSink().stopRequested());
}

TEST_F(ConvertCommand, AptClDxfAndConversationalOutputOpenWindowsOfTheirTypes)
{
    TMainForm* f = Open("part.nc", kProgram);
    f->regData->SetWarnInhibit(1);
    // Each tuple holds the output format entry, the document type expected of the new window and
    // the text its output must start with. DXF output, entry 4, opens as type 1, the type plain
    // text has.
    for (const auto& [type, docType, start] :
         {std::tuple{3, 2, std::string("PARTNO Converted from: ")}, std::tuple{4, 1, std::string("0\r\nSECTION\r\n")},
          std::tuple{5, 3, std::string("0 BEGIN PGM part\r\n1  ; Converted from: ")}}) {
        // Earlier rounds have added output windows, so the source, still the first window, is made
        // current before each conversion.
        f->MakeCurrent(f->DocWindows()[0]->Window());
        TMDIChild* output = nullptr;
        ASSERT_TRUE(Run(*f, [&](TConvert& d) {
            d.comboOutputFormat->setCurrentIndex(type);
            Process(d);
            output = d.outputWindow();
        }));
        ASSERT_NE(output, nullptr) << type;
        EXPECT_EQ(output->docType, docType);
        EXPECT_EQ(output->text1Doc->Text().rfind(start, 0), 0u) << output->text1Doc->Text();
    }
}

// The output is unsaved work: its window is marked modified and asks before
// it closes, as a new document with text does.
TEST_F(ConvertCommand, TheOutputWindowAsksBeforeItClosesUnsaved)
{
    TMainForm* f = Open("part.nc", kProgram);
    f->regData->SetWarnInhibit(1);
    TMDIChild* output = nullptr;
    ASSERT_TRUE(Run(*f, [&](TConvert& d) {
        Process(d);
        output = d.outputWindow();
    }));
    ASSERT_NE(output, nullptr);
    EXPECT_TRUE(output->text1Doc->Modified());
    EXPECT_NE(output->Caption().find(" *"), std::string::npos) << output->Caption();
    // It is the enclosing window that gets closed, not the editor inside it. The QPointer turns
    // null by itself if closing deletes that window.
    QPointer<QWidget> sub = output->parentWidget();
    ASSERT_NE(sub, nullptr);
    const size_t windows = f->DocWindows().size();
    const size_t before = prompts.shown().size();
    // The answer has to be set before close(), because the question comes up during closing.
    // Cancel must keep the window and No must let it go, with one prompt each time.
    prompts.answer(platform::Answer::Cancel);
    sub->close();
    settle();
    ASSERT_EQ(prompts.shown().size(), before + 1);
    EXPECT_NE(prompts.last().text.find("File has been changed. Do you want to save it?"), std::string::npos)
        << prompts.last().text;
    EXPECT_EQ(f->DocWindows().size(), windows);
    prompts.answer(platform::Answer::No);
    sub->close();
    settle();
    EXPECT_EQ(prompts.shown().size(), before + 2);
    EXPECT_EQ(f->DocWindows().size(), windows - 1);
}

// A turning program is read as the backplotter reads the document: no Y
// makes it a lathe program, the start conditions say whether X is a
// diameter. Arcs the read cannot resolve are counted in a message.
TEST_F(ConvertCommand, TurningProgramsAreReadWithTheDocumentsLatheSettings)
{
    // With X as a diameter the first arc runs from radius 12, Z-20 to radius 17, Z-25: 5 in each
    // direction, a quarter circle of R5. The second has to cover 3 in X and 15 in Z, a chord of
    // about 15.3, which R1 cannot span because its diameter is 2.
    const std::string lathe = "G18 G21\r\nG0 X24. Z-20.\r\nG2 X34. Z-25. R5. F.1\r\nG2 X40. Z-40. R1.\r\nM30\r\n";
    TMainForm* f = Open("lathe.nc", lathe);
    f->regData->SetWarnInhibit(1);
    // Returns the output text, or an empty string if no window opened, so a failed conversion
    // shows up in the searches that follow.
    auto convert = [&](int type) {
        f->MakeCurrent(f->DocWindows()[0]->Window());
        TMDIChild* output = nullptr;
        EXPECT_TRUE(Run(*f, [&](TConvert& d) {
            d.comboOutputFormat->setCurrentIndex(type);
            Process(d);
            output = d.outputWindow();
        }));
        return output ? output->text1Doc->Text() : std::string();
    };
    size_t before = prompts.shown().size();
    std::string text = convert(1);
    // The centre lies at radius 17, Z-20. This format writes centres as absolute positions and X
    // as a diameter, hence I34.0000 K-20.0000.
    EXPECT_NE(text.find("\r\nG2 X34.0000 Z-25.0000 I34.0000 K-20.0000 F0.100 \r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\r\n( Not converted: G2 X40. Z-40. R1. ***********)\r\nG2 X40. Z-40. R1.\r\n"),
              std::string::npos)
        << text;
    ASSERT_EQ(prompts.shown().size(), before + 1);
    EXPECT_EQ(prompts.last().text, "1 block could not be converted; each is marked \"Not converted\" in the output.");

    // Start conditions without diameter programming: X is a radius, and the
    // first arc's radius no longer reaches its end point either.
    const std::string plotKey = f->regData->GetKeyPath() + "\\Backplot";
    ASSERT_TRUE(f->regData->GetRegistry().CreateKey(plotKey));
    // The value is read afresh for each conversion: the same frame has just converted with
    // diameters and now takes X as a radius.
    ASSERT_TRUE(f->regData->GetRegistry().WriteDword(plotKey, "StartCond", 0));
    before = prompts.shown().size();
    text = convert(1);
    // Read as radii, X24 to X34 is a step of 10, which with 5 in Z gives a chord of about 11.2.
    // That is more than the 10 that R5 can span, so this arc is now marked too and the count rises
    // to 2.
    EXPECT_NE(text.find("\r\n( Not converted: G2 X34. Z-25. R5. F.1 ***********)\r\nG2 X34. Z-25. R5. F.1\r\n"),
              std::string::npos)
        << text;
    ASSERT_EQ(prompts.shown().size(), before + 1);
    EXPECT_EQ(prompts.last().text, "2 blocks could not be converted; each is marked \"Not converted\" in the output.");
}

// A half circle whose I J fit both as offsets from its start and as its
// centre: nothing in the program decides, so it is read relative, and the
// dialog says the reading is a guess.
TEST_F(ConvertCommand, AnArcThatReadsEitherWayIsTakenRelativeAndCalledAGuess)
{
    // The arc goes from (30,0) to (30,20). Read as offsets, I0 J10 gives the centre (30,10), 10
    // from both ends; read as a position, (0,10) is about 31.6 from both. Either reading fits.
    TMainForm* f = Open("half.nc", "G0 X30. Y0\r\nG3 Y20. I0 J10. F100.\r\nM30\r\n");
    f->regData->SetWarnInhibit(1);
    TMDIChild* output = nullptr;
    ASSERT_TRUE(Run(*f, [&](TConvert& d) {
        EXPECT_EQ(d.lblAssumedInputFormat->text(),
                  "G-Code, circle centers relative to circle start point (guessed: the arcs do not decide)");
        d.comboOutputFormat->setCurrentIndex(1);
        Process(d);
        output = d.outputWindow();
    }));
    ASSERT_NE(output, nullptr);
    const std::string text = output->text1Doc->Text();
    // Output entry 1 writes absolute centres, so I30.0000 J10.0000 shows that the relative reading
    // was used; the other would have given I0.0000.
    EXPECT_NE(text.find("\r\nG3 Y20.0000 I30.0000 J10.0000 F100.000 \r\n"), std::string::npos) << text;
}

// A machine position and a home return leave Z without a work position: the
// CL output marks the moves it cannot place, and the message counts them.
TEST_F(ConvertCommand, MovesTheOutputCannotPlaceAreMarkedAndCounted)
{
    // G91 G28 Z0. goes home by way of the current Z, which is -2, and after that Z has no work
    // position until "G0 Z5." sets one. The G53 move takes it away again until "G0 Z3.".
    TMainForm* f = Open("home.nc", "G90 G17 G21\r\nG0 X10. Y10. Z5.\r\nG1 Z-2. F100.\r\nG91 G28 Z0.\r\n"
                                   "G90 G0 X50. Y50.\r\nG0 Z5.\r\nG90 G53 G0 Z-10.\r\nX20.\r\nG0 Z3.\r\nM30\r\n");
    f->regData->SetWarnInhibit(1);
    TMDIChild* output = nullptr;
    const size_t before = prompts.shown().size();
    ASSERT_TRUE(Run(*f, [&](TConvert& d) {
        d.comboOutputFormat->setCurrentIndex(3);
        Process(d);
        output = d.outputWindow();
    }));
    ASSERT_NE(output, nullptr);
    const std::string text = output->text1Doc->Text();
    // The X and Y of a marked move are still remembered: X50. Y50. and later X20. appear in the
    // next GOTO that has a known Z. The search is for one unbroken piece of text, so an extra line
    // between these would fail it.
    EXPECT_NE(text.find("GOHOME/ ZAXIS, -2.0000\r\n$$( Not converted: G90 G0 X50. Y50. - no work position for Z "
                        "***********)\r\nRAPID\r\nGOTO/  50.0000, 50.0000, 5.0000\r\n"
                        "$$( Not converted: G90 G53 G0 Z-10. - machine coordinates ***********)\r\n"
                        "$$( Not converted: X20. - no work position for Z ***********)\r\n"
                        "RAPID\r\nGOTO/  20.0000, 50.0000, 3.0000\r\n"),
              std::string::npos)
        << text;
    ASSERT_EQ(prompts.shown().size(), before + 1);
    EXPECT_EQ(prompts.last().text, "3 blocks could not be converted; each is marked \"Not converted\" in the output.");
}

} // namespace
