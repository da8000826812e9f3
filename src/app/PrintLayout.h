#pragma once
// Printing program listings without a printer: the option bits, page lists,
// tab expansion, the program-start and page-break tests, pagination, the
// heading and line-number texts, and the colour code of every printed
// character. The page renderer (PrintPage.h) draws what these work out; the
// Print Options dialog, the preview and command-line printing paginate with
// them.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ncwords/NcWordContext.h"
#include "settings/CDataEntry.h"

namespace print {

// Bits of the "PrtMiscOpt" setting.
enum OptionBit : int {
    kLandscape = 1,
    kPageNumbers = 2,
    kDateTime = 4,
    kEditorColours = 8,
    kGrayscale = 16,
    kBreakOnToolChange = 32,
    kBreakOnProgramStart = 64,
    kLineNumbers = 128,
};

// Break kinds of FindPageBreak.
enum BreakKind : int { kBreakToolChange = 1, kBreakProgramStart = 2 };

// Line i of the printed document (0-based, without its line end).
using LineAt = std::function<std::string(int)>;

// Replaces every tab by blanks up to the next multiple of tabWidth (output
// positions counted from 1, so after a tab the next character lands on
// position tabWidth, 2 * tabWidth ...). The width is bounded as the editor
// bounds it (BoundedTabWidth).
std::string ExpandTabs(std::string_view text, int tabWidth);

// Every NUL byte of text replaced by `shown`, the editor's picture of it.
std::string ShowNuls(std::string_view text, std::string_view shown);

// Whether the page list ("1,3,5-8,13-", blanks ignored) names the page. An
// empty list names nothing (callers treat it as "all pages").
bool IsPageSelected(int page, std::string_view list);

// The first item of a page list (blanks removed) that names none of the pages
// 1..pageCount, or none when every item names one (empty items are skipped).
std::optional<std::string> ItemNamingNoPage(std::string_view list, int pageCount);

// Whether a block starts a program in the window's program kind: G-code an
// 'O' not after a comment starter, APT CL a DEFSUB outside comments,
// conversational an LBL with no letter before it. Comment blocks never do.
bool IsProgramStartBlock(std::string_view block, const NcWordContext& window);

// Shortens the page first..last so that it ends before the first line after
// `first` that starts a new page: a tool change (kinds bit 0) or a program
// start (bit 1) on a line index above programStartFrom - 1 (the printed page
// uses 6, the preview 7). True when the page was shortened.
bool FindPageBreak(const LineAt& lineAt, const NcWordContext& window, int first, int& last, int kinds,
                   int programStartFrom = 6);

struct Page {
    int first = 0;
    int last = 0;
    int number = 1;  // counted from 1 over the whole range
    bool operator==(const Page&) const = default;
};

// Pages of the range first..last (inclusive; none when last < first) with at
// most linesPerPage lines (at least 1 counts), ended early by FindPageBreak
// when kinds is not 0.
std::vector<Page> Paginate(const LineAt& lineAt, const NcWordContext& window, int first, int last,
                           int linesPerPage, int kinds, int programStartFrom = 6);

// Lines per page of a printer: the usable height (vertical resolution minus
// the top offset) in lines, less 3 reserved lines (6 when the page has no
// bottom margin). 0 or less means no line fits.
int LinesPerPage(int vertRes, int offsetY, int physicalHeight, int lineHeight);

// The heading line of a page: with page numbers the label ("  -  Page " after
// a heading, "Page " without, or the translated label when given) and the
// number are appended.
std::string PageHeading(const std::string& heading, int page, bool pageNumbers,
                        const std::optional<std::string>& label = std::nullopt);

// A heading with the date and time appended: " - " only after a non-empty heading.
std::string HeadingWithDate(const std::string& heading, const std::string& date, const std::string& time);

// The heading of a print job: its text (mostly the document's path) and, when
// asked for, the job's date and time.
struct Heading {
    std::string text;
    std::string date, time; // both empty: no date
    // As printed: HeadingWithDate when there is a date, else the text.
    std::string Joined() const;
};

// `text` (UTF-8) shortened in its middle until fits(candidate): a path loses
// whole folders from its middle first ("/home/…/parts/x.nc"), then characters
// ("/ho…x.nc"), down to "…". The text itself when it fits.
std::string ShortenMiddle(const std::string& text, const std::function<bool(const std::string&)>& fits);

// The heading line of a page (PageHeading of the joined heading). When it does
// not fit, the heading's text is shortened in its middle so that the date and
// the page label and number still fit.
std::string FittedPageHeading(const Heading& heading, int page, bool pageNumbers,
                              const std::optional<std::string>& label,
                              const std::function<bool(const std::string&)>& fits);

// Decimal digits of n (1 for 0): the width of the line numbers of a range.
int DigitCount(int n);

// "%*i  ": the line number right-aligned to width, then two blanks.
std::string LineNumberPrefix(int number, int width);

// The left margin text in inches: read with the user's decimal separator or
// '.', blanks around it allowed; none when it is no number (or negative).
std::optional<double> ParseMargin(std::string_view text, char decimalSeparator);

// ---- colour codes

// What the colouring of one window needs: its colour entries with the view's
// colours put in for "default", its plain colours and font style, its kind.
struct ColourScheme {
    static constexpr int kEntries = 31;
    std::array<CDataEntry, kEntries> entries{};  // HighlightCategory 0-30
    int32_t windowText = 0;                      // the window's text colour
    int32_t windowBack = 0xFFFFFF;               // the window's background colour
    int32_t fontStyle = 0;                       // the editor font's style

    // Fills entries from raw settings entries, replacing the default colour.
    void SetEntries(const std::array<CDataEntry, kEntries>& raw);
    bool Differs(const CDataEntry& e) const;
    // The entry of a colour code (SyntaxColourIndex): "(" comment, "1" or
    // char 1 tool change, "N" seqno, "#" variable, "K" keyword, a letter its
    // letter entry; anything else the plain entry.
    CDataEntry EntryOf(char code) const;
};

// The category of a colour code, -1 for the plain entry.
int ColourCategory(char code);

// Per-page state of the colouring of one window.
struct ColourContext {
    ProgramKind kind = ProgramKind::GCode;
    bool plainText = false;                 // the document is plain text
    NcWordContext words;                    // comment starters, tool-change letter...
    std::array<std::string, 4> aptCommentWords{"$$", "PPRINT", "PARTNO", "REMARK"};
    std::array<bool, 256> coloured{};       // upper-case characters that take their own colour
    bool seqnoDiffers = false;
    bool toolChangeDiffers = false;

    // The coloured set of a scheme for this kind (letters whose entry differs,
    // N by the seqno entry, '#' in G-code when the variable entry differs).
    void Collect(const ColourScheme& scheme);
};

// One colour code per character of text, then the end marker '*'.
std::string ColourCodes(std::string_view text, const ColourContext& c);

// A run of equal codes: text[start, start + length) drawn with the entry of code.
struct ColourRun {
    int start = 0;
    int length = 0;
    char code = ' ';
};
std::vector<ColourRun> ColourRuns(const std::string& codes);

} // namespace print
