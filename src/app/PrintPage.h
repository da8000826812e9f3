#pragma once
// The page renderer of program listings and what its callers share: the
// document's lines and colours, the page set-up on a printer (fonts, line
// height, lines per page, left position) and the print job that produces the
// pages. Paper, preview and command-line printing all draw with
// TMainForm::PrintPage, on metrics taken from the printer.
#include <QFont>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/PrintLayout.h"

class QPainter;
class QPaintDevice;
class QPrinter;
class RegData;
class TMDIChild;

// What the renderer reads of one document window.
struct PrintSource {
    print::LineAt lineAt;            // 8-bit text of line i
    int lineCount = 0;
    print::ColourScheme scheme;
    print::ColourContext colouring;  // coloured set collected from the scheme
    int tabWidth = 10;
    int32_t globalBack = 0xFFFFFF;   // the settings' own background colour
    std::optional<std::string> pageLabel;  // translated "Page" label
    // The document line of each printed line where the two differ (a compare
    // view leaves out the lines its run put in); empty: line i is line i.
    std::vector<int> docLines;

    // Turns a range of document lines into the printed lines in it: first
    // becomes the first printed line at or after it, last the last one at or
    // before it.
    void PrintedRange(int& first, int& last) const;
};

// The window's lines, colours, comment starters and tab width.
PrintSource MakePrintSource(TMDIChild& child, const RegData& settings,
                            const std::array<std::string, 4>& aptCommentWords);

struct PrintFont {
    std::string family;
    int pointSize = 10;
    bool bold = false;
    bool italic = false;
};

// The editor view's font of the window, or the assigned print font.
PrintFont ChosenPrintFont(TMDIChild& child, const RegData& settings, bool assigned);

// Fonts and numbers of one printer, in its device pixels.
struct PageSetup {
    QFont normal, bold, italic, boldItalic;
    const QPaintDevice* metrics = nullptr;  // the printer: text widths are measured on it
    int lineHeight = 1;
    int ascent = 0;
    int linesPerPage = 0;  // 0 or less: not one line fits
    int left = 0;          // margin in device pixels (plus the page's left offset for the preview)
    int right = 0;         // right edge of the printable area, in the same coordinates as left
};

// Page set-up on `printer` for a font, grayscale highlighting (no bold) and
// a margin in inches; withOffsetX adds the printer's left page offset.
PageSetup SetUpPage(const QPrinter& printer, const PrintFont& font, bool grayscale, const print::ColourScheme& scheme,
                    double marginInches, bool withOffsetX);

// Heading of a job: the heading text, with today's date and time when asked.
print::Heading JobHeading(const std::string& heading, bool dateTime);

// Outcome of a print job.
struct PrintOutcome {
    int printed = 0;       // pages printed
    bool cancelled = false;
    std::string error;     // the printer refused the job or a page
};

// Prints the pages on `printer` (already set up and named). report(done, total)
// is called after each page with events handled; false stops and aborts the job.
PrintOutcome PrintPages(QPrinter& printer, const PrintSource& source, const PageSetup& setup, int options,
                        const std::vector<print::Page>& pages, const print::Heading& heading, int rangeLines,
                        const std::function<bool(int, int)>& report);

// The user's decimal separator for the margin box ('.' when it is not one ASCII character).
char UserDecimalSeparator();

// A Windows colour value (0x00BBGGRR) as a QColor.
QColor ColourOf(int32_t colorRef);
