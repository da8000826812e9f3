/*
 * Checks conversion between Windows-1252, UTF-8 and UTF-16: first that all 256 bytes survive the
 * trip, then chosen characters in both directions, and then input that has no counterpart or is
 * malformed. The last test covers file names, which may mix valid UTF-8 with stray single bytes.
 */
#include "platform/Cp1252.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(Cp1252, EveryByteSurvivesARoundTripThroughUtf8AndUtf16)
{
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    EXPECT_EQ(utf8ToCp1252(cp1252ToUtf8(all)), all);
    EXPECT_EQ(utf16ToCp1252(cp1252ToUtf16(all)), all);
    EXPECT_EQ(utf16ToUtf8(cp1252ToUtf16(all)), cp1252ToUtf8(all));
}

struct CpCase {
    // The name becomes the test's suffix, which gtest limits to letters, digits and underscores.
    const char* name;
    std::string bytes;
    std::string utf8;
};

class Cp1252Table : public ::testing::TestWithParam<CpCase> {};

TEST_P(Cp1252Table, MapsBytesToCharacters)
{
    EXPECT_EQ(cp1252ToUtf8(GetParam().bytes), GetParam().utf8);
    EXPECT_EQ(utf8ToCp1252(GetParam().utf8), GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, Cp1252Table,
    ::testing::Values(CpCase{"Ascii", "G01 X1.5", "G01 X1.5"},
                      CpCase{"Euro", "\x80", "\xE2\x82\xAC"},
                      CpCase{"Degree", "\xB0", "\xC2\xB0"},
                      CpCase{"NotSign", "\xAC", "\xC2\xAC"},
                      CpCase{"CurlyQuotes", "\x93x\x94", "\xE2\x80\x9Cx\xE2\x80\x9D"},
                      CpCase{"UndefinedByteKeepsItsValue", "\x81", "\xC2\x81"},
                      CpCase{"UmlautAndSharpS", "\xE4\xDF", "\xC3\xA4\xC3\x9F"},
                      CpCase{"Nul", std::string("a\0b", 3), std::string("a\0b", 3)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Cp1252, CharactersTheCodePageLacksBecomeTheReplacement)
{
    EXPECT_EQ(utf8ToCp1252("\xE2\x88\x9E x"), "? x");          // infinity sign
    // Four bytes make up one character, so one replacement comes out, not four.
    EXPECT_EQ(utf8ToCp1252("\xF0\x9F\x98\x80", '_'), "_");      // emoji: one character
    // The literal is split because a hex escape takes in every hex digit that follows, and "b" is
    // one.
    EXPECT_EQ(utf8ToCp1252("a\xFF" "b"), "a?b");                // invalid byte
    EXPECT_EQ(utf8ToCp1252("\xC3"), "?");                       // truncated sequence
    EXPECT_EQ(utf16ToCp1252(u"\xD800x"), "?x");                 // lone surrogate
}

TEST(Cp1252, Utf8AndUtf16ConvertAstralCharactersAndRejectOverlongForms)
{
    EXPECT_EQ(utf8ToUtf16("\xF0\x9F\x98\x80"), u"\U0001F600");
    EXPECT_EQ(utf16ToUtf8(u"\U0001F600"), "\xF0\x9F\x98\x80");
    // These two bytes are an overlong spelling of "/". Each becomes a replacement character of its
    // own, and no slash appears.
    EXPECT_EQ(utf8ToUtf16("\xC0\xAF"), u"\uFFFD\uFFFD");
}

// A file name's UTF-8 stays as it is; every other byte reads as its
// Windows-1252 character.
TEST(Cp1252, AFileNameReadsAsUtf8WhereItIsAndAsWindows1252ElsewhereInIt)
{
    // In "both", C3 A4 is valid and stays, the lone E4 becomes C3 A4, and 80 becomes the euro
    // sign, E2 82 AC.
    const struct {
        const char* name;
        std::string bytes;
        std::string readable;
    } cases[] = {
        {"utf8", "lat\xc3\xa4.nc", "lat\xc3\xa4.nc"},
        {"latin1", "lat\xe4.nc", "lat\xc3\xa4.nc"},
        {"both", "\xc3\xa4\xe4\x80", "\xc3\xa4\xc3\xa4\xe2\x82\xac"},
        {"cutSequence", "a\xc3", "a\xc3\x83"},
        {"overlongSlash", "\xc0\xaf", "\xc3\x80\xc2\xaf"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::readableUtf8(c.bytes), c.readable) << c.name;
}
