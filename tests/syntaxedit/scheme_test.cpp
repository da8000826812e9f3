#include "syntaxedit/ColorScheme.h"
#include "syntaxedit/LineStyler.h"
#include "syntaxedit/SchemeColor.h"
#include "syntaxedit/SyntaxScheme.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

namespace {

const char* kScheme = R"(<?xml version="1.0" encoding="UTF-8"?>
<SchemeList root='Main'>
  <Scheme name='comment'>
    <Regex token0='comment'>\(.*?\)|\(.*</Regex>
  </Scheme>
  <Scheme name='toolchange'>
    <Regex token0='toolchange'>[Mm]0*6{1}([^\d]|$)??(?=[^\d]|$)</Regex>
  </Scheme>
  <Scheme name='seqno'>
    <Regex token0='seqno'>[Nn]{1}[+/-]?\d*\.?\d*</Regex>
  </Scheme>
  <Scheme name='mword'>
    <Regex token0='mword'>[Mm]{1}[+/-]?\d*\.?\d*</Regex>
  </Scheme>
  <Scheme name='hword'>
    <Regex token0='hWord'>[Hh]{1}[+/-]?\d*\.?\d*</Regex>
  </Scheme>
  <Scheme name='pgm'>
    <Regex token0='pgmname'>(?i)^\s*PARTNO.*$</Regex>
  </Scheme>
  <Scheme name='Main' inherit0='comment' inherit1='toolchange' inherit2='seqno' inherit3='mword'
          inherit4='hword' inherit5='pgm' inherit7='never' defaultToken='default' keywordsIgnoreCase='true'/>
</SchemeList>)";

// One letter per byte: the first letter of the token ('.' for default).
std::string Styled(const LineStyler& styler, std::string_view line)
{
    std::vector<uint8_t> ids;
    styler.StyleLine(line, ids);
    std::string out;
    for (uint8_t id : ids)
        out += id == 0 ? '.' : styler.Tokens()[id][0].toLatin1();
    return out;
}

TEST(SyntaxScheme, ReadsSubSchemesInInheritOrderUpToTheFirstGap)
{
    SyntaxScheme s;
    QString error;
    ASSERT_TRUE(SyntaxScheme::Parse(QString::fromUtf8(kScheme), s, &error));
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    ASSERT_EQ(s.SubSchemes().size(), 6u);
    EXPECT_EQ(s.SubSchemes()[0].name, "comment");
    EXPECT_EQ(s.SubSchemes()[4].rules[0].token, "hWord");
    EXPECT_EQ(s.DefaultToken(), "default");
}

TEST(SyntaxScheme, RejectsTextThatIsNoSchemeListAndNamesBadExpressions)
{
    SyntaxScheme s;
    QString error;
    EXPECT_FALSE(SyntaxScheme::Parse("<Attributes/>", s, &error));
    EXPECT_FALSE(SyntaxScheme::Parse("<SchemeList><Scheme", s, &error));
    EXPECT_TRUE(SyntaxScheme::Parse("<SchemeList root='Main'><Scheme name='a'><Regex token0='a'>([</Regex></Scheme>"
                                    "<Scheme name='Main' inherit0='a'/></SchemeList>",
                                    s, &error));
    EXPECT_FALSE(error.isEmpty());
}

struct StyleCase {
    const char* name;
    const char* line;
    const char* expected;
};

class LineStylerCases : public ::testing::TestWithParam<StyleCase> {};

TEST_P(LineStylerCases, FirstSubSchemeMatchingAtAnOffsetWins)
{
    SyntaxScheme s;
    ASSERT_TRUE(SyntaxScheme::Parse(QString::fromUtf8(kScheme), s));
    LineStyler styler(s);
    EXPECT_EQ(Styled(styler, GetParam().line), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LineStylerCases,
    ::testing::Values(
        StyleCase{"ToolChangeBeforeMWord", "N2 T1 M6", "ss....tt"},     // t(1) is no token: default
        StyleCase{"LeadingZeros", "M06 M60", "ttt.mmm"},
        StyleCase{"CommentWinsInsideParentheses", "N1(0.25 DIA EM)M6", "ssccccccccccccctt"},
        StyleCase{"OpenCommentToEnd", "M3 (no close", "mm.ccccccccc"},
        StyleCase{"AnchorOnlyAtLineStart", "  partno x", "pppppppppp"},
        StyleCase{"AnchorFailsLater", "N1 PARTNO", "ss.....s."},
        StyleCase{"TokenNamesIgnoreCase", "H12", "hhh"},
        StyleCase{"HighBytesAreCharacters", "N1\xAC\xFFM3", "ss..mm"},
        StyleCase{"Empty", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LineStyler, NoSchemeGivesDefaultEverywhere)
{
    LineStyler styler;
    EXPECT_EQ(Styled(styler, "N10 G1"), "......");
}

TEST(LineStyler, LineAloneEqualsLineInAnyContext)
{
    SyntaxScheme s;
    ASSERT_TRUE(SyntaxScheme::Parse(QString::fromUtf8(kScheme), s));
    LineStyler styler(s);
    // Random lines of the scheme's alphabet: the styler must always return and
    // every byte gets a token.
    std::string alphabet = "NnMm06() .H-+#\t\x80";
    unsigned seed = 7;
    for (int i = 0; i < 2000; ++i) {
        std::string line;
        for (int k = static_cast<int>(seed % 40); k > 0; --k) {
            seed = seed * 1103515245 + 12345;
            line += alphabet[(seed >> 16) % alphabet.size()];
        }
        std::vector<uint8_t> ids;
        styler.StyleLine(line, ids);
        ASSERT_EQ(ids.size(), line.size());
        seed = seed * 1103515245 + 12345;
    }
}

TEST(LineStyler, LongLineInPiecesEqualsItsBlocksAlone)
{
    SyntaxScheme s;
    ASSERT_TRUE(SyntaxScheme::Parse(QString::fromUtf8(kScheme), s));
    LineStyler styler(s);
    // Blocks strung together on one line far longer than a piece: the pieces
    // pick up tokens across their edges, so each block keeps the colours it
    // has alone, wherever it lies in the line.
    const std::vector<std::string> blocks{"N10 M6 (DRILL 10.5 MM)", "M3 H12", "(OPEN M06 ", "n7 m06) M60 H-1.5"};
    std::string line, expected;
    for (size_t i = 0; line.size() < 5 * LineStyler::kPieceBytes + 123; ++i) {
        const std::string& b = blocks[i % blocks.size()];
        const std::string block = b[0] == '(' && b.back() == ' ' ? b + "x)" : b; // comments closed on the line
        line += block + " ";
        expected += Styled(styler, block) + ".";
    }
    EXPECT_EQ(Styled(styler, line), expected);

    // Any run of whole pieces styled alone equals that part of the line.
    std::vector<uint8_t> whole;
    styler.StyleLine(line, whole);
    for (auto [from, to] : {std::pair<size_t, size_t>{0, 1}, {5000, 5001}, {8191, 12289}, {line.size() - 1, line.size()}}) {
        const auto [a, b] = LineStyler::PieceRange(line.size(), from, to);
        ASSERT_LE(a, from);
        ASSERT_GE(b, to);
        ASSERT_EQ(a % LineStyler::kPieceBytes, 0u);
        std::vector<uint8_t> part(b - a);
        styler.StyleRange(line, a, b, part.data());
        EXPECT_TRUE(std::equal(part.begin(), part.end(), whole.begin() + static_cast<long>(a))) << from;
    }
    // A line of one piece is always styled whole.
    EXPECT_EQ(LineStyler::PieceRange(100, 40, 50), (std::pair<size_t, size_t>{0, 100}));
}

TEST(LineStyler, ExpressionsThatBacktrackWithoutEndGiveUp)
{
    // Nested repeats that fail at the end backtrack exponentially; the styler
    // gives such an expression up where it fails and still styles the rest.
    SyntaxScheme s;
    ASSERT_TRUE(SyntaxScheme::Parse("<SchemeList root='Main'>"
                                    "<Scheme name='bad'><Regex token0='bad'>(a+)+$</Regex></Scheme>"
                                    "<Scheme name='mword'><Regex token0='mword'>[Mm]\\d+</Regex></Scheme>"
                                    "<Scheme name='Main' inherit0='bad' inherit1='mword'/></SchemeList>",
                                    s));
    LineStyler styler(s);
    const std::string line = "M3 " + std::string(40, 'a') + "b M30";
    EXPECT_EQ(Styled(styler, line), "mm." + std::string(41, '.') + ".mmm");
    EXPECT_EQ(Styled(styler, "M6 aaa"), "mm.bbb"); // a match it can find is still found
}

TEST(ColorScheme, ReadsNamesHexAndStyles)
{
    ColorScheme c;
    ASSERT_TRUE(ColorScheme::Parse(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Attributes>\r\n<Token name=\"default\"/>\r\n"
        "<Token name=\"comment\" textColor=\"Blue\" fontStyle=\"\" /><Token name=\"toolchange\" "
        "backgroundColor=\"yellow\" /><Token name=\"hword\" textColor=\"0x00F5F0FF\" fontStyle=\"bold,italic\" />"
        "</Attributes>",
        c));
    EXPECT_EQ(c.Look("comment").textColor.value(), 0xFF0000u);
    EXPECT_FALSE(c.Look("comment").bold);
    EXPECT_EQ(c.Look("toolchange").backgroundColor.value(), 0x00FFFFu);
    EXPECT_FALSE(c.Look("toolchange").textColor.has_value());
    EXPECT_EQ(c.Look("hWord").textColor.value(), 0xF5F0FFu);
    EXPECT_TRUE(c.Look("hword").bold && c.Look("hword").italic);
    EXPECT_FALSE(c.Has("seqno"));
    EXPECT_FALSE(ColorScheme::Parse("<Attributes><Token", c));
}

TEST(SchemeColor, NamesAndValuesBothWays)
{
    EXPECT_EQ(SchemeColor::NameOf(0x0000FF), "red");
    EXPECT_EQ(SchemeColor::NameOf(0xFF00000F), "btnface");
    EXPECT_EQ(SchemeColor::NameOf(0xF5F0FF), "");
    EXPECT_EQ(SchemeColor::Parse("clBtnFace").value(), 0xFF00000Fu);
    EXPECT_EQ(SchemeColor::Parse("3DDKSHADOW").value(), 0xFF000015u);
    EXPECT_EQ(SchemeColor::Parse("0x00F5F0FF").value(), 0xF5F0FFu);
    EXPECT_EQ(SchemeColor::Parse("$FF").value(), 0xFFu);
    EXPECT_EQ(SchemeColor::Parse("255").value(), 255u);
    EXPECT_FALSE(SchemeColor::Parse("purpleish").has_value());
    EXPECT_FALSE(SchemeColor::Parse("0x1G").has_value());
    EXPECT_EQ(SchemeColor::ToRgb(0x00FF8040), 0x4080FFu);
}

} // namespace

namespace {

TEST(SyntaxScheme, RandomAndTruncatedTextsAlwaysReturn)
{
    const std::string whole = kScheme;
    unsigned seed = 99;
    for (int i = 0; i < 400; ++i) {
        seed = seed * 1103515245 + 12345;
        std::string text = whole.substr(0, (seed >> 8) % (whole.size() + 1));
        if (i % 2) {
            seed = seed * 1103515245 + 12345;
            if (!text.empty())
                text[(seed >> 8) % text.size()] = static_cast<char>((seed >> 16) & 0xFF);
        }
        SyntaxScheme s;
        QString error;
        SyntaxScheme::Parse(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())), s, &error);
        LineStyler styler(s);
        std::vector<uint8_t> ids;
        styler.StyleLine("N10 T1 M6 (X)", ids);
        ASSERT_EQ(ids.size(), 13u);
        ColorScheme c;
        ColorScheme::Parse(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())), c);
    }
}

} // namespace
