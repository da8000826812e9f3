// File > Print: the Print Options dialog printing listings into PDF files,
// the print preview, and command-line printing ("-p").
#include "FrameFixture.h"

#include "app/ChildDocWindow.h"
#include "app/FrameCommands.h"
#include "app/PrintLayout.h"
#include "app/qt/frmKillCmdLinePrt.h"
#include "app/qt/frmPPreview.h"
#include "app/qt/frmSelPrinter.h"
#include "editor/ComparePanel.h"
#include "editor/frmChild.h"
#include "platform/qt/Printers.h"
#include "settings/RegData.h"
#include "syntaxedit/EditView.h"
#include "support/Needs.h"
#include "syntaxedit/ViewHelpers.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QToolButton>

#include <functional>

namespace {

// Standard output of one of poppler's tools (empty when it cannot run).
QString RunTool(const QString& program, const QStringList& args)
{
    if (const auto have = testneeds::Program(program.toStdString(), "poppler-utils"); !have) {
        ADD_FAILURE() << have.message();
        return {};
    }
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(testwait::kPatienceMs))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

int PageCount(const QString& pdf)
{
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(RunTool(QStringLiteral("pdfinfo"), {pdf}));
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

bool Landscape(const QString& pdf)
{
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+)"))
                                          .match(RunTool(QStringLiteral("pdfinfo"), {pdf}));
    return m.hasMatch() && m.captured(1).toDouble() > m.captured(2).toDouble();
}

// The text of each page (pdftotext -layout).
QStringList Pages(const QString& pdf)
{
    QStringList pages = RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")})
                            .split(QChar('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// Lines of a page's text that begin with a program line.
int ProgramLines(const QString& page)
{
    int n = 0;
    for (const QString& line : page.split(QChar('\n')))
        if (line.contains(QRegularExpression(QStringLiteral("^\\s*(\\d+\\s+)?(G1|T\\d|O\\d)"))))
            ++n;
    return n;
}

// A page heading "<path>  -  Page n" as pdftotext gives it.
QRegularExpression Heading(const std::string& path, int page)
{
    return QRegularExpression(QRegularExpression::escape(QString::fromStdString(path)) +
                              QStringLiteral("\\s+-\\s+Page %1\\b").arg(page));
}

std::string Program(int lines, const std::function<std::string(int)>& special = {})
{
    std::string s;
    for (int i = 0; i < lines; ++i) {
        std::string line = special ? special(i) : std::string();
        s += (line.empty() ? "G1 X" + std::to_string(i + 1) : line) + "\r\n";
    }
    return s;
}

class PrintCommand : public FrameFixture {
protected:
    void SetUp() override
    {
        FrameFixture::SetUp();
        officePdf = QString::fromStdString(path("office.pdf"));
        labPdf = QString::fromStdString(path("lab.pdf"));
    }
    // A frame with the file open in its active window.
    TMDIChild& Open(const std::string& text, const std::string& name = "part.nc")
    {
        file = write(name, text);
        f = frame({file});
        f->FormShow();
        return Active();
    }
    TMDIChild& Active() { return dynamic_cast<ChildDocWindow&>(*f->DocWindows().back()).Child(); }
    RegData& Settings() { return *frameCommands->Settings(); }
    // Opens File > Print (or the trigger named), lets `act` work on the
    // dialog, and returns when the dialog has closed.
    void WithDialog(const std::function<void(TSelPrinter&)>& act, const char* trigger = "mnuFPrint")
    {
        bool ran = false;
        QTimer::singleShot(0, [&] {
            ran = true;
            ASSERT_NE(TSelPrinter::SelPrinter, nullptr);
            TSelPrinter& d = *TSelPrinter::SelPrinter;
            act(d);
            if (d.isVisible())
                d.cmdCancel->click();
        });
        QAction* a = f->Action(trigger);
        ASSERT_NE(a, nullptr);
        ASSERT_TRUE(a->isEnabled());
        a->trigger();
        EXPECT_TRUE(ran);
    }
    void Choose(TSelPrinter& d, const char* printer)
    {
        d.listPrinter->setCurrentIndex(d.listPrinter->findText(QString::fromLatin1(printer)));
    }

    QString officePdf, labPdf;
    platform::ScriptedPrinters printers{{{"Office", path("office.pdf")}, {"Lab", path("lab.pdf")}}, 0};
    platform::ScopedPrinters usePrinters{printers};
    std::string file;
    TMainForm* f = nullptr;
};

TEST_F(PrintCommand, MenuPrintsThePathHeadingPageNumbersAndNumberedLines)
{
    Open(Program(150));
    WithDialog([&](TSelPrinter& d) {
        EXPECT_EQ(d.txtHeading->text().toStdString(), file);
        EXPECT_FALSE(d.optSelected->isEnabled());
        EXPECT_TRUE(d.optAll->isChecked());
        EXPECT_EQ(d.listPrinter->currentText(), QStringLiteral("Office"));  // the default printer
        EXPECT_EQ(d.listPrinter->itemText(d.listPrinter->count() - 1), QStringLiteral("PDF file"));
        d.cbDateTime->setChecked(false);
        d.optNumberLines->setChecked(true);
        Choose(d, "Lab");
        d.cmdOK->click();
    });
    EXPECT_TRUE(prompts.shown().empty());
    EXPECT_FALSE(QFile::exists(officePdf));
    const QStringList pages = Pages(labPdf);
    ASSERT_GE(pages.size(), 2);
    EXPECT_EQ(PageCount(labPdf), pages.size());
    EXPECT_FALSE(Landscape(labPdf));
    EXPECT_TRUE(pages[0].contains(Heading(file, 1))) << pages[0].toStdString();
    EXPECT_TRUE(pages[1].contains(Heading(file, 2)));
    EXPECT_TRUE(pages[0].contains(QRegularExpression(QStringLiteral("\\n\\s*7\\s+G1 X7\\s*\\n"))));
    EXPECT_TRUE(pages.last().contains(QRegularExpression(QStringLiteral("150\\s+G1 X150"))));
    int total = 0;
    for (const QString& p : pages)
        total += ProgramLines(p);
    EXPECT_EQ(total, 150);
    // The choices are kept, the printer by index and by name.
    EXPECT_EQ(Settings().GetPrtMiscOpt(), 2 | 128);
    EXPECT_EQ(Settings().GetCPrinter(), 1);
    EXPECT_EQ(Settings().GetCPrinterName(), "Lab");
}

// A window in compare view prints its file's lines, as the same window prints
// them once back in edit mode: neither the filler lines the compare put in to
// align the texts nor the empty lines that pad the shorter text of two that
// have nothing in common; a selection prints the file's lines in it. The
// compare starts as "-ec" starts it.
TEST_F(PrintCommand, CompareViewPrintsTheFileLinesOnly)
{
    const struct {
        const char* name;
        std::string other;
        int lines;              // of the compare view after the run
        int selectFrom, selectTo; // document lines of the compare view
        QStringList selected;
    } cases[] = {
        {"fillers", "G1 X1\r\nG1 X2\r\nG1 Y7\r\nG1 Y8\r\nG1 X3\r\nG1 X4\r\n", 7, 1, 4, {"2 G1 X2", "3 G1 X3"}},
        {"padding", "T1\r\nT2\r\nT3\r\nT4\r\nT5\r\nT6\r\nT7\r\n", 8, 3, 7, {"4 G1 X4", "5"}},
    };
    // The numbered lines of the one page printed into `pdf`.
    auto numbered = [](const QString& pdf) {
        const QStringList pages = Pages(pdf);
        QStringList lines;
        EXPECT_EQ(pages.size(), 1);
        for (const QString& line : pages.value(0).split(QChar('\n')))
            if (line.contains(QRegularExpression(QStringLiteral("^\\s*\\d+(\\s|$)"))))
                lines << line.simplified();
        QFile::remove(pdf);
        return lines;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string other = write(std::string(c.name) + ".nc", c.other);
        file = write("part.nc", Program(4));
        f = startedFrame({"-ec", file, other});
        ASSERT_EQ(f->ActiveDocWindow()->ViewMode(), 1);
        TMDIChild& w = dynamic_cast<ChildDocWindow&>(*f->ActiveDocWindow()).Child();
        w.panCControls->cmdCompare->click();
        ASSERT_EQ(w.text1Doc->LineCount(), c.lines);
        auto print = [&](const char* printer, bool selection) {
            WithDialog([&](TSelPrinter& d) {
                d.cbDateTime->setChecked(false);
                d.optNumberLines->setChecked(true);
                (selection ? d.optSelected : d.optAll)->setChecked(true);
                Choose(d, printer);
                d.cmdOK->click();
            });
        };
        print("Lab", false);
        const QStringList whole = Pages(labPdf);
        const QStringList fileLines{"1 G1 X1", "2 G1 X2", "3 G1 X3", "4 G1 X4", "5"}; // 5: the empty last line
        EXPECT_EQ(numbered(labPdf), fileLines) << whole.join(QString()).toStdString();
        SelectRange(*w.text1View, c.selectFrom, 0, c.selectTo, 0, false);
        print("Lab", true);
        EXPECT_EQ(numbered(labPdf), c.selected);

        w.panCControls->cmdClose->click();
        ASSERT_EQ(w.viewMode, 0);
        print("Office", false);
        EXPECT_EQ(Pages(officePdf), whole);
        EXPECT_TRUE(prompts.shown().empty()) << prompts.last().text;
        QFile::remove(officePdf);
    }
}

TEST_F(PrintCommand, BreakBoxesAndPageListsChooseThePages)
{
    // Tool changes on lines 11 and 21, a program start on line 31.
    Open(Program(40, [](int i) { return i == 10 ? "T2 M6" : i == 20 ? "T3 M6" : i == 30 ? "O2000" : ""; }));
    WithDialog([&](TSelPrinter& d) {
        d.optBreakOnToolChg->setChecked(true);
        d.optBreakOnOword->setChecked(true);
        d.cmdOK->click();
    });
    QStringList pages = Pages(officePdf);
    ASSERT_EQ(pages.size(), 4);
    EXPECT_TRUE(pages[1].contains(QRegularExpression(QStringLiteral("Page 2\\s+T2 M6"))));
    EXPECT_TRUE(pages[3].contains(QRegularExpression(QStringLiteral("Page 4\\s+O2000"))));
    QFile::remove(officePdf);

    // '2,4' prints the second and fourth page, each with its own number.
    WithDialog([&](TSelPrinter& d) {
        EXPECT_TRUE(d.optBreakOnToolChg->isChecked());  // kept from the last print
        d.optPages->setChecked(true);
        EXPECT_TRUE(d.txtPages->isEnabled());
        QTest::keyClicks(d.txtPages, QStringLiteral("2,x4"));  // letters cannot be typed
        EXPECT_EQ(d.txtPages->text(), QStringLiteral("2,4"));
        d.cmdOK->click();
    });
    pages = Pages(officePdf);
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Page 2")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("Page 4")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("O2000")));
    QFile::remove(officePdf);

    // A list that names no page prints nothing and says so.
    WithDialog([&](TSelPrinter& d) {
        d.optPages->setChecked(true);
        d.txtPages->setText(QStringLiteral("9-12"));
        d.cmdOK->click();
        EXPECT_TRUE(d.isVisible());
    });
    EXPECT_FALSE(QFile::exists(officePdf));
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_NE(prompts.last().text.find("nothing was printed"), std::string::npos);
}

// The page list is checked before the PDF file entry asks for its file name,
// as the margin is: a list naming no page is refused without that question.
TEST_F(PrintCommand, APageListNamingNoPageIsRefusedBeforeThePdfNameIsAsked)
{
    Open(Program(30));
    WithDialog([&](TSelPrinter& d) {
        Choose(d, "PDF file");
        ASSERT_EQ(d.listPrinter->currentText(), QStringLiteral("PDF file"));
        d.optPages->setChecked(true);
        d.txtPages->setText(QStringLiteral("9-12"));
        d.cmdOK->click();
        EXPECT_TRUE(d.isVisible());
    });
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.last().kind, platform::ShownPrompt::Kind::Message);
    EXPECT_NE(prompts.last().text.find("names no page of the document"), std::string::npos) << prompts.last().text;
}

TEST_F(PrintCommand, SelectionLandscapeAndDateHeading)
{
    TMDIChild& child = Open(Program(30));
    SelectRange(*child.text1View, 4, 0, 6, 2, false);
    WithDialog([&](TSelPrinter& d) {
        EXPECT_TRUE(d.optSelected->isEnabled());
        EXPECT_TRUE(d.optSelected->isChecked());
        d.optLandscape->setChecked(true);
        d.txtHeading->clear();
        d.cbDateTime->setChecked(true);
        d.cbPageNumbers->setChecked(false);
        d.cmdOK->click();
    }, "ButtonPrint");
    const QStringList pages = Pages(officePdf);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(Landscape(officePdf));
    const QString heading = pages[0].section(QChar('\n'), 0, 0).trimmed();
    EXPECT_FALSE(heading.isEmpty());
    EXPECT_TRUE(heading[0].isDigit()) << heading.toStdString();  // the date, no " - " before it
    EXPECT_FALSE(heading.contains(QStringLiteral("Page")));
    EXPECT_EQ(ProgramLines(pages[0]), 3);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("G1 X5")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("G1 X7")));
    EXPECT_EQ(Settings().GetPrtMiscOpt() & 1, 1);
}

TEST_F(PrintCommand, MarginFontAndPdfFileChecks)
{
    Open(Program(5));
    WithDialog([&](TSelPrinter& d) {
        // An unreadable margin keeps the dialog open without a message.
        d.txtLeftMargin->setText(QStringLiteral("1.2.3"));
        d.cmdOK->click();
        EXPECT_TRUE(d.isVisible());
        EXPECT_TRUE(prompts.shown().empty());
        // Assign Font keeps the chosen font, rounded to whole points.
        prompts.pickFont("DejaVu Sans Mono", 400.5, true, false);
        d.cmdAssignFont->click();
        EXPECT_EQ(prompts.last().kind, platform::ShownPrompt::Kind::Font);
        EXPECT_EQ(Settings().GetPrintFontName(), "DejaVu Sans Mono");
        EXPECT_EQ(Settings().GetPrintFontSize(), 401);
        EXPECT_EQ(Settings().GetPrintFontStyle(), 1);
        // Not one line of it fits: refused with a message.
        d.optAssignedFont->setChecked(true);
        d.txtLeftMargin->clear();
        d.cmdOK->click();
        EXPECT_EQ(d.txtLeftMargin->text(), QStringLiteral("0"));
        EXPECT_EQ(prompts.last().kind, platform::ShownPrompt::Kind::Message);
        EXPECT_NE(prompts.last().text.find("fits"), std::string::npos);
        EXPECT_TRUE(d.isVisible());
        // Properties opens the page set-up of the chosen printer (no print
        // button, no output file); the orientation is read back.
        d.optLandscape->setChecked(true);
        prompts.cancelDialog();
        d.cmdDProperties->click();
        EXPECT_EQ(prompts.last().kind, platform::ShownPrompt::Kind::Print);
        EXPECT_EQ(prompts.last().caption, "Office");
        EXPECT_TRUE(prompts.last().print.pageSetup);
        EXPECT_TRUE(d.optLandscape->isChecked());
        d.optPortrait->setChecked(true);
        // The PDF file entry asks for the file's name.
        d.optEditorFont->setChecked(true);
        d.listPrinter->setCurrentIndex(d.listPrinter->count() - 1);
        prompts.pickFiles({path("chosen.pdf")});
        d.cmdOK->click();
    });
    EXPECT_EQ(prompts.last().kind, platform::ShownPrompt::Kind::SaveFile);
    EXPECT_EQ(PageCount(QString::fromStdString(path("chosen.pdf"))), 1);
    EXPECT_FALSE(QFile::exists(officePdf));
    EXPECT_EQ(Settings().GetCPrinterName(), "PDF file");
}

TEST_F(PrintCommand, NulBytesPrintAsTheEditorShowsThem)
{
    // The file also holds the substitute, so its NUL bytes stay NUL bytes in
    // the document, drawn as the substitute.
    TMDIChild& child = Open(std::string("(A") + '\0' + "B)\r\n(\xAC)\r\n" + Program(3));
    ASSERT_EQ(child.text1Doc->Line(0), std::string("(A") + '\0' + "B)");
    ASSERT_EQ(child.text1View->NulRepresentation(), "\xAC");
    WithDialog([&](TSelPrinter& d) { d.cmdOK->click(); });
    const QStringList pages = Pages(officePdf);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("(A\u00ACB)"))) << pages[0].toStdString();
}

TEST_F(PrintCommand, LongHeadingLosesItsMiddleNotTheDateOrPageNumber)
{
    Open(Program(10));
    std::string path = "/home/machinist";
    for (int i = 0; i < 12; ++i)
        path += "/very_long_folder_name_" + std::to_string(i);
    path += "/parts/x.nc";
    WithDialog([&](TSelPrinter& d) {
        d.txtHeading->setText(QString::fromStdString(path));
        d.cbDateTime->setChecked(true);
        d.cbPageNumbers->setChecked(true);
        d.cmdOK->click();
    });
    const QStringList pages = Pages(officePdf);
    ASSERT_EQ(pages.size(), 1);
    const QString heading = pages[0].section(QChar('\n'), 0, 0).trimmed();
    EXPECT_TRUE(heading.contains(QRegularExpression(
        QStringLiteral("^/home/\u2026(/very_long_folder_name_\\d+)*/parts/x\\.nc - \\S+ \\S+.*\\s+-\\s+Page 1$"))))
        << heading.toStdString();
}

TEST_F(PrintCommand, ImpossibleMarginsAndPageListsAreRefusedSayingWhatFits)
{
    Open(Program(150));
    WithDialog([&](TSelPrinter& d) {
        d.txtLeftMargin->setText(QStringLiteral("9.9"));
        d.cmdOK->click();
        EXPECT_TRUE(d.isVisible());
        ASSERT_FALSE(prompts.shown().empty());
        EXPECT_NE(prompts.last().text.find("A left margin of 9.9 inches leaves no room"), std::string::npos)
            << prompts.last().text;
        EXPECT_TRUE(QRegularExpression(QStringLiteral("at most [78][.,]\\d inches fits"))
                        .match(QString::fromStdString(prompts.last().text))
                        .hasMatch())
            << prompts.last().text;
        // The preview refuses it as well.
        const size_t shown = prompts.shown().size();
        bool previewed = false;
        QTimer::singleShot(0, [&] {
            if (TPPreview::PPreview) {
                previewed = true;
                TPPreview::PPreview->reject();
            }
        });
        d.cmdPPreview->click();
        EXPECT_FALSE(previewed);
        EXPECT_EQ(prompts.shown().size(), shown + 1);

        // A page list with items naming no page of the document.
        d.txtLeftMargin->setText(QStringLiteral(".2"));
        d.optPages->setChecked(true);
        d.txtPages->setText(QStringLiteral(",0,99999,-3"));
        d.cmdOK->click();
        EXPECT_TRUE(d.isVisible());
        EXPECT_NE(prompts.last().text.find("\"0\" names no page of the document, which has"), std::string::npos)
            << prompts.last().text;
        EXPECT_TRUE(QRegularExpression(QStringLiteral("has \\d+ pages \\(1-\\d+\\)"))
                        .match(QString::fromStdString(prompts.last().text))
                        .hasMatch());
        // Items that all name pages print.
        d.txtPages->setText(QStringLiteral("-1, 2"));
        d.cmdOK->click();
    });
    const QStringList pages = Pages(officePdf);
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(pages[1].contains(QStringLiteral("Page 2")));
}

TEST_F(PrintCommand, TabWidthFromAnEditedSettingsFileIsBounded)
{
    // A settings file edited to an absurd tab width: the editor and the
    // printout both hold it to 256 columns, so the text after a tab is still
    // printed (in a small font on a landscape page).
    const std::string text = "A\tB\r\n" + Program(3);
    file = write("part.nc", text);
    {
        TMainForm* first = frame();
        first->regData->SetTabCols(10000000);
        ASSERT_TRUE(first->regData->Save());
        frames.clear();
    }
    f = frame({file});
    f->FormShow();
    TMDIChild& child = Active();
    EXPECT_EQ(child.text1View->SendScintilla(QsciScintillaBase::SCI_GETTABWIDTH), 256);
    Settings().SetPrintFontName("DejaVu Sans Mono");
    Settings().SetPrintFontSize(4);
    Settings().SetPrintFontStyle(0);
    WithDialog([&](TSelPrinter& d) {
        d.optAssignedFont->setChecked(true);
        d.optLandscape->setChecked(true);
        d.txtLeftMargin->setText(QStringLiteral("0"));
        d.cmdOK->click();
    });
    const QStringList pages = Pages(officePdf);
    ASSERT_EQ(pages.size(), 1);
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("\\nA( +)B\\n")).match(pages[0]);
    ASSERT_TRUE(m.hasMatch()) << pages[0].toStdString();
}

// Share of pixels whose colour is far from gray, on the page rendered by pdftoppm.
double ColouredShare(const QString& pdf, const QString& base)
{
    RunTool(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"),
                                         QStringLiteral("-singlefile"), pdf, base});
    const QImage img(base + QStringLiteral(".png"));
    if (img.isNull())
        return -1;
    int coloured = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            if (std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) > 80)
                ++coloured;
        }
    return static_cast<double>(coloured) / (img.width() * img.height());
}

TEST_F(PrintCommand, EditorColoursPrintColouredGrayscaleDoesNot)
{
    Open(Program(60, [](int i) { return i % 5 == 0 ? "G1 X12345.678 Y98765.432 (FINISH PASS)" : ""; }));
    Settings().SetSyntaxColour(0x0000FF, CDataEntry::kDefaultColour, 1, print::ColourCategory('X'));  // X: red, bold
    Settings().SetSyntaxColour(CDataEntry::kDefaultColour, 0x00FFFF, 0, 0);   // comments: yellow background
    WithDialog([&](TSelPrinter& d) {
        d.optPHighlightColor->setChecked(true);
        d.cmdOK->click();
    });
    const double colour = ColouredShare(officePdf, QString::fromStdString(path("colour")));
    QFile::remove(officePdf);
    WithDialog([&](TSelPrinter& d) {
        EXPECT_TRUE(d.optPHighlightColor->isChecked());
        d.optPHighlightBold->setChecked(true);
        d.cmdOK->click();
    });
    const double gray = ColouredShare(officePdf, QString::fromStdString(path("gray")));
    EXPECT_GT(colour, 0.002);
    EXPECT_EQ(gray, 0.0);
    EXPECT_EQ(Settings().GetPrtMiscOpt() & (8 | 16), 16);
}

TEST_F(PrintCommand, PreviewListsThePrintedPagesInThePageShape)
{
    Open(Program(400, [](int i) { return i == 6 ? "O1234" : ""; }));
    WithDialog([&](TSelPrinter& d) {
        d.optBreakOnOword->setChecked(true);
        d.optPages->setChecked(true);
        d.txtPages->setText(QStringLiteral("2,5"));
        d.txtHeading->setText(QStringLiteral("PART.NC"));
        d.cbDateTime->setChecked(false);
        bool ran = false;
        QTimer::singleShot(0, [&] {
            ran = true;
            ASSERT_NE(TPPreview::PPreview, nullptr);
            TPPreview& p = *TPPreview::PPreview;
            EXPECT_EQ(p.windowTitle(), QStringLiteral("PART.NC"));
            EXPECT_EQ(p.lblPageTot->text(), QStringLiteral("/ 2"));
            EXPECT_EQ(p.txtPageCur->text(), QStringLiteral("1"));
            // Portrait: 740 high, or as high as the screen lets the whole window be.
            const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
            EXPECT_TRUE(screen.contains(p.frameGeometry()));
            EXPECT_TRUE(p.height() == 740 || p.frameGeometry().height() == screen.height()) << p.height();
            EXPECT_GT(p.height(), p.width());
            EXPECT_EQ(p.pages[1].pageNumber, 5);
            // The program start at index 6 breaks no previewed page.
            EXPECT_EQ(p.pages[1].firstLine, 4 * p.pages[0].firstLine);
            p.btnNextPage->click();
            EXPECT_EQ(p.txtPageCur->text(), QStringLiteral("2"));
            p.btnNextPage->click();  // beyond the last page: stays
            EXPECT_EQ(p.txtPageCur->text(), QStringLiteral("2"));
            p.txtPageCur->setText(QStringLiteral("7"));
            QTest::keyClick(p.txtPageCur, Qt::Key_Return);
            EXPECT_EQ(p.position(), 2);
            const QImage img = p.imgPreview->pixmap().toImage();
            EXPECT_EQ(img.width(), p.imgPreview->width());
            EXPECT_LT(img.width(), 600);
            int dark = 0;
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x)
                    dark += qGray(img.pixel(x, y)) < 128;
            EXPECT_GT(dark, 100);  // text on the page
            p.cmdClose->click();
        });
        d.cmdPPreview->click();
        EXPECT_TRUE(ran);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(Settings().GetPrtMiscOpt() & 64, 64);  // stored by Preview

        // Landscape: 740 wide; a list naming no page shows "/ 0".
        d.optLandscape->setChecked(true);
        d.txtPages->setText(QStringLiteral("99"));
        QTimer::singleShot(0, [&] {
            TPPreview& p = *TPPreview::PPreview;
            const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
            EXPECT_TRUE(screen.contains(p.frameGeometry()));
            EXPECT_TRUE(p.width() == 740 || p.frameGeometry().height() == screen.height()) << p.width();
            EXPECT_LT(p.height(), p.width());
            EXPECT_EQ(p.lblPageTot->text(), QStringLiteral("/ 0"));
            EXPECT_EQ(p.txtPageCur->text(), QStringLiteral("0"));
            p.reject();
        });
        d.cmdPPreview->click();
        // The printed pages do break at the program start at index 6.
        d.optLandscape->setChecked(false);
        d.optPages->setChecked(false);
        d.optAll->setChecked(true);
        d.cmdOK->click();
    });
    const QStringList pages = Pages(officePdf);
    ASSERT_GE(pages.size(), 2);
    EXPECT_EQ(ProgramLines(pages[0]), 6);
    EXPECT_TRUE(pages[1].contains(QRegularExpression(QStringLiteral("Page 2\\s+O1234"))));
}

TEST_F(PrintCommand, CommandLinePrintsOneLineMoreAndEnds)
{
    const std::string text = Program(200, [](int i) { return i == 50 ? "T5 M6" : ""; });
    // The dialog's pages first, for the comparison.
    Open(text);
    WithDialog([&](TSelPrinter& d) { d.cmdOK->click(); });
    const int dialogLines = ProgramLines(Pages(officePdf).value(0));
    ASSERT_GT(dialogLines, 10);
    QFile::remove(officePdf);
    Settings().SetPrtMiscOpt(2 | 32 | 64);  // the break bits do not apply
    Settings().SetCPrinter(1);
    Settings().SetCPrinterName("Gone");  // not listed: the index holds
    ASSERT_TRUE(Settings().Save());

    TMainForm* p = frame({"-p", file});
    p->FormShow();
    settle();
    EXPECT_EQ(p->exitStatus, 0);
    EXPECT_FALSE(p->isVisible());
    EXPECT_EQ(TKillCmdLinePrt::KillCmdLinePrt, nullptr);
    const QStringList pages = Pages(labPdf);
    ASSERT_GE(pages.size(), 2);
    EXPECT_EQ(ProgramLines(pages[0]), dialogLines + 1);
    EXPECT_TRUE(pages[0].contains(Heading(file, 1))) << pages[0].toStdString();
    EXPECT_FALSE(QFile::exists(officePdf));
}

TEST_F(PrintCommand, CommandLineCancelStopsAndNoPrinterFails)
{
    const std::string big = write("big.nc", Program(3000));
    TMainForm* p = frame({"-p", big});
    // "Cancel Print" while the first pages are produced.
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [] {
        if (TKillCmdLinePrt::KillCmdLinePrt)
            TKillCmdLinePrt::KillCmdLinePrt->cmdKillPrt->click();
    });
    poll.start();
    p->FormShow();
    poll.stop();
    settle();
    EXPECT_EQ(p->exitStatus, 1);
    EXPECT_LT(PageCount(officePdf), 3);  // aborted: no or a partial file

    platform::ScriptedPrinters none{{}, -1};
    platform::ScopedPrinters useNone{none};
    TMainForm* q = frame({"-p", big});
    q->FormShow();
    settle();
    EXPECT_EQ(q->exitStatus, 1);
    EXPECT_TRUE(prompts.shown().empty());  // said on standard error only
}

} // namespace
