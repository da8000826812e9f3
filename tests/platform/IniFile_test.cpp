/*
 * Checks IniFile, an ini document held in memory: text comes in through SetText or from a file, is
 * read and changed by section and key, and goes out through Text or UpdateFile. Names are matched
 * without regard to case, while their order and first spelling are kept for the output. The reads
 * of single values take a default for a value that is absent or cannot be converted. The last
 * tests feed in damaged text and names with control bytes, and require that what was written reads
 * back the same.
 */
#include "platform/IniFile.h"

#include <gtest/gtest.h>

using platform::IniFile;

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

TEST(IniFile, ReadsTheTextFormLineByLine) {
  IniFile ini;
  // The text mixes CR LF, LF and a lone CR, and each of them ends a line. Blanks around section
  // names, keys and values are dropped: "  [ NC ]  " becomes NC and " 255 " becomes 255.
  ini.SetText(
      "stray=before any section\r\n"
      "  [ NC ]  \r\n"
      "ColorB = 255 \r\n"
      "; a comment\r\n"
      "\r\n"
      "no equals sign here\n"
      "Comments=(;=x\r"
      "Empty=\r\n"
      "[txt]\n"
      "colorb=1\n"
      "[nc]\n"
      "Later=2\n");
  EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"NC", "txt"}));
  EXPECT_EQ(ini.ReadInteger("nc", "COLORB", 0), 255);
  EXPECT_EQ(ini.ReadString("Nc", "comments", "dflt"), "(;=x");  // up to the first "="
  EXPECT_EQ(ini.ReadString("NC", "Empty", "dflt"), "");        // present but empty
  EXPECT_EQ(ini.ReadString("NC", "Missing", "dflt"), "dflt");
  EXPECT_EQ(ini.ReadString("NC", "stray", "dflt"), "dflt");
  // A line without '=' has no key, so it gives the default here and is absent from ReadSection
  // below, although Text() keeps it.
  EXPECT_EQ(ini.ReadString("NC", "no equals sign here", "dflt"), "dflt");
  EXPECT_EQ(ini.ReadInteger("nc", "Later", 0), 2);  // a repeated section continues the first
  EXPECT_EQ(ini.ReadSection("nc"),
            (std::vector<std::string>{"ColorB", "Comments", "Empty", "Later"}));
  // The key-less line stays; comments, blank lines and stray lines go.
  EXPECT_EQ(ini.Text(),
            "[NC]\r\nColorB=255\r\nno equals sign here\r\nComments=(;=x\r\nEmpty=\r\nLater=2\r\n"
            "\r\n[txt]\r\ncolorb=1\r\n\r\n");
}

struct IntCase {
  const char* name;
  const char* value;
  int32_t expected;
};

class IniInteger : public ::testing::TestWithParam<IntCase> {};

TEST_P(IniInteger, ReadsDecimalAndHexOrTheDefault) {
  IniFile ini;
  ini.WriteString("s", "k", GetParam().value);
  // No row stores -999, so getting it back shows that the text was refused.
  EXPECT_EQ(ini.ReadInteger("s", "k", -999), GetParam().expected);
}

// Hex digits fill a 32-bit pattern that is then taken as signed, so $FFFFFFFF is -1, while a ninth
// digit is refused. Decimal values must fit the signed range: 2147483648 is one too many, but
// -2147483648 is the smallest value and still valid. The whole text has to be a number, so 12x and
// 1.5 give the default.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniInteger,
    ::testing::Values(IntCase{"Decimal", "123", 123}, IntCase{"Negative", "-56", -56},
                      IntCase{"Plus", "+7", 7}, IntCase{"Hex0x", "0xFF", 255},
                      IntCase{"Hex0X", "0X1f", 31}, IntCase{"HexDollar", "$ff", 255},
                      IntCase{"HexAllOnes", "$FFFFFFFF", -1},
                      IntCase{"NegativeHex", "-$10", -16}, IntCase{"Letters", "abc", -999},
                      IntCase{"Empty", "", -999}, IntCase{"TrailingJunk", "12x", -999},
                      IntCase{"DoubleSign", "--5", -999}, IntCase{"HexTooLong", "$100000000", -999},
                      IntCase{"TooBig", "2147483648", -999},
                      IntCase{"Smallest", "-2147483648", INT32_MIN},
                      IntCase{"Float", "1.5", -999}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(IniFile, BoolsAndFloats) {
  IniFile ini;
  ini.WriteBool("s", "t", true);
  ini.WriteBool("s", "f", false);
  ini.WriteString("s", "two", "2");
  ini.WriteString("s", "junk", "yes");
  EXPECT_EQ(ini.ReadString("s", "t", ""), "1");
  EXPECT_EQ(ini.ReadString("s", "f", ""), "0");
  EXPECT_TRUE(ini.ReadBool("s", "t", false));
  EXPECT_FALSE(ini.ReadBool("s", "f", true));
  // Bools are read as integers and a non-zero value is true. "yes" is no integer, so the default
  // decides, which the next two checks show both ways.
  EXPECT_TRUE(ini.ReadBool("s", "two", false));
  EXPECT_TRUE(ini.ReadBool("s", "junk", true));
  EXPECT_FALSE(ini.ReadBool("s", "junk", false));
  EXPECT_TRUE(ini.ReadBool("s", "missing", true));
  ini.WriteFloat("s", "r", -0.125);
  EXPECT_EQ(ini.ReadString("s", "r", ""), "-0.125");
  // -0.125 is a power of two and exact in binary, so the exact comparison holds after the trip
  // through text.
  EXPECT_EQ(ini.ReadFloat("s", "r", 9), -0.125);
  EXPECT_EQ(ini.ReadFloat("s", "junk", 9), 9);
}

TEST(IniFile, WritesKeepOrderAndFirstSpelling) {
  IniFile ini;
  ini.WriteString("NC", "ColorB", "1");
  ini.WriteString("txt", "A", "x");
  ini.WriteString("nc", "TabCols", "4");
  ini.WriteString("nc", "COLORB", "2");  // replaced in place, spelling kept
  // The CR and the LF each become a blank, which keeps the value on one line. Written as they are,
  // they would make [evil] a section of its own at the next read.
  ini.WriteString("NC", "Bad", "line\r\n[evil]\r\nx=1");
  EXPECT_EQ(ini.Text(),
            "[NC]\r\nColorB=2\r\nTabCols=4\r\nBad=line  [evil]  x=1\r\n\r\n[txt]\r\nA=x\r\n\r\n");
  EXPECT_FALSE(ini.SectionExists("evil"));
}

TEST(IniFile, EraseDeleteAndClear) {
  IniFile ini;
  ini.WriteString("a", "k", "1");
  ini.WriteString("b", "k", "2");
  ini.WriteString("c", "k", "3");
  ini.EraseSection("B");
  // Erasing a section that does not exist must change nothing.
  ini.EraseSection("missing");
  EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(ini.ReadString("c", "k", ""), "3");  // found after the erase moved it
  // Deleting the last key leaves the section in place, now empty.
  ini.DeleteKey("A", "K");
  EXPECT_TRUE(ini.SectionExists("a"));
  EXPECT_FALSE(ini.ValueExists("a", "k"));
  // An erased section that is written again is a new one and goes to the end, behind c.
  ini.WriteString("b", "k", "new");
  EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"a", "c", "b"}));
  EXPECT_EQ(ini.ReadSectionValues("b"),
            (std::vector<std::pair<std::string, std::string>>{{"k", "new"}}));
  ini.Clear();
  EXPECT_TRUE(ini.ReadSections().empty());
  EXPECT_EQ(ini.Text(), "");
}

TEST(IniFile, FileRoundTripIsAtomicAndByteExact) {
  // mkdtemp writes the final name over the X characters, so this has to be a writable array and
  // not a pointer to a literal.
  char tmpl[] = "/tmp/tessik_ini_XXXXXX";
  ASSERT_NE(::mkdtemp(tmpl), nullptr);
  std::string dir = tmpl;
  std::string path = dir + "/tessik10_5ebo.ini";
  {
    IniFile missing(path);  // a missing file is an empty ini
    EXPECT_TRUE(missing.ReadSections().empty());
    // The byte 0xA4 is not valid UTF-8 by itself; it has to reach the file and come back
    // unconverted.
    missing.WriteString("nc", "Comments", std::string("(\xA4;", 3));
    missing.WriteInteger("nc", "EOBChar", -56);
    ASSERT_TRUE(missing.UpdateFile());
  }
  // Binary mode keeps the CR LF pairs visible to the comparison on any platform.
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  EXPECT_EQ(ss.str(), std::string("[nc]\r\nComments=(\xA4;\r\nEOBChar=-56\r\n\r\n"));
  IniFile again(path);
  EXPECT_EQ(again.ReadString("NC", "comments", ""), std::string("(\xA4;", 3));
  EXPECT_EQ(again.ReadInteger("NC", "eobchar", 0), -56);
  int files = 0;
  for (auto& e : fs::directory_iterator(dir)) {
    (void)e;
    ++files;
  }
  EXPECT_EQ(files, 1);  // no temporary file left behind

  IniFile nowhere(dir + "/no/such/folder/x.ini");
  nowhere.WriteString("a", "b", "c");
  std::string error;
  // The folder does not exist, so the write must fail with false and a message in error.
  EXPECT_FALSE(nowhere.UpdateFile(&error));
  EXPECT_FALSE(error.empty());
  fs::remove_all(dir);
}

}  // namespace

namespace {

TEST(IniFile, RandomAndTruncatedTextAlwaysReads) {
  std::string valid = "[nc]\r\nColorB=0xFF\r\n; c\r\nx\r\n[txt]\r\nA=1\r\n";
  // The fixed seed gives the same texts on each run, so a failing round can be repeated. The
  // unsigned arithmetic simply wraps at 32 bits.
  uint32_t seed = 12345;
  auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
  for (int round = 0; round < 2000; ++round) {
    std::string text;
    if (round % 2) {
      // Odd rounds cut the valid text at some length; the + 1 lets the full text occur as well as
      // the empty one.
      text = valid.substr(0, next() % (valid.size() + 1));
    } else {
      size_t len = next() % 64;
      const char alphabet[] = "[]=;\r\n \t0x$-aZ\x00\xff";
      // sizeof counts the terminating NUL, which the - 1 leaves out, while the \x00 inside the
      // alphabet stays available. strlen would stop at it and lose the 0xFF behind it.
      for (size_t i = 0; i < len; ++i) text += alphabet[next() % (sizeof alphabet - 1)];
    }
    platform::IniFile ini;
    ini.SetText(text);
    for (const auto& s : ini.ReadSections()) {
      (void)ini.ReadInteger(s, "ColorB", 0);
      (void)ini.ReadSectionValues(s);
    }
    // What is written reads back the same.
    platform::IniFile again;
    again.SetText(ini.Text());
    // Compares with ini.Text() and not with the input, because the first read may drop lines or
    // trim blanks. From then on the text must be stable.
    EXPECT_EQ(again.Text(), ini.Text());
  }
}

}  // namespace

// What Text() writes reads back to the same sections and values, also for
// section names holding bytes that cannot stand in a section line.
TEST(IniFileRoundTrip, SectionNamesWithNulOrLineBreaksReadBackAsWritten)
{
    platform::IniFile ini("");
    // The explicit length is needed because a plain C string would stop at the NUL inside the
    // second section name.
    ini.SetText(std::string("[nc nc]\r\nA=1\r\n[nc\0nc]\r\nB=2\r\n", 27));
    ini.WriteString(std::string("x\ry", 3), std::string("k\0ey", 4), "v");
    const std::string text = ini.Text();
    platform::IniFile again("");
    again.SetText(text);
    // The names must already be changed in memory. If ini kept the NUL or the CR and only Text()
    // replaced them, the two lists would differ here.
    EXPECT_EQ(again.ReadSections(), ini.ReadSections());
    EXPECT_EQ(again.Text(), text);
    EXPECT_EQ(again.ReadString("nc nc", "A", ""), "1");
    // The NUL counts as a blank, so [nc\0nc] continues the section "nc nc", and A and B end up
    // together. In the same way "x\ry" is found as "x y" and its key as "k ey".
    EXPECT_EQ(again.ReadString("nc nc", "B", ""), "2");
    EXPECT_EQ(again.ReadString("x y", "k ey", ""), "v");
}
