// Received bytes to document text: line ends, the receive filters and EIA.
#include "dnc/ReceivedText.h"
#include "dnc/TapeCode.h"

#include <gtest/gtest.h>

using dnc::ProcessReceivedData;
using dnc::ReceiveFilter;

namespace {

// Tests the conversion of received bytes to document text when it is steered by a ReceiveFilter.
// Filter lets a table row build its settings in place from a small function, starting from the
// defaults. Eia encodes ASCII as tape code, and the tests add the end-of-block, delete and blank
// codes around it themselves.
ReceiveFilter Filter(void (*set)(ReceiveFilter&))
{
    ReceiveFilter f;
    set(f);
    return f;
}

// The text in EIA tape code, blocks ended by the end-of-block code.
std::string Eia(const std::string& ascii)
{
    dnc::TapeTable send{};
    dnc::BuildTapeCodeTable(send, 0);
    std::string out;
    // The cast keeps the table index from being negative for bytes above 127.
    for (char c : ascii)
        out += static_cast<char>(send[static_cast<unsigned char>(c)]);
    return out;
}

} // namespace

TEST(ReceivedText, LinesAndFilters)
{
    // Empty data still gives one line end, and nothing once blank lines are removed. A line of
    // blanks counts as blank, and an open comment ends with its line, so the next line is kept.
    struct Case {
        const char* name;
        std::string data;
        ReceiveFilter filter;
        std::string text;
    } cases[] = {
        {"CR LF lines", "N10 G0\r\nN20 G1\r\n", {}, "N10 G0\r\nN20 G1\r\n"},
        {"no final line end", "N10 G0\r\nN20 G1", {}, "N10 G0\r\nN20 G1\r\n"},
        {"LF CR is two ends", "A\n\rB\n", {}, "A\r\n\r\nB\r\n"},
        {"blank lines removed", "A\n\rB\n", Filter([](ReceiveFilter& f) { f.remBlankLines = true; }), "A\r\nB\r\n"},
        {"blanks-only line removed", "A\r\n   \r\nB", Filter([](ReceiveFilter& f) { f.remBlankLines = true; }),
         "A\r\nB\r\n"},
        {"comments", "N10 (TOOL 1)\r\nN20 X1 (MOVE)\r\nG1 (OPEN\r\n",
         Filter([](ReceiveFilter& f) { f.noComments = true; }), "N20 X1 \r\nG1 \r\n"},
        {"spaces keep comment blanks", "G1 X1 (A B)\r\n", Filter([](ReceiveFilter& f) { f.noSpaces = true; }),
         "G1X1(A B)\r\n"},
        {"TAB and 200 kept", "G1\tX1\xC8\r\n", {}, "G1\tX1\xC8\r\n"},
        {"TAB goes", "G1\tX1\xC8\r\n", Filter([](ReceiveFilter& f) { f.noBelow32 = true; }), "G1X1\xC8\r\n"},
        {"200 goes", "G1\tX1\xC8\r\n", Filter([](ReceiveFilter& f) { f.noAbove127 = true; }), "G1\tX1\r\n"},
        {"NULs go", std::string("G1\0X1\r\n", 7), Filter([](ReceiveFilter& f) { f.noNulls = true; }), "G1X1\r\n"},
        {"extra bytes", "G1 X1;\r\n", Filter([](ReceiveFilter& f) { f.extra = ";"; }), "G1 X1\r\n"},
        {"empty data", "", {}, "\r\n"},
        {"empty data, blank lines removed", "", Filter([](ReceiveFilter& f) { f.remBlankLines = true; }), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProcessReceivedData(c.data, c.filter), c.text) << c.name;
}

TEST(ReceivedText, EiaIsTranslatedBeforeTheFilters)
{
    ReceiveFilter f;
    f.eia = true;
    // The space and control filters would remove the raw codes of 0 and 3, 0x20 and 0x13, if they
    // ran before the translation.
    f.noNulls = f.noSpaces = f.noComments = f.remBlankLines = f.noBelow32 = f.noAbove127 = true;
    const std::string data = Eia("N30 G0 X30.0") + '\x80' + Eia("M30") + '\x80';
    EXPECT_EQ(ProcessReceivedData(data, f), "N30G0X30.0\r\nM30\r\n") << "every 0 and 3 kept";
    ReceiveFilter plain;
    plain.eia = true;
    // M2 has no end-of-block code after it and still gets its line end.
    EXPECT_EQ(ProcessReceivedData(Eia("G1 X1") + '\x80' + Eia("M2"), plain), "G1 X1\r\nM2\r\n")
        << "split at the end-of-block code only";
}

// Blank tape (NUL) and delete codes are tape feed, not characters: a leader, a
// trailer and a deleted character leave no trace, with or without filters.
TEST(ReceivedText, EiaTapeFeedIsNoPartOfTheProgram)
{
    const std::string leader(40, '\0'), trailer(25, '\0');
    // The delete code sits where it would show: inside a block, between X10.0 and Y0, and at the
    // start of one, before M30.
    const std::string data = leader + Eia("%") + '\x80' + Eia("N10 G1 X10.0") + '\x7F' + Eia(" Y0") + '\x80' +
                             '\x7F' + Eia("M30") + '\x80' + Eia("%") + '\x80' + trailer;
    ReceiveFilter plain;
    plain.eia = true;
    ReceiveFilter every = plain;
    every.noNulls = every.noSpaces = every.noBelow32 = every.noAbove127 = true;
    // The trailer follows the last end-of-block code. If its NULs counted as characters, there
    // would be one more line here.
    EXPECT_EQ(ProcessReceivedData(data, plain), "%\r\nN10 G1 X10.0 Y0\r\nM30\r\n%\r\n");
    // Only the spaces differ from the result above, so the filters neither cause nor disturb the
    // skipping of tape feed.
    EXPECT_EQ(ProcessReceivedData(data, every), "%\r\nN10G1X10.0Y0\r\nM30\r\n%\r\n");
    EXPECT_EQ(ProcessReceivedData(leader, plain), "\r\n") << "blank tape alone is empty data";
}
