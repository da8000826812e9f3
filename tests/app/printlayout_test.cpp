// Page lists, tabs, headings, program starts, page breaks and the colour code
// of every printed character.
#include "app/PrintLayout.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace print;

namespace {

// The characters in comments are those that may open a comment. The default set includes the
// square bracket, which turns the condition after an IF into a comment; cases that look at what
// follows it leave the bracket out.
NcWordContext Window(ProgramKind kind, std::string comments = "(%;:@[")
{
    NcWordContext w;
    w.kind = kind;
    w.comments = std::move(comments);
    return w;
}

// The lambda keeps its own copy of the lines, so a temporary list may be passed. at() throws on an
// index outside the text, so reading past either end fails the test.
LineAt Lines(const std::vector<std::string>& lines)
{
    return [lines](int i) { return lines.at(static_cast<size_t>(i)); };
}

// A scheme in which the given letters (and the tool change entry when asked)
// differ from plain black on white text.
ColourContext Colouring(ProgramKind kind, const std::string& letters, std::string comments = "(%;:@[",
                        bool toolChange = false, bool variable = false)
{
    ColourScheme scheme;
    std::array<CDataEntry, ColourScheme::kEntries> raw{};
    for (char c : letters) {
        // N has entry 2, ahead of the letters. A to M take 3 to 15 and O to Z take 16 to 27, so
        // the letter count skips N.
        const int category = c == 'N' ? 2 : ColourCategory(c);
        raw[static_cast<size_t>(category)].textColor = 0x0000FF;
    }
    // Entry 1 belongs to the tool change and entry 28, right after Z, to the variables.
    if (toolChange)
        raw[1].backgroundColor = 0x00FFFF;
    if (variable)
        raw[28].textColor = 0x00FF00;
    scheme.SetEntries(raw);
    ColourContext c;
    c.kind = kind;
    c.words = Window(kind, std::move(comments));
    // Collect comes after the entries are set, because it takes from the scheme what differs, and
    // the scheme itself ends with this function.
    c.Collect(scheme);
    return c;
}

} // namespace

TEST(PrintLayout, ExpandTabsStopsOnMultiplesOfTheWidth)
{
    // The character after a tab lands on a multiple of the width, counting from 1: three blanks
    // put X on position 4. In the next case ab fills 1 and 2, so one blank is enough to put c
    // there.
    EXPECT_EQ(ExpandTabs("\tX", 4), "   X");
    EXPECT_EQ(ExpandTabs("ab\tc", 4), "ab c");
    EXPECT_EQ(ExpandTabs("\tX", 10), "         X");  // X lands on position 10
    EXPECT_EQ(ExpandTabs("G1 X1", 4), "G1 X1");
    EXPECT_EQ(ExpandTabs("a\tb", 0), "a b");  // a width below 1 counts as 1
    EXPECT_EQ(ExpandTabs("a\tb", -3), "a b");
    // A width from an edited settings file is held to the editor's bound.
    EXPECT_EQ(ExpandTabs("a\tb", 10000000), "a" + std::string(254, ' ') + "b");
    // The bound is 256: a stands on 1, the 254 blanks fill 2 to 255 and b lands on 256, so a width
    // of 257 changes nothing.
    EXPECT_EQ(ExpandTabs("a\tb", 256), ExpandTabs("a\tb", 257));
}

TEST(PrintLayout, NulBytesTakeTheEditorsPicture)
{
    // The length is given so that the NULs stay in the string. The expected literal is split after
    // \xAC because a B right behind it would be read as one more hex digit.
    EXPECT_EQ(ShowNuls(std::string("(A\0B)\0", 6), "\xAC"), "(A\xAC" "B)\xAC");
    EXPECT_EQ(ShowNuls(std::string("\0", 1), "NUL"), "NUL");
    EXPECT_EQ(ShowNuls("G1 X1", "\xAC"), "G1 X1");
}

TEST(PrintLayout, PageListItemsThatNameNoPage)
{
    // bad is the first item that reaches no page from 1 to pages, or nothing if there is no such
    // item. With 4 pages ",0,99999,-3" passes over the empty item and reports 0, not 99999. A
    // range that lies partly inside, such as 5-9 of 6, is accepted.
    struct Case {
        const char* list;
        int pages;
        std::optional<std::string> bad;
    };
    const Case cases[] = {
        {"1,3,5-8,13-", 13, std::nullopt},
        {"1,3,5-8,13-", 12, "13-"},
        {",0,99999,-3", 4, "0"},
        {"-3, 2", 4, std::nullopt},
        {"5-9", 6, std::nullopt},  // names pages 5 and 6
        {"7-9", 6, "7-9"},
        {"1-x", 6, "1-x"},
        {" , ,", 3, std::nullopt},
        {"1", 0, "1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ItemNamingNoPage(c.list, c.pages), c.bad) << c.list << " of " << c.pages;
}

TEST(PrintLayout, PageListsNamePagesRangesAndOpenEnds)
{
    // The question is put for one page without a page count, so 13- has no upper end and takes 99
    // too. A reversed range such as 8-5 means 5 to 8, and an item that cannot be read, such as
    // 1-x, selects nothing, not even page 1.
    struct Case {
        const char* list;
        std::vector<int> selected, unselected;
    };
    const Case cases[] = {
        {"1,3,5-8,13-", {1, 3, 5, 6, 7, 8, 13, 14, 99}, {2, 4, 9, 12}},
        {"-3", {1, 2, 3}, {4}},
        {"8-5", {5, 6, 8}, {4, 9}},
        {" 2 , 4 ", {2, 4}, {3}},
        {"x", {}, {0, 1, 2}},
        {"", {}, {1}},
        {",,2", {2}, {1}},
        {"1-x,3", {3}, {1, 2}},
    };
    for (const Case& c : cases) {
        for (int p : c.selected)
            EXPECT_TRUE(IsPageSelected(p, c.list)) << c.list << " page " << p;
        for (int p : c.unselected)
            EXPECT_FALSE(IsPageSelected(p, c.list)) << c.list << " page " << p;
    }
}

TEST(PrintLayout, ProgramStartsByProgramKind)
{
    // The word that marks a start depends on the kind: O with a number, LBL or DEFSUB. It does not
    // count inside a comment, after CALL or after PPRINT, and plain text has no starts.
    const NcWordContext g = Window(ProgramKind::GCode);
    const NcWordContext conv = Window(ProgramKind::Conversational);
    EXPECT_TRUE(IsProgramStartBlock("O1000", g));
    EXPECT_FALSE(IsProgramStartBlock("(MAIN PROGRAM O1000)", g));
    EXPECT_TRUE(IsProgramStartBlock("GOTO 10", g));
    EXPECT_FALSE(IsProgramStartBlock("M30", g));
    EXPECT_FALSE(IsProgramStartBlock("G65 P9010 (TOOL LOAD)", g));
    EXPECT_TRUE(IsProgramStartBlock("o2000", g));
    EXPECT_TRUE(IsProgramStartBlock("5 LBL 10", conv));
    EXPECT_FALSE(IsProgramStartBlock("CALL LBL 10", conv));
    EXPECT_TRUE(IsProgramStartBlock("DEFSUB/1", Window(ProgramKind::AptCl)));
    EXPECT_FALSE(IsProgramStartBlock("PPRINT DEFSUB", Window(ProgramKind::AptCl)));
    EXPECT_FALSE(IsProgramStartBlock("O1000", Window(ProgramKind::Text)));
}

TEST(PrintLayout, PageBreaksNeverBeforeThePagesFirstLine)
{
    const NcWordContext g = Window(ProgramKind::GCode);
    const LineAt lines = Lines({"T1 M6", "G1 X1", "G1 X2", "T2 M6", "G1 X3"});
    // last goes in as the last line planned for the page and comes back smaller when a break is
    // found, so it is set anew after a call that may have moved it.
    int last = 2;
    EXPECT_FALSE(FindPageBreak(lines, g, 0, last, kBreakToolChange));  // tool change on the first line
    EXPECT_EQ(last, 2);
    last = 4;
    // The page begins at index 1 and T2 M6 stands at index 3, so the page now ends at 2 and the
    // tool change opens the next one.
    EXPECT_TRUE(FindPageBreak(lines, g, 1, last, kBreakToolChange));   // on the page's third line
    EXPECT_EQ(last, 2);
    last = 4;
    EXPECT_FALSE(FindPageBreak(lines, g, 1, last, kBreakProgramStart));
    EXPECT_FALSE(FindPageBreak(lines, g, 1, last, 0));
    EXPECT_EQ(last, 4);
}

TEST(PrintLayout, ProgramStartAtIndexSixBreaksPrintedPagesButNotPreviewedOnes)
{
    const NcWordContext g = Window(ProgramKind::GCode);
    std::vector<std::string> text(12, "G1 X1");
    text[0] = "O1";
    text[3] = "O3";  // within the first six lines: never a break
    text[6] = "O6";
    const LineAt lines = Lines(text);
    // The final argument is the lowest index at which a break may fall. With 6, the start at index
    // 6 opens page 2; with 7 it is passed over, and the 12 lines fit on one page of 20.
    EXPECT_EQ(Paginate(lines, g, 0, 11, 20, kBreakProgramStart, 6),
              (std::vector<Page>{{0, 5, 1}, {6, 11, 2}}));
    EXPECT_EQ(Paginate(lines, g, 0, 11, 20, kBreakProgramStart, 7), (std::vector<Page>{{0, 11, 1}}));
    // Plain pagination, and a page size below one line still advances.
    EXPECT_EQ(Paginate(lines, g, 0, 11, 5, 0), (std::vector<Page>{{0, 4, 1}, {5, 9, 2}, {10, 11, 3}}));
    EXPECT_EQ(Paginate(lines, g, 2, 3, 0, 0), (std::vector<Page>{{2, 2, 1}, {3, 3, 2}}));
    // A last line before the first means an empty text, which has no pages at all.
    EXPECT_TRUE(Paginate(lines, g, 0, -1, 5, 0).empty());
}

TEST(PrintLayout, HeadingsLineNumbersAndMargins)
{
    EXPECT_EQ(PageHeading("", 3, true), "Page 3");
    EXPECT_EQ(PageHeading("PART.NC", 3, true), "PART.NC  -  Page 3");
    EXPECT_EQ(PageHeading("PART.NC", 3, false), "PART.NC");
    // The given text replaces the whole of "  -  Page ", blanks included, so it has to bring its
    // own spacing.
    EXPECT_EQ(PageHeading("PART.NC", 3, true, std::string(" Seite ")), "PART.NC Seite 3");
    EXPECT_EQ(HeadingWithDate("", "1/2/26", "10:00"), "1/2/26 10:00");
    EXPECT_EQ(HeadingWithDate("P.NC", "1/2/26", "10:00"), "P.NC - 1/2/26 10:00");
    // The number is set right in the width of the largest one, here 3 digits, and two blanks
    // follow. A wider number such as 1005 is written in full and pushes the text along.
    EXPECT_EQ(LineNumberPrefix(7, DigitCount(120)), "  7  ");
    EXPECT_EQ(LineNumberPrefix(1005, DigitCount(120)), "1005  ");
    EXPECT_EQ(DigitCount(0), 1);
    // A point is read as the decimal sign even where the comma is the local one. Text that is no
    // number, and a negative one, gives no value, which a caller can tell from a margin of 0.
    EXPECT_EQ(ParseMargin(".2", ','), 0.2);
    EXPECT_EQ(ParseMargin("0,5", ','), 0.5);
    EXPECT_EQ(ParseMargin(" 1 ", '.'), 1.0);
    EXPECT_FALSE(ParseMargin("1.2.3", '.'));
    EXPECT_FALSE(ParseMargin("abc", '.'));
    EXPECT_FALSE(ParseMargin("", '.'));
    EXPECT_FALSE(ParseMargin("-1", '.'));
}

TEST(PrintLayout, LongHeadingsLoseTheirMiddle)
{
    // Stands in for measuring on paper: a text fits when it has at most n bytes.
    auto within = [](size_t n) { return [n](const std::string& s) { return s.size() <= n; }; };
    const std::string path = "/home/user/jobs/2026/customer/parts/x.nc";
    const std::string dots = "\u2026"; // three bytes
    EXPECT_EQ(ShortenMiddle(path, within(100)), path);
    // Whole folders go first: 6 + 3 + 20 bytes make 29, and keeping /2026 as well would make 34,
    // over the 32 allowed.
    EXPECT_EQ(ShortenMiddle(path, within(32)), "/home/" + dots + "/customer/parts/x.nc");
    EXPECT_EQ(ShortenMiddle(path, within(22)), "/home/" + dots + "/parts/x.nc");
    EXPECT_EQ(ShortenMiddle(path, within(12)), dots + "/x.nc");
    // Even the dots with /x.nc take 8 bytes, so single characters are cut: 2 + 3 + 1 make 6. Below
    // that the dots alone remain, though they need 3 bytes and the next limit is 1.
    EXPECT_EQ(ShortenMiddle(path, within(6)), "/h" + dots + "c");
    EXPECT_EQ(ShortenMiddle(path, within(1)), dots);
    EXPECT_EQ(ShortenMiddle("JOB \xC3\xA9\xC3\xA9\xC3\xA9 PART", within(13)), "JOB \xC3\xA9" + dots + "PART"); // whole characters

    // The date and page number stay; the text gives way.
    const Heading h{path, "1/2/26", "10:00"};
    EXPECT_EQ(h.Joined(), path + " - 1/2/26 10:00");
    EXPECT_EQ(FittedPageHeading(h, 3, true, std::nullopt, within(200)), path + " - 1/2/26 10:00  -  Page 3");
    // The date and page number take 26 of the 50 bytes, which leaves 24 for the path; its
    // shortened form takes 20.
    EXPECT_EQ(FittedPageHeading(h, 3, true, std::nullopt, within(50)),
              "/home/" + dots + "/parts/x.nc - 1/2/26 10:00  -  Page 3");
    // With no text to shorten, the rest comes back whole although it is longer than the limit.
    EXPECT_EQ(FittedPageHeading(Heading{"", "1/2/26", "10:00"}, 3, true, std::nullopt, within(5)),
              "1/2/26 10:00  -  Page 3");
}

TEST(PrintLayout, LinesPerPageReservesTheHeading)
{
    // 1000 less 50 is 950, or 95 lines of height 10. Callers must expect 0 or less when the
    // reserved lines use up the page, and a line height of 0 must give that too instead of a
    // division by zero.
    EXPECT_EQ(LinesPerPage(1000, 50, 1100, 10), 92);  // 95 lines less 3
    EXPECT_EQ(LinesPerPage(1000, 50, 1000, 10), 89);  // no bottom margin: 6 reserved
    EXPECT_LE(LinesPerPage(100, 0, 200, 60), 0);       // nothing fits
    EXPECT_LE(LinesPerPage(100, 0, 200, 0), 0);
}

// One row of the colouring test. codes has one character for each character of text: a blank for
// plain, a letter for the colour of that address, ( for comment, K for keyword, # for variable and
// 1 for tool change.
struct CodeCase {
    const char* name;
    ProgramKind kind;
    std::string letters;     // coloured letters (N for seqno)
    std::string comments;
    bool toolChange;
    bool variable;
    std::string text;
    std::string codes;       // without the end marker
};

class ColourCodeTest : public ::testing::TestWithParam<CodeCase> {};

TEST_P(ColourCodeTest, CodesOfEveryCharacter)
{
    const CodeCase& c = GetParam();
    const ColourContext ctx = Colouring(c.kind, c.letters, c.comments, c.toolChange, c.variable);
    EXPECT_EQ(ColourCodes(c.text, ctx), c.codes + "*") << c.text;
}

const ProgramKind G = ProgramKind::GCode, C = ProgramKind::Conversational, A = ProgramKind::AptCl;

INSTANTIATE_TEST_SUITE_P(
    PrintLayout, ColourCodeTest,
    ::testing::Values(
        CodeCase{"LettersColourTheirNumbers", G, "XY", "(%;:@[", false, false, "G01 X1.5 Y-2", "    XXXX YYY"},
        CodeCase{"CommentEndsAtItsParenthesis", G, "XY", "(%;:@[", false, false, "N10 G01 X5 (ROUGH) Y2",
                 "NNN     XX ((((((( YY"},
        CodeCase{"LoneStarterAtTheEndIsNoComment", G, "X", "(%;:@[", false, false, "X1 (", "XX  "},
        CodeCase{"BracketStartsAComment", G, "X", "(%;:@[", false, false, "IF [#1 GT 10] GOTO 5",
                 "KK (((((((((((((((((" },
        CodeCase{"KeywordsWithoutBracketStarter", G, "X", "(%;:@", false, false, "IF [#1 GT 10] GOTO 5",
                 "KK            KKKK  "},
        CodeCase{"VariablesWhenTheirEntryDiffers", G, "", "(%;:@", false, true, "#1=2", "##  "},
        CodeCase{"ToolChangeLineIsAllToolColour", G, "X", "(%;:@[", true, false, "T1 M6 (DRILL)", "1111111111111"},
        CodeCase{"IncrementalPrefixTakesTheAxisColour", C, "XFM", ";", false, false, "L IX+10 F200 M3",
                 "  XXXXX FFFF MM"},
        CodeCase{"ColouredIncrementalLetterEndsAtTheAxis", C, "IXFM", ";", false, false, "L IX+10 F200 M3",
                 "        FFFF MM"},
        CodeCase{"LeadingBlockNumberTakesSeqno", C, "NX", ";", false, false, "5 L X+0", "NN  XXX"},
        CodeCase{"ConversationalComment", C, "X", ";", false, false, "L X+1 ;NOTE", "  XXX ((((("},
        CodeCase{"AptCommentWord", A, "X", "", false, false, "PPRINT MACHINE START", "((((((((((((((((((((" },
        CodeCase{"AptToolChange", A, "X", "", true, false, "LOADTL/3", "11111111"}),
    [](const ::testing::TestParamInfo<CodeCase>& info) { return std::string(info.param.name); });

TEST(PrintLayout, RunsAndEntriesOfCodes)
{
    // Equal neighbours join into one run: blanks from 0, X from 2 with length 2, and the
    // parenthesis at 4. The star only ends the codes and makes no run.
    const std::vector<ColourRun> runs = ColourRuns("  XX(*");
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].code, ' ');
    EXPECT_EQ(runs[1].start, 2);
    EXPECT_EQ(runs[1].length, 2);
    EXPECT_EQ(runs[2].code, '(');
    EXPECT_TRUE(ColourRuns("*").empty());

    ColourScheme s;
    s.windowText = 0x111111;
    s.windowBack = 0xEEEEEE;
    s.fontStyle = 2;
    std::array<CDataEntry, ColourScheme::kEntries> raw{};
    raw[0] = {0xFF0000, CDataEntry::kDefaultColour, 0};
    s.SetEntries(raw);
    // The default background is replaced by that of the window, while the text colour set in the
    // entry stays.
    EXPECT_EQ(s.EntryOf('('), (CDataEntry{0xFF0000, 0xEEEEEE, 0}));
    EXPECT_EQ(s.EntryOf(' '), (CDataEntry{0x111111, 0xEEEEEE, 2}));  // plain: the editor font's style
    EXPECT_EQ(ColourCategory('A'), 3);
    EXPECT_EQ(ColourCategory('M'), 15);
    EXPECT_EQ(ColourCategory('O'), 16);
    EXPECT_EQ(ColourCategory('Z'), 27);
    EXPECT_EQ(ColourCategory('x'), ColourCategory('X'));
    EXPECT_EQ(ColourCategory('\x01'), 1);
    // The end marker has no entry, so its result must not be used as an index.
    EXPECT_EQ(ColourCategory('*'), -1);
}
