/*
 * Checks how numbered texts are read from the bytes of a language file and looked up again. Every
 * test feeds bytes in, then asks by number; a number without a usable text reports as absent, so
 * OrDefault falls back to the caller's text. The last test drives the same path with random bytes.
 */
#include "plexa/MacroTexts.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using plexa::MacroTexts;

TEST(MacroTexts, EntriesCommentsAndSkippedLines) {
  MacroTexts t;
  EXPECT_FALSE(t.Loaded());
  EXPECT_EQ(t.OrDefault(10, "Process"), "Process");
  // A lone CR or LF ends a line just as CR LF does. Quotes are taken off and what follows them is
  // dropped, and empty texts, as at 102 and 13, count as absent.
  t.LoadBytes(
      "10,\"Run\"\r\n"
      "* 11,commented out\r\n"
      "15,Pick a macro\n"
      "\t 101 ,  \"Beschreibung\" trailing\r"
      "0,zero\r\n"
      "x,not a number\r\n"
      "-3,negative\r\n"
      "5000,beyond\r\n"
      "102,\r\n"
      "no comma\r\n"
      "13,\"\"\r\n"
      "220,Var\xE9 \r\n");
  EXPECT_TRUE(t.Loaded());
  EXPECT_EQ(t.OrDefault(10, "Process"), "Run");
  EXPECT_EQ(t.OrDefault(154, "Run the selected macro"), "Run the selected macro");
  EXPECT_FALSE(t.Has(11));
  EXPECT_EQ(t.Utf8(15), "Pick a macro");
  EXPECT_EQ(t.Utf8(101), "Beschreibung");
  EXPECT_FALSE(t.Has(0));
  EXPECT_FALSE(t.Has(102));
  EXPECT_FALSE(t.Has(13));
  EXPECT_FALSE(t.Has(5000));
  // 8-bit files: the window gets UTF-8, output lines get the original bytes.
  EXPECT_EQ(t.Utf8(220), "Var\xC3\xA9");
  EXPECT_EQ(t.Ansi(220), "Var\xE9");
}

TEST(MacroTexts, EachTextAtItsOwnNumberInAnyOrder) {
  MacroTexts t;
  // The later of two lines with the same number wins.
  t.LoadBytes("12,twelve\r\n11,eleven\r\n12,twelve again\r\n");
  EXPECT_EQ(t.Utf8(11), "eleven");
  EXPECT_EQ(t.Utf8(12), "twelve again");
  EXPECT_FALSE(t.Has(13));
}

TEST(MacroTexts, LongLinesAndOtherEncodings) {
  MacroTexts t;
  const std::string longText(1000, 'a');
  t.LoadBytes("10," + longText + "\r\n11,after\r\n");
  EXPECT_EQ(t.Utf8(10), longText);
  EXPECT_EQ(t.Utf8(11), "after");
  // UTF-16 LE with its byte-order mark.
  const std::string utf16("\xFF\xFE" "1\0" "4\0" ",\0" "\xE4\0" "\r\0" "\n\0", 14);
  // The explicit length of 14 keeps the zero bytes, which would otherwise end the string after the
  // first character.
  t.LoadBytes(utf16);
  EXPECT_EQ(t.Utf8(14), "\xC3\xA4");
  // A failed load also drops the texts loaded before it.
  EXPECT_FALSE(t.Load("/nonexistent/plexa.lan"));
  EXPECT_FALSE(t.Loaded());
}

// Random and truncated files always load; every text found sits in range.
TEST(MacroTexts, FuzzLoadsReturn) {
  // The fixed seed makes every run try the same inputs, so a failure can be repeated.
  std::mt19937 rng(7);
  const std::string seed = "10,\"Run\"\r\n* c\r\n15,Pick\n\xFF\xFE" "1\0,\0\r\n\xEF\xBB\xBF" "99,\"x";
  const std::string alphabet = std::string("0123456789,\"*\r\n \t\xFF\xFE\xEF\xBB\xBF-+$x", 27) + std::string(1, '\0');
  for (int round = 0; round < 2000; ++round) {
    std::string bytes = seed.substr(0, rng() % (seed.size() + 1));
    for (int n = static_cast<int>(rng() % 60); n > 0; --n) bytes += alphabet[rng() % alphabet.size()];
    MacroTexts t;
    t.LoadBytes(bytes);
    EXPECT_TRUE(t.Loaded());
    EXPECT_FALSE(t.Has(0));
    EXPECT_FALSE(t.Has(MacroTexts::kSlots));
  }
}

}  // namespace
