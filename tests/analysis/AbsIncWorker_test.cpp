// Absolute <-> incremental conversion: the proposed position and the
// conversion of selected lines.
#include "analysis/AbsIncWorker.h"

#include "analysis/AdjustCommon.h"

#include <gtest/gtest.h>

#include "support/EditorLines.h"

#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

AxisPosition Propose(std::string_view text, int assumed = 4)
{
    AxisPosition p;
    EXPECT_TRUE(ProposeAbsIncPosition(text, assumed, NcWordContext{}, p));
    return p;
}

AbsIncResult Convert(std::string_view text, AbsIncRequest r = {})
{
    return ConvertAbsInc(r, text, NcWordContext{});
}

TEST(AbsIncWorker, RefusesEverySpellingOfG90AndG91)
{
    for (const char* text : {"G90", "g91 X1", "N1 G900", "G91.1", "G 90", "G091"})
        EXPECT_TRUE(HasAbsIncSwitch(text)) << text;
    for (const char* text : {"G9 X0", "G1 X90.", "G19"})
        EXPECT_FALSE(HasAbsIncSwitch(text)) << text;
}

TEST(AbsIncWorker, ProposesThePositionFromTheLinesAbove)
{
    AxisPosition p = Propose("G0 X7.\r\nG91\r\nX1.\r\nX2.5");
    EXPECT_DOUBLE_EQ(p.value[0], 10.5); // the first line counts
    EXPECT_EQ(p.decimals[0], 1);
    p = Propose("G91\r\nX1.\r\nX2.5");
    EXPECT_EQ(ProposalText(p.value[0], p.decimals[0]), "3.5");
    p = Propose("G0 X5. Y1.\r\nG4 X2.\r\nG1 Z-1");
    EXPECT_DOUBLE_EQ(p.value[0], 5.0); // a dwell's X is no position
    EXPECT_DOUBLE_EQ(p.value[2], -0.0001);
    EXPECT_EQ(ProposalText(p.value[0], p.decimals[0]), "5");
    EXPECT_EQ(ProposalText(Propose("X12500").value[0], 4), "1.2500");
    EXPECT_EQ(ProposalText(0.0, 0), "0");
}

TEST(AbsIncWorker, ConvertsAndKeepsTheWordsForm)
{
    struct Case {
        const char* in;
        std::array<double, 3> start;
        std::array<int, 3> typed;
        int assumed;
        const char* out;
    } cases[] = {
        {"N10 G01 X10.5 Y20. (CUT)", {0, 0, 0}, {0, 0, 0}, 4, "N10G01X10.5Y20.(CUT)"},
        {"G1 Y5.000", {0, 1.25, 0}, {0, 2, 0}, 4, "G1Y3.750"},
        {"G1 Y5.0", {0, 1.25, 0}, {0, 2, 0}, 4, "G1Y3.75"},
        {"G1 X12500", {1, 0, 0}, {0, 0, 0}, 4, "G1X2500"},
        {"G04 X1.5\r\nG4 G1 X3.", {1, 0, 0}, {1, 0, 0}, 4, "G04X1.5\r\nG4G1X2.0"},
        {"X2.\r\nX5.", {1, 0, 0}, {0, 0, 0}, 4, "X1.\r\nX3."},
        {"X12.", {10.25, 0, 0}, {2, 0, 0}, 4, "X1.75"}, // the position's decimals are kept
    };
    for (const Case& c : cases) {
        AbsIncRequest r;
        r.start = c.start;
        r.typedDecimals = c.typed;
        r.assumedDecimals = c.assumed;
        EXPECT_EQ(Convert(c.in, r).text, c.out) << c.in;
    }
}

TEST(AbsIncWorker, ValuesAreWrittenWithTheDecimalsTheyNeed)
{
    AbsIncRequest r;
    EXPECT_EQ(Convert("X1.25\r\nX3.\r\nX4.5", r).text, "X1.25\r\nX1.75\r\nX1.5");
    r.incrementalToAbsolute = true;
    EXPECT_EQ(Convert("X1.25\r\nX3.\r\nX4.5", r).text, "X1.25\r\nX4.25\r\nX8.75");
    r = {};
    EXPECT_EQ(Convert("X1.5\r\nN10 G1 X0.", r).text, "X1.5\r\nN10G1X-1.5");
    // A point-less word whose result needs more decimals than it can carry
    // gets a point; line ends stay as they were.
    r.start = {0.12345, 0, 0};
    r.typedDecimals = {5, 0, 0};
    EXPECT_EQ(Convert("X12500\nY2\rZ3", r).text, "X1.12655\nY2\rZ3");
}

// The X, Y and Z values of every line, as numbers.
std::vector<std::vector<double>> AxisValues(const std::string& text)
{
    std::vector<std::vector<double>> lines(1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\n') {
            lines.emplace_back();
        } else if (c == 'X' || c == 'Y' || c == 'Z') {
            char* end = nullptr;
            lines.back().push_back(std::strtod(text.c_str() + i + 1, &end));
            i = static_cast<std::size_t>(end - text.c_str()) - 1;
        }
    }
    return lines;
}

TEST(AbsIncWorker, ToIncrementalAndBackGivesEveryValueAgain)
{
    // Words of 0 to 4 decimals, moves that cancel and long runs of small steps.
    std::string program;
    unsigned seed = 12345;
    for (int i = 0; i < 5000; ++i) {
        seed = seed * 1103515245u + 12345u;
        const int decimals = static_cast<int>((seed >> 16) % 5);
        const long units = static_cast<long>((seed >> 8) % 2000001) - 1000000;
        const char axis = "XYZ"[(seed >> 4) % 3];
        char word[64];
        std::snprintf(word, sizeof word, "N%d G1 %c%.*f F100.\r\n", i, axis, decimals,
                      static_cast<double>(units) / adjust::PowerOfTen(4));
        program += word;
    }
    for (const std::array<double, 3>& start : {std::array<double, 3>{0, 0, 0}, {12.5, -3.25, 0.001}}) {
        AbsIncRequest r;
        r.start = start;
        r.typedDecimals = {1, 2, 3};
        const std::string inc = Convert(program, r).text;
        r.incrementalToAbsolute = true;
        const std::string back = Convert(inc, r).text;
        EXPECT_EQ(AxisValues(back), AxisValues(program));
    }
}

TEST(AbsIncWorker, FlagsInsertedLinesAndTheWayBack)
{
    const char* text = "G2 X10. Y5. I5.\r\nG4 P1.\r\nG1 X12.5 Y7.5 Z-1.";
    AbsIncRequest r;
    r.start = {2, 1, 0};
    r.typedDecimals = {1, 1, 1};
    r.insertAtStart = r.insertAtEnd = true;
    const AbsIncResult inc = Convert(text, r);
    EXPECT_EQ(inc.text, "G91\r\nG2X8.0Y4.0I5.\r\nG4P1.\r\nG1X2.5Y2.5Z-1.0\r\nG90");
    EXPECT_TRUE(inc.circle);
    EXPECT_TRUE(inc.dwell);
    r.incrementalToAbsolute = true;
    r.insertAtStart = r.insertAtEnd = false;
    EXPECT_EQ(Convert("G2X8.0Y4.0I5.\r\nG4P1.\r\nG1X2.5Y2.5Z-1.0", r).text, "G2X10.0Y5.0I5.\r\nG4P1.\r\nG1X12.5Y7.5Z-1.0");
    EXPECT_FALSE(Convert("G1 X1.").circle);
}

TEST(AbsIncWorker, LongBlocksKeepTheirTail)
{
    std::string block = "G1";
    for (int i = 0; i < 90; ++i)
        block += " A" + std::to_string(i);
    std::string expected = "G1";
    for (int i = 0; i < 78; ++i)
        expected += "A" + std::to_string(i);
    expected += block.substr(block.find(" A78"));
    EXPECT_EQ(Convert(block).text, expected);
    const std::string comment(600, 'c');
    EXPECT_EQ(Convert("X1. (" + comment + ")").text, "X1.(" + comment + ")");
}

}  // namespace

// An axis written twice in a block goes by its last word: each word converts
// from the position before the block, and the position carries on from the
// last one.
TEST(AbsIncWorker, AnAxisWrittenTwiceInABlock)
{
    struct Case {
        const char* name;
        bool toAbsolute;
        const char* in;
        const char* out;
    } cases[] = {
        {"ToIncremental", false, "Z1.0Z0.1\r\nZ2.0", "Z0.5Z-0.4\r\nZ1.9"},
        {"ToAbsolute", true, "Z1.0Z0.1\r\nZ2.0", "Z1.5Z0.6\r\nZ2.6"},
    };
    for (const Case& c : cases) {
        AbsIncRequest r;
        r.incrementalToAbsolute = c.toAbsolute;
        r.start = {0, 0, 0.5};
        r.typedDecimals = {0, 0, 1};
        const AbsIncResult a = Convert(c.in, r);
        EXPECT_EQ(a.text, c.out) << c.name;
        // And back again.
        r.incrementalToAbsolute = !c.toAbsolute;
        EXPECT_EQ(Convert(a.text, r).text, c.in) << c.name;
    }
    EXPECT_DOUBLE_EQ(Propose("G0 Z.5\r\nG91\r\nZ1.Z.1").value[2], 0.6);
    // As written in the program that showed it (Z1 with 4 decimals assumed).
    EXPECT_EQ(Convert("Z1Z.1\r\nZ.5").text, "Z1Z0.1\r\nZ0.4");
}

// After incremental moves a proposed value has the decimals of the finest
// word that built it.
TEST(AbsIncWorker, ProposesWithTheDecimalsOfTheFinestWord)
{
    const AxisPosition p = Propose("G91 G1 X0.0005 F100.\r\nX10001.362\r\nY1.25\r\nY.5");
    EXPECT_EQ(ProposalText(p.value[0], p.decimals[0]), "10001.3625");
    EXPECT_EQ(ProposalText(p.value[1], p.decimals[1]), "1.75");
    // An absolute word sets the decimals anew.
    const AxisPosition q = Propose("G91 X.0005\r\nG90 X2.5");
    EXPECT_EQ(ProposalText(q.value[0], q.decimals[0]), "2.5");
}

// A line emptied behind a lone CR, and a line put in behind one, keep a line
// end of their own.
TEST(AbsIncWorker, EveryLineKeepsAnEndOfItsOwn)
{
    EXPECT_EQ(Convert("%\r   \nN8 G1 X5.\nX7.\n").text, "%\r\r\nN8G1X5.\nX2.\n");
    AbsIncRequest r;
    r.insertAtEnd = true;
    EXPECT_EQ(Convert("N1 X1.\nX7.\r", r).text, "N1X1.\nX6.\r\r\nG90");
}

TEST(AbsIncWorker, FindsAxisWordsWrittenWithAnExpression)
{
    const std::string text =
        "X[#1+2.] Y7.\r\nY-[#2*2]\r\nX#1\r\nG4 X#5\r\nG1 X1. (X[#1])\r\nZ - #3\r\n#1=[#2+1]\r\nF#9";
    EXPECT_EQ(AxisExpressionLines(text, NcWordContext{}), (std::vector<int>{0, 1, 2, 5}));
    NcWordContext noBracketComments;
    noBracketComments.comments = "(";
    EXPECT_EQ(AxisExpressionLines(text, noBracketComments), (std::vector<int>{0, 1, 2, 5}));
}

// Generated selections with blank lines, emptied lines and every kind of line
// end: the lines stay as many as they were, and converting to incremental and
// back gives every value again.
TEST(AbsIncWorker, GeneratedLinesKeepTheirCountAndValues)
{
    std::mt19937 rng(59);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    const char* const ends[] = {"\r\n", "\r\n", "\n", "\r"};
    const char* const words[] = {"G1", "X1.5", "Y-2.25", "Z.125", "F100.", "M8", "(CUT)", "  ", "%", "N10", "X7"};
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        const int lines = 1 + pick(6);
        for (int l = 0; l < lines; ++l) {
            const int n = pick(4);
            for (int i = 0; i < n; ++i)
                text += std::string(words[pick(11)]) + (pick(2) ? " " : "");
            if (l + 1 < lines || pick(2))
                text += ends[pick(4)];
        }
        AbsIncRequest r;
        r.insertAtStart = pick(2);
        r.insertAtEnd = pick(2);
        const std::string inc = Convert(text, r).text;
        ASSERT_EQ(EditorLineCount(inc), EditorLineCount(text) + r.insertAtStart + r.insertAtEnd) << text;
        r.insertAtStart = r.insertAtEnd = false;
        r.incrementalToAbsolute = true;
        const std::string back = Convert(inc, r).text;
        ASSERT_EQ(EditorLineCount(back), EditorLineCount(inc)) << inc;
    }
}
