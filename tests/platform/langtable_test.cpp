/*
 * Checks how a language file's bytes become numbered texts and how those texts replace the
 * built-in English ones. One sample is encoded in four forms and has to load to the same table;
 * after that single lines are tried one at a time, each behind a title line. The LangText tests
 * work on one table shared by the whole process, which LoadLangTable fills or empties, so the last
 * of them ends with a load that fails and leaves no texts behind.
 */
#include "platform/Cp1252.h"
#include "platform/LangTable.h"
#include "platform/LangText.h"
#include "platform/TempFile.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace platform;

namespace {
// A language file's text in UTF-8, encoded below in each supported form.
const char* kSample =
    "Zolt Tessik language file: Deutsch\r\n"
    "* comment line\r\n"
    "\r\n"
    "400,&Datei\r\n"
    "53,Datei nicht gefunden: \n"
    "41,\"Gr\xC3\xB6\xC3\x9F" "e\" and more\r"
    "128,  - Ansicht  \r\n"
    "1999,Letzte";

// Writes a byte order mark and then each UTF-16 unit as two bytes. With le set the low byte goes
// first, so 'D' (0x44) becomes 44 00, otherwise 00 44.
std::string utf16(const std::string& utf8, bool le)
{
    std::string out = le ? "\xFF\xFE" : "\xFE\xFF";
    for (char16_t c : utf8ToUtf16(utf8)) {
        char lo = static_cast<char>(c & 0xFF), hi = static_cast<char>(c >> 8);
        out += le ? lo : hi;
        out += le ? hi : lo;
    }
    return out;
}

struct EncodingCase {
    const char* name;
    std::string bytes;
};

class LangFileEncodings : public ::testing::TestWithParam<EncodingCase> {};
} // namespace

TEST_P(LangFileEncodings, GiveTheSameTexts)
{
    LangTable t;
    t.loadBytes(GetParam().bytes);
    ASSERT_TRUE(t.loaded());
    EXPECT_EQ(t.text(400), "&Datei");
    EXPECT_EQ(t.text(53), "Datei nicht gefunden: ");
    EXPECT_EQ(t.text(41), "Gr\xC3\xB6\xC3\x9F" "e");
    EXPECT_EQ(t.text(128), "  - Ansicht  ");
    EXPECT_EQ(t.text(1999), "Letzte");
    EXPECT_FALSE(t.has(0));
    EXPECT_FALSE(t.has(1));
}

// The first three forms start with a byte order mark. The last has none and holds code page 1252
// bytes.
INSTANTIATE_TEST_SUITE_P(
    Lang, LangFileEncodings,
    ::testing::Values(EncodingCase{"Utf16LE", utf16(kSample, true)},
                      EncodingCase{"Utf16BE", utf16(kSample, false)},
                      EncodingCase{"Utf8Bom", std::string("\xEF\xBB\xBF") + kSample},
                      EncodingCase{"EightBit", utf8ToCp1252(kSample)}),
    [](const auto& info) { return std::string(info.param.name); });

struct LineCase {
    const char* name;
    std::string line;  // the second line of the file
    int number;
    std::string text;  // expected entry; "" = no entry
};

class LangFileLines : public ::testing::TestWithParam<LineCase> {};

TEST_P(LangFileLines, AreReadOrSkipped)
{
    LangTable t;
    t.loadBytes("title\r\n" + GetParam().line + "\r\n");
    EXPECT_EQ(t.text(GetParam().number), GetParam().text);
    // Counting over the whole table shows that a skipped line does not land under some other
    // number either: "-3,neg" may fill neither 3 nor any other entry.
    int filled = 0;
    for (int n = 0; n < LangTable::kEntries; ++n)
        filled += t.has(n);
    EXPECT_EQ(filled, GetParam().text.empty() ? 0 : 1);
}

// For a skipped line the number is one that a laxer reader might have filled, such as 12 for
// "*12,x". The last case passes its length of 7 so that the NUL and the "cd" behind it stay in the
// string.
INSTANTIATE_TEST_SUITE_P(
    Lang, LangFileLines,
    ::testing::Values(
        LineCase{"PlainTextKeepsBlanksAndCommas", "7, a, b ,c ", 7, " a, b ,c "},
        LineCase{"QuotedTextDropsWhatIsOutside", "7,  \"quoted\" tail", 7, "quoted"},
        LineCase{"WordQuotedWordWord", "7,one \"two\" three", 7, "two"},
        LineCase{"OpenQuoteRunsToTheEnd", "7,\"open to end", 7, "open to end"},
        LineCase{"EmptyQuotesLeaveNoText", "7,\"\"", 7, ""},
        LineCase{"NothingAfterTheComma", "7,", 7, ""},
        LineCase{"BlanksBeforeTheNumber", "   8,x", 8, "x"},
        LineCase{"BlankBeforeTheComma", "8 ,x", 8, ""},
        LineCase{"HexWithDollar", "$10,sixteen", 16, "sixteen"},
        LineCase{"HexWith0x", "0x11,seventeen", 17, "seventeen"},
        LineCase{"PlusSign", "+9,nine", 9, "nine"},
        LineCase{"Zero", "0,zero", 0, ""},
        LineCase{"Negative", "-3,neg", 3, ""},
        LineCase{"TooLarge", "2500,big", 2500, ""},
        LineCase{"Letters", "a1,x", 1, ""},
        LineCase{"NoComma", "12 text", 12, ""},
        LineCase{"Comment", "*12,x", 12, ""},
        LineCase{"HugeNumber", "99999999999999999999,x", 1, ""},
        LineCase{"NulEndsTheText", std::string("5,ab\0cd", 7), 5, "ab"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LangTable, TheFirstLineIsATitleAndLaterLinesWin)
{
    LangTable t;
    // The first line looks like an entry, yet it is taken as the title; 40 gets its text from the
    // third line.
    t.loadBytes("40,title line\n41,first\n40,forty\n41,second");
    EXPECT_TRUE(t.loaded());
    EXPECT_EQ(t.text(40), "forty");
    EXPECT_EQ(t.text(41), "second");
    EXPECT_EQ(t.text(2000), "");
    EXPECT_EQ(t.text(-1), "");
}

TEST(LangTable, RandomAndTruncatedInputLoads)
{
    std::string good = utf16(kSample, true);
    unsigned seed = 12345;
    for (int i = 0; i < 300; ++i) {
        // The sample takes 286 bytes, so i from 0 to 286 cuts it at every length from empty to
        // whole, and the remaining rounds start again at 0. Odd lengths end in the middle of a
        // unit.
        std::string bytes = good.substr(0, static_cast<size_t>(i) % (good.size() + 1));
        for (int k = 0; k < i % 7; ++k) {
            // A fixed seed and wrapping unsigned arithmetic give the same bytes in each run, so a
            // failure can be repeated.
            seed = seed * 1103515245u + 12345u;
            if (!bytes.empty())
                bytes[(seed >> 8) % bytes.size()] = static_cast<char>(seed >> 16);
        }
        LangTable t;
        t.loadBytes(bytes);
        EXPECT_TRUE(t.loaded());
    }
}

TEST(LangText, WithoutAFileEnglishTextsAreUsed)
{
    EXPECT_FALSE(LoadLangTable("/nonexistent/tessik10_5.lan"));
    EXPECT_FALSE(LangLoaded());
    EXPECT_FALSE(HasLangText(400));
    EXPECT_EQ(GetLangText(400), "");
    EXPECT_EQ(LangTextOr("&File", 400), "&File");
    EXPECT_EQ(GetLangText(-1), "NO"); // no .lan beside the test program
}

TEST(LangText, AFileReplacesOnlyTheNumbersItHas)
{
    TempFileGuard f(createTempFile("lan", ".lan"));
    {
        // The inner block closes the stream, so the text is written out before the table is
        // loaded.
        std::ofstream out(f.path(), std::ios::binary);
        out << "title\r\n400,&Datei\r\n82,\"\"\r\n";
    }
    ASSERT_TRUE(LoadLangTable(f.path()));
    EXPECT_TRUE(LangLoaded());
    EXPECT_EQ(LangTextOr("&File", 400), "&Datei");
    // Empty quotes count as no text, so 82 falls back to the English one although the file has a
    // line for it.
    EXPECT_EQ(LangTextOr(82, "Incompatible Command Line Options."), "Incompatible Command Line Options.");
    EXPECT_EQ(LangTextOr(0, "zero"), "zero");
    EXPECT_EQ(GetLangText(5000), "");
    EXPECT_FALSE(HasLangText(1999));
    // A failed load also drops the table that was loaded before.
    EXPECT_FALSE(LoadLangTable("/nonexistent.lan"));
    EXPECT_FALSE(LangLoaded());
}
