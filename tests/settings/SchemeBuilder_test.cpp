#include "settings/SchemeBuilder.h"

#include "settings/HighlightCategory.h"

#include <gtest/gtest.h>

namespace {

ColourEntries Installed()
{
    ColourEntries e;
    for (int n = 0; n < 31; ++n)
        e[n] = CDataEntry::Installed(n);
    return e;
}

TEST(BuildColorSchemeXml, InstalledEntriesByteForByte)
{
    EXPECT_EQ(BuildColorSchemeXml(Installed()),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Attributes>\r\n<Token name=\"default\"/>\r\n"
              "<Token name=\"comment\" textColor=\"blue\" /><Token name=\"toolchange\" backgroundColor=\"yellow\" "
              "/></Attributes>");
}

TEST(BuildColorSchemeXml, OnlyWhatACategoryHasOfItsOwn)
{
    ColourEntries e; // all default
    EXPECT_EQ(BuildColorSchemeXml(e),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Attributes>\r\n<Token name=\"default\"/>\r\n"
              "</Attributes>");
    e[hcSeqNo].backgroundColor = 0xF5F0FF;
    e[hcXWord].textColor = 0x0000FF;
    e[hcFunction].fontStyle = 2;
    e[hcHWord].textColor = static_cast<int32_t>(0xFF00000Fu);
    e[hcHWord].fontStyle = 3;
    e[hcKeyword].textColor = 0x123456;
    e[hcKeyword].fontStyle = 4; // no such style: no fontStyle attribute
    const std::string x = BuildColorSchemeXml(e);
    EXPECT_NE(x.find("<Token name=\"seqno\" backgroundColor=\"0x00F5F0FF\" /><Token name=\"hword\" "
                     "textColor=\"btnface\" fontStyle=\"bold,italic\" />"),
              std::string::npos);
    EXPECT_NE(x.find("<Token name=\"xword\" textColor=\"red\" />"), std::string::npos);
    EXPECT_NE(x.find("<Token name=\"keyword\" textColor=\"0x00123456\" /><Token name=\"function\" "
                     "fontStyle=\"italic\" /></Attributes>"),
              std::string::npos);
}

struct PatternCase {
    const char* name;
    std::string input;
    std::string expected;
};

class CommentPatternCases : public ::testing::TestWithParam<PatternCase> {};

TEST_P(CommentPatternCases, FromCommentStarters)
{
    EXPECT_EQ(CommentPattern(GetParam().input), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CommentPatternCases,
    ::testing::Values(PatternCase{"Installed", "(%;:@[", "\\(.*?\\)|[\\(%;:@[].*"},
                      PatternCase{"ParenSecond", ";(", "\\(.*?\\)|[\\(;].*"},
                      PatternCase{"SemicolonAndTab", ";\t", "[;\\x09].*"},
                      PatternCase{"LoneTab", "\t", "[\\x09].*"},
                      PatternCase{"Empty", "", "(?!)"},
                      PatternCase{"ClassCharactersEscaped", "]\\^-", "[\\]\\\\\\^\\-].*"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ToolChangePattern, LetterAndNumber)
{
    EXPECT_EQ(ToolChangePattern('T', -1), "[Tt][+/-]?(?:\\d+\\.?\\d*|\\.\\d+)");
    EXPECT_EQ(ToolChangePattern('M', 6), "[Mm]0*6{1}([^\\d]|$)??(?=[^\\d]|$)");
    EXPECT_EQ(ToolChangePattern('T', 32), "[Tt]0*32{1}([^\\d]|$)??(?=[^\\d]|$)");
    EXPECT_EQ(ToolChangePattern(0, 6), "(?!)");
    EXPECT_EQ(ToolChangePattern(188, -1), "(?!)");
    EXPECT_EQ(ToolChangePattern('#', -1), "[#][+/-]?(?:\\d+\\.?\\d*|\\.\\d+)");
}

TEST(RewriteFanucSyntax, ReplacesBothLinesAndRunsAgainToTheSameText)
{
    const std::string once = RewriteFanucSyntax(FanucSyntaxXml(), ToolChangePattern('M', 6), CommentPattern("(;<"));
    EXPECT_NE(once.find("\r\n    <Regex token0='toolchange'>[Mm]0*6{1}([^\\d]|$)??(?=[^\\d]|$)</Regex>\r\n"),
              std::string::npos);
    EXPECT_NE(once.find("\r\n    <Regex token0='comment'>\\(.*?\\)|[\\(;&lt;].*</Regex>\r\n"), std::string::npos);
    EXPECT_EQ(RewriteFanucSyntax(once, ToolChangePattern('M', 6), CommentPattern("(;<")), once);
}

TEST(StoredSchemes, FanucListsItsSubSchemesInPrecedenceOrder)
{
    const std::string f = FanucSyntaxXml();
    EXPECT_NE(f.find("<Scheme name='Main' inherit0='comment' inherit1='function' inherit2='keyword' "
                     "inherit3='toolchange' inherit4='seqno' inherit5='zword'"),
              std::string::npos);
    EXPECT_NE(f.find("inherit29='aword' inherit30='variable' defaultToken='default' keywordsIgnoreCase='true'/>"),
              std::string::npos);
    EXPECT_NE(f.find("<Regex token0='hWord'>[Hh]{1}[+/-]?\\d*\\.?\\d*</Regex>"), std::string::npos);
    EXPECT_NE(HeidenhainSyntaxXml().find("inherit16='fword'"), std::string::npos);
    EXPECT_NE(HeidenhainSyntaxXml().find("<Regex token0='xword'>\\s+[Ii]?[Xx]{1}[+/-]?\\d*\\.?\\d+</Regex>"),
              std::string::npos);
    EXPECT_NE(AptSyntaxXml().find("inherit2='toolchange' defaultToken"), std::string::npos);
}

} // namespace
