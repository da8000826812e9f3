/*
 * Checks EncodeControlChars in both directions: mode 0 turns control codes into caret pairs, mode
 * 1 turns pairs back into raw characters, and the other modes tried return an empty string. Small
 * tables pin down the pair arithmetic and its edge cases. The last test sends encoded lists
 * through the text of one IniFile into a second one, so encoding, storage and decoding are checked
 * together.
 */
#include "dnc/CaretNotation.h"
#include "platform/IniFile.h"

#include <gtest/gtest.h>

#include <algorithm>

using dnc::EncodeControlChars;

namespace {

// Takes integer codes so that a test string can hold code 0, where a plain literal converted to
// std::string would end, and codes above 127.
std::string Bytes(std::initializer_list<int> codes)
{
    std::string s;
    for (int c : codes)
        s += static_cast<char>(c);
    return s;
}

TEST(CaretNotation, EncodesControlCodesAsPairsAndDecodesThemBack)
{
    EXPECT_EQ(EncodeControlChars("\r\n%", 0), "^M^J%");
    EXPECT_EQ(EncodeControlChars("^M^J%", 1), "\r\n%");
    // A pair is the caret plus the character 64 above the code: 0 gives "@" and 26 gives "Z".
    EXPECT_EQ(EncodeControlChars(Bytes({'A', 0, 1, 26, 'B'}), 0), "A^@^A^ZB");
    EXPECT_EQ(EncodeControlChars("", 0), "");
    EXPECT_EQ(EncodeControlChars("abc", 2), "");
    EXPECT_EQ(EncodeControlChars("abc", -1), "");
}

TEST(CaretNotation, DecodesAnyCaretPairModulo256)
{
    // Decoding subtracts 64 from the second character, after raising a letter to upper case: "m"
    // counts as "M", 77 - 64 = 13.
    struct Case {
        const char* text;
        std::string raw;
    } cases[] = {
        {"^m", "\r"},                  // lower case accepted
        {"^@", Bytes({0})},
        {"^[", Bytes({27})},
        {"^1", Bytes({241})},          // 49 - 64 + 256
        {"^`", " "},
        {"a^", "a^"},                  // a lone trailing caret is itself
        {"^", "^"},
        {"^^", Bytes({30})},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EncodeControlChars(c.text, 1), c.raw) << c.text;
}

TEST(CaretNotation, KeepsCodes27AndAboveInsideTheList)
{
    const std::string high = Bytes({'A', 27, 127, 200, 255, 'B'});
    EXPECT_EQ(EncodeControlChars(high, 0), high);
}

// A filter list written as an ini value and read back gives the same set of
// characters, also with blanks and codes 27-31 at its ends and a "^" in it.
TEST(CaretNotation, FilterListsSurviveAnIniValue)
{
    const std::string lists[] = {
        " ",
        Bytes({27, 'A', 31}),
        Bytes({' ', 'X', ' '}),
        "^",
        Bytes({'^', 13, ' '}),
        Bytes({'A', '^', 'B'}),
        Bytes({29, 30}),
        Bytes({200, 127, 28}),
    };
    for (const std::string& raw : lists) {
        platform::IniFile ini;
        ini.WriteString("M0", "FilterDN", EncodeControlChars(raw, 0));
        platform::IniFile back;
        back.SetText(ini.Text());
        std::string got = EncodeControlChars(back.ReadString("M0", "FilterDN", ""), 1);
        // Both sides are sorted because the order may change on the way. Left as it stands, "A^B"
        // would decode its "^B" to code 2.
        std::string want = raw;
        std::sort(got.begin(), got.end());
        std::sort(want.begin(), want.end());
        EXPECT_EQ(got, want) << ini.Text();
    }
}

} // namespace
