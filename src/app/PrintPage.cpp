/*
 * Prints an editor window's text through Qt, using the page layout and colour codes from namespace
 * print. MakePrintSource collects lines, colours and settings from the window, ChosenPrintFont and
 * SetUpPage turn the font choice into device measurements, and JobHeading fixes the heading for
 * the whole job. PrintPages then drives the printer over an already paginated list, calling
 * PrintPage for each page. PrintPage draws on the painter it is given but measures with the device
 * recorded in PageSetup, so setup and drawing use the same metrics.
 */
#include "app/PrintPage.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFontMetrics>
#include <QLocale>
#include <QPainter>
#include <QPrinter>

#include <algorithm>
#include <vector>

#include "app/frmBase.h"
#include "editor/CompareDocument.h"
#include "editor/frmChild.h"
#include "platform/LangText.h"
#include "platform/TraceCodes.h"
#include "platform/qt/QtText.h"
#include "settings/RegData.h"
#include "syntaxedit/EditDocument.h"
#include "syntaxedit/EditView.h"

char UserDecimalSeparator()
{
    const QString sep = QLocale().decimalPoint();
    // ParseMargin takes a single char, so a separator that is longer or not ASCII falls back to
    // '.'.
    return (sep.size() == 1 && sep[0].unicode() < 0x80) ? static_cast<char>(sep[0].unicode()) : '.';
}

// The lowest byte is red and the third is blue, so 0x0000FF is pure red.
QColor ColourOf(int32_t c)
{
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// Order matters inside: the window colours come before SetEntries, and kind and entries before
// Collect. The line reader keeps a pointer to the document, which must outlive the returned
// source.
PrintSource MakePrintSource(TMDIChild& child, const RegData& settings, const std::array<std::string, 4>& aptCommentWords)
{
    PrintSource s;
    EditDocument* doc = child.text1Doc;
    // NUL bytes print as the editor shows them: its substitute, or its own mark.
    std::string nul = child.text1View ? child.text1View->NulRepresentation() : std::string();
    if (nul.empty())
        nul = "NUL";
    // A compare view prints the file's lines: the filler and padding lines a
    // compare run put in are not in it.
    const std::vector<int> added = child.viewMode == 1 ? AddedLines(*doc) : std::vector<int>();
    if (!added.empty()) {
        // Walks both sequences side by side, which relies on the added lines being in ascending
        // order. With 2 and 3 added to a six-line document, docLines becomes 0, 1, 4, 5.
        size_t next = 0;
        for (int i = 0; i < doc->LineCount(); ++i) {
            if (next < added.size() && added[next] == i)
                ++next;
            else
                s.docLines.push_back(i);
        }
    }
    auto docLine = [doc, nul](int i) {
        std::string line = doc->Line(i);
        return line.find('\0') == std::string::npos ? line : print::ShowNuls(line, nul);
    };
    if (added.empty()) {
        s.lineAt = docLine;
        s.lineCount = doc->LineCount();
    } else {
        s.lineCount = static_cast<int>(s.docLines.size());
        // The line table is copied into the function because s is local; a reference to it would
        // not survive the return. An index outside the table reads as an empty line.
        s.lineAt = [docLine, lines = s.docLines](int i) {
            return i >= 0 && i < static_cast<int>(lines.size()) ? docLine(lines[static_cast<size_t>(i)]) : std::string();
        };
    }
    s.scheme.windowText = settings.GetColorT(&child);
    s.scheme.windowBack = settings.GetColorB(&child);
    s.scheme.fontStyle = settings.GetFontStyle(&child);
    std::array<CDataEntry, print::ColourScheme::kEntries> raw{};
    for (int n = 0; n < print::ColourScheme::kEntries; ++n)
        raw[static_cast<size_t>(n)] = settings.GetSyntaxColour(n, &child);
    s.scheme.SetEntries(raw);
    // Clamped before the cast so that an odd document type still gives one of the four program
    // kinds.
    s.colouring.kind = static_cast<ProgramKind>(std::clamp(child.docType, 0, 3));
    s.colouring.plainText = child.plainText;
    s.colouring.words = child.WordContext();
    s.colouring.words.kind = s.colouring.kind;
    s.colouring.words.toolLetter = static_cast<char>(settings.GetChangeLetter(0, &child));
    s.colouring.words.comments = settings.GetComments(&child);
    s.colouring.aptCommentWords = aptCommentWords;
    s.colouring.Collect(s.scheme);
    s.tabWidth = settings.GetTabCols(&child);
    // Asked without a window, unlike windowBack above; grayscale printing compares entry
    // backgrounds with it.
    s.globalBack = settings.GetColorB();
    // Without this text pageLabel is not set here, and PageHeading falls back on its built-in
    // wording.
    if (HasLangText(135))
        s.pageLabel = GetLangText(135);
    return s;
}

// Converts document line numbers to indexes into docLines; without a table they already agree.
// With docLines 0, 1, 4, 5 the range 2-4 becomes 2-2. The range 2-3 holds only added lines and
// becomes 2-1, for which Paginate gives no pages.
void PrintSource::PrintedRange(int& first, int& last) const
{
    if (docLines.empty())
        return;
    first = static_cast<int>(std::lower_bound(docLines.begin(), docLines.end(), first) - docLines.begin());
    last = static_cast<int>(std::upper_bound(docLines.begin(), docLines.end(), last) - docLines.begin()) - 1;
}

PrintFont ChosenPrintFont(TMDIChild& child, const RegData& settings, bool assigned)
{
    PrintFont f;
    int style = 0;
    if (assigned) {
        f.family = settings.GetPrintFontName();
        f.pointSize = settings.GetPrintFontSize();
        style = settings.GetPrintFontStyle();
    } else {
        // The window needs a view on this path, since its font is read without a null check.
        f.family = platform::toUtf8(child.text1View->FontFamily());
        f.pointSize = child.text1View->FontSize();
        style = settings.GetFontStyle(&child);
    }
    // Style 1 is bold, 2 italic and 3 both.
    f.bold = style == 1 || style == 3;
    f.italic = style == 2 || style == 3;
    return f;
}

// The setup keeps a pointer to the printer for later measuring, so the printer must outlive it.
PageSetup SetUpPage(const QPrinter& printer, const PrintFont& font, bool grayscale, const print::ColourScheme& scheme,
                    double marginInches, bool withOffsetX)
{
    PageSetup s;
    s.metrics = &printer;
    const int dpiY = printer.logicalDpiY(), dpiX = printer.logicalDpiX();
    // The character height in device pixels, rounded as MulDiv rounds.
    const int pixels = std::max(1, static_cast<int>((static_cast<long long>(std::max(1, font.pointSize)) * dpiY + 36) / 72));
    // Grayscale drops bold from the base font only; the bold variants below stay available for
    // entries that ask for them.
    const bool bold = font.bold && !grayscale;
    auto make = [&](bool b, bool i) {
        QFont f(QString::fromStdString(font.family));
        f.setStyleHint(QFont::TypeWriter, QFont::PreferDefault);
        f.setPixelSize(pixels);
        f.setWeight(b ? QFont::Bold : QFont::Normal);
        f.setItalic(i);
        return f;
    };
    s.normal = make(bold, font.italic);
    s.bold = make(true, font.italic);
    s.italic = make(bold, true);
    s.boldItalic = make(true, true);
    bool useBold = bold, useItalic = font.italic, useBoldItalic = bold && font.italic;
    // Only styles that can occur on the page count towards the line height, so an unused bold font
    // does not cost lines.
    for (const CDataEntry& e : scheme.entries) {
        useBold |= e.fontStyle == 1;
        useItalic |= e.fontStyle == 2;
        useBoldItalic |= e.fontStyle == 3;
    }
    auto height = [&](const QFont& f) {
        const QFontMetrics m(f, const_cast<QPrinter*>(&printer));
        return m.height() + std::max(0, m.leading());
    };
    s.lineHeight = height(s.normal);
    // The tallest font in use sets the height of every row, so no styled piece reaches into the
    // next row.
    if (useBold) s.lineHeight = std::max(s.lineHeight, height(s.bold));
    if (useItalic) s.lineHeight = std::max(s.lineHeight, height(s.italic));
    if (useBoldItalic) s.lineHeight = std::max(s.lineHeight, height(s.boldItalic));
    // One ascent serves all fonts, which puts the differently styled pieces of a line on a common
    // baseline.
    s.ascent = QFontMetrics(s.normal, const_cast<QPrinter*>(&printer)).ascent();

    const QPageLayout layout = printer.pageLayout();
    const int res = printer.resolution();
    const QRect full = layout.fullRectPixels(res);
    const QRect paint = layout.paintRectPixels(res);
    // The result may be 0 or negative when the font is too large for the sheet; Paginate raises it
    // to 1.
    s.linesPerPage = print::LinesPerPage(paint.height(), paint.top(), full.height(), s.lineHeight);
    s.left = static_cast<int>(marginInches * dpiX);
    s.right = paint.width();
    // Both edges move together, so the room between them stays the same with or without the
    // offset.
    if (withOffsetX) {
        s.left += paint.left();
        s.right += paint.left();
    }
    return s;
}

print::Heading JobHeading(const std::string& heading, bool dateTime)
{
    print::Heading h{heading, {}, {}};
    if (dateTime) {
        const QLocale locale = QLocale::system();
        // Date and time come from one reading of the clock, so a job started at midnight cannot
        // mix two days.
        const QDateTime now = QDateTime::currentDateTime();
        h.date = platform::toUtf8(locale.toString(now.date(), QLocale::ShortFormat));
        h.time = platform::toUtf8(locale.toString(now.time(), QLocale::ShortFormat));
    }
    return h;
}

// Draws one page: heading, empty row, then the lines. Each line gets its number first, then has
// its tabs expanded, then its codes worked out, so prefix and blanks are already in place when the
// runs are measured.
void TMainForm::PrintPage(QPainter& dc, const PrintSource& doc, const PageSetup& setup, int options, int pageNumber,
                          int first, int last, const print::Heading& heading, int left, int rangeLines)
{
    SetTraceCode(10028);
    // The cast is needed because QFontMetrics takes a non-const device. When metrics is null,
    // widths come from QFontMetrics without a device.
    QPaintDevice* metricsDevice = const_cast<QPaintDevice*>(setup.metrics);
    auto advance = [&](const QFont& f, const QString& s) {
        return metricsDevice ? QFontMetrics(f, metricsDevice).horizontalAdvance(s) : QFontMetrics(f).horizontalAdvance(s);
    };
    const int lineHeight = std::max(1, setup.lineHeight);
    dc.setFont(setup.normal);
    dc.setPen(Qt::black);
    // A heading wider than the page loses the middle of its text, so that the
    // date and the page number are always printed.
    const int room = setup.right - left;
    const std::string title =
        print::FittedPageHeading(heading, pageNumber, (options & print::kPageNumbers) != 0, doc.pageLabel,
                                 [&](const std::string& s) { return advance(setup.normal, platform::fromUtf8(s)) <= room; });
    dc.drawText(QPointF(left, setup.ascent), platform::fromUtf8(title));

    const bool colours = (options & print::kEditorColours) != 0;
    const bool grayscale = (options & print::kGrayscale) != 0;
    // Taken from the size of the range, so all pages of a job indent their text equally.
    const int width = print::DigitCount(rangeLines);
    // Row 0 holds the heading and row 1 stays empty.
    int row = 2;
    for (int i = first; i <= last && i < doc.lineCount; ++i, ++row) {
        const int y = row * lineHeight;
        std::string text = doc.lineAt(i);
        // The number goes in front before tabs are expanded, so tab stops count from the start of
        // the prefix. i + 1 counts printed lines, which leaves out a compare view's added lines.
        if (options & print::kLineNumbers)
            text = print::LineNumberPrefix(i + 1, width) + text;
        if (text.find('\t') != std::string::npos)
            text = print::ExpandTabs(text, doc.tabWidth);
        // Without colours or grayscale the line is drawn in one piece and no codes are worked out.
        if (!colours && !grayscale) {
            dc.drawText(QPointF(left, y + setup.ascent), platform::fromCp1252(text));
            continue;
        }
        const std::string codes = print::ColourCodes(text, doc.colouring);
        double x = left;
        for (const print::ColourRun& run : print::ColourRuns(codes)) {
            const CDataEntry e = doc.scheme.EntryOf(run.code);
            // In CP1252 one byte is one character, so a run can be cut out by its byte offsets.
            const QString piece = platform::fromCp1252(std::string_view(text).substr(static_cast<size_t>(run.start),
                                                                                    static_cast<size_t>(run.length)));
            const QFont* font = &setup.normal;
            QColor back, fore = Qt::black;
            // In grayscale only entries that differ from the window keep their font style; the
            // rest use the normal font.
            const bool styled = !grayscale || doc.scheme.Differs(e);
            if (styled) {
                if (e.fontStyle == 3) font = &setup.boldItalic;
                else if (e.fontStyle == 1) font = &setup.bold;
                else if (e.fontStyle == 2) font = &setup.italic;
            }
            // Grayscale wins when both options are set. Text stays black, and an entry's own
            // background turns light grey unless it equals the global one.
            if (grayscale) {
                back = ColourOf(doc.scheme.windowBack);
                if (doc.scheme.Differs(e) && e.backgroundColor != doc.globalBack)
                    back = QColor(0xC0, 0xC0, 0xC0);
            } else {
                back = ColourOf(e.backgroundColor);
                fore = ColourOf(e.textColor);
            }
            const int w = advance(*font, piece);
            dc.fillRect(QRectF(x, y, w, lineHeight), back);
            dc.setFont(*font);
            dc.setPen(fore);
            dc.drawText(QPointF(x, y + setup.ascent), piece);
            // Each run starts where the measured width of the previous one ends, so the filled
            // backgrounds join without gaps.
            x += w;
        }
        dc.setFont(setup.normal);
        dc.setPen(Qt::black);
    }
}

// Stops at the first failure or refusal and aborts the whole job. out.printed then still tells how
// many pages were drawn.
PrintOutcome PrintPages(QPrinter& printer, const PrintSource& source, const PageSetup& setup, int options,
                        const std::vector<print::Page>& pages, const print::Heading& heading, int rangeLines,
                        const std::function<bool(int, int)>& report)
{
    PrintOutcome out;
    QPainter painter;
    if (!painter.begin(&printer)) {
        out.error = "The printer did not accept the job.";
        return out;
    }
    const int total = static_cast<int>(pages.size());
    for (const print::Page& page : pages) {
        // begin already opened the first page, so newPage is called only from the second one on.
        if (out.printed > 0 && !printer.newPage()) {
            // Names the page by its own number, which differs from the count of printed pages when
            // only some pages were chosen.
            out.error = "The printer did not accept page " + std::to_string(page.number) + ".";
            printer.abort();
            painter.end();
            return out;
        }
        // PrintPage changes font and pen; saving and restoring gives every page the same starting
        // state.
        painter.save();
        TMainForm::PrintPage(painter, source, setup, options, page.number, page.first, page.last, heading, setup.left,
                             rangeLines);
        painter.restore();
        ++out.printed;
        // Called after each page, the last one included, with the pages done and the total. A
        // false result cancels the job even when nothing is left to draw.
        if (report && !report(out.printed, total)) {
            out.cancelled = true;
            printer.abort();
            painter.end();
            return out;
        }
    }
    // Some failures show only when the job is closed, so the outcome is checked once more after
    // the last page.
    if (!painter.end() || printer.printerState() == QPrinter::Error)
        out.error = "The printer did not accept the job.";
    return out;
}
