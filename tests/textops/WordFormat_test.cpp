// Word Format: the number formatter and the rewriting of the chosen words.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <string>

#include "ncwords/Tokenizer.h"
#include "textops/WordFormat.h"

using namespace textops;

namespace {

std::string Number(double value, const WordFormatOptions& o, bool point = true) {
  return FormatNumber(value, BuildWordFormat(o), point, o);
}

std::string GCode(const std::string& text, const WordFormatOptions& o = {}, const char* letters = "XZ") {
  NcWordContext c;
  c.comments = "(;:";
  return FormatWords(text, c, letters, o).text;
}

std::string Conversational(const std::string& text, const WordFormatOptions& o = {}, const char* letters = "X") {
  NcWordContext c;
  c.kind = ProgramKind::Conversational;
  return FormatWords(text, c, letters, o).text;
}

}  // namespace

TEST(WordFormat, FormatText) {
  WordFormatOptions o;
  EXPECT_EQ(BuildWordFormat(o), "%#8.4f");
  o.withPoint = false;
  o.suppressLeading = false;
  o.plus = true;
  EXPECT_EQ(BuildWordFormat(o), "%+07.0f");
}

TEST(WordFormat, Numbers) {
  WordFormatOptions d;
  EXPECT_EQ(Number(1.234, d), "1.2340");
  EXPECT_EQ(Number(0.5, d), ".5000");
  EXPECT_EQ(Number(-0.5, d), "-.5000");
  EXPECT_EQ(Number(kNegativeZero, d), ".0000");  // no sign on a zero
  EXPECT_EQ(Number(2, d, false), "2.0000");
  EXPECT_EQ(Number(0, d), ".0000");
  EXPECT_EQ(Number(123456789.5, d), "123456789.5000");  // wider than the field: kept whole

  WordFormatOptions o = d;
  o.decimalsAssumed = 3;
  EXPECT_EQ(Number(2, o, false), ".0020");
  EXPECT_EQ(Number(2, o, true), "2.0000");

  o = d;
  o.suppressTrailing = true;
  EXPECT_EQ(Number(0, o), ".0");
  o.oneAfter = false;
  EXPECT_EQ(Number(0, o), "");
  o.oneAfter = true;
  o.oneBefore = true;
  EXPECT_EQ(Number(0, o), "0.0");
  EXPECT_EQ(Number(-0.25, o), "-0.25");

  // Implied decimals, 3 and 4 digits, leading zeros kept.
  o = d;
  o.withPoint = false;
  o.suppressLeading = false;
  EXPECT_EQ(Number(1.234, o), "0012340");
  o.suppressTrailing = true;
  EXPECT_EQ(Number(1.234, o), "001234");
  o.suppressTrailing = false;
  o.suppressLeading = true;
  EXPECT_EQ(Number(-1.5, o), "-15000");
  EXPECT_EQ(Number(0, o), "0");

  o = d;
  o.plus = true;
  EXPECT_EQ(Number(1.5, o), "+1.5000");
  EXPECT_EQ(Number(-1.5, o), "-1.5000");
  EXPECT_EQ(Number(kNegativeZero, o), ".0000");
  EXPECT_EQ(Number(0, o), ".0000");
}

TEST(WordFormat, ZeroHasNoSignAndKeepsTheFieldWidth) {
  struct Row {
    const char* name;
    double value;
    std::function<void(WordFormatOptions&)> set;
    std::string out;
  } rows[] = {
      // A 16-wide zero-filled field: the minus went in front of a full field.
      {"MinusZeroFilled", kNegativeZero,
       [](WordFormatOptions& o) {
         o.suppressLeading = false;
         o.digitsBefore = 14;
         o.digitsAfter = 1;
       },
       "00000000000000.0"},
      {"RoundsToZeroFilled", -0.00001,
       [](WordFormatOptions& o) {
         o.suppressLeading = false;
         o.digitsBefore = 14;
         o.digitsAfter = 1;
       },
       "00000000000000.0"},
      {"RoundsToZeroPlus", 0.00001, [](WordFormatOptions& o) { o.plus = true; }, ".0000"},
      {"RoundsToZeroImplied", -0.00001,
       [](WordFormatOptions& o) {
         o.withPoint = false;
         o.suppressLeading = false;
       },
       "0000000"},
      {"SmallNegativeKeepsItsSign", -0.0001, [](WordFormatOptions&) {}, "-.0001"},
  };
  for (const Row& r : rows) {
    WordFormatOptions o;
    r.set(o);
    EXPECT_EQ(Number(r.value, o), r.out) << r.name;
  }
}

TEST(WordFormat, GCodeWords) {
  struct Row {
    const char* name;
    std::string in, out;
  } rows[] = {
      {"chosen letters only", "G1 X1.234 Z-0.5 F100.", "G1 X1.2340 Z-.5000 F100."},
      {"small letter", "G1 x1.5", "G1 X1.5000"},
      {"variable kept", "G1 X#101 Z[#1+2]", "G1 X#101 Z[#1+2]"},
      {"spaces shrink", "  N10  G1   X1  ", "N10 G1 X1.0000"},
      {"comments pass", "X1 (X2 Z3) Z.5", "X1.0000 (X2 Z3) Z.5000"},
      {"minus zero", "X-0. Z0", "X.0000 Z.0000"},
      {"line ends kept, empty lines too", "X1\n\nZ2\r\nM30\r\n", "X1.0000\n\nZ2.0000\r\nM30\r\n"},
  };
  for (const Row& r : rows) EXPECT_EQ(GCode(r.in), r.out) << r.name;

  WordFormatOptions o;
  o.noDecimalOnZero = true;
  EXPECT_EQ(GCode("X0 Z-0. X1", o), "X0 Z0 X1.0000");
  o = {};
  o.withPoint = false;
  o.suppressLeading = false;
  EXPECT_EQ(GCode("X1.234 Z2", o), "X0012340 Z0020000");
}

TEST(WordFormat, LongBlockKeepsWordsPastTheTable) {
  std::string block;
  for (int i = 0; i < 100; ++i) block += (i ? " X" : "X") + std::to_string(i % 10);
  const std::string out = GCode(block + "\r\nX1");
  // The first words are formatted, none is lost, the line break stays.
  EXPECT_EQ(out.substr(0, 16), "X.0000 X1.0000 X");
  EXPECT_EQ(out.substr(out.size() - 15), " X8 X9\r\nX1.0000");
  EXPECT_EQ(std::count(out.begin(), out.end(), 'X'), 101);
}

TEST(WordFormat, ConversationalWords) {
  EXPECT_EQ(Conversational("L X+10 Y+5 R0 FMAX"), "L X10.0000 Y+5 R0 FMAX ");
  EXPECT_EQ(Conversational("L IX-2.5"), "L IX-2.5000 ");
  EXPECT_EQ(Conversational("L X 10 F100"), "L X10.0000 F100 ");
  EXPECT_EQ(Conversational("12 L X+1 ;MOVE  X+2\r\n; X+3\r\n"), "12 L X1.0000 ;MOVE  X+2\r\n; X+3\r\n");
  // The lines that name the program stay as they are: no blank added, no
  // name taken for a word.
  EXPECT_EQ(Conversational("0 BEGIN PGM X12 MM\r\n1 L X+1\r\n2 END PGM X12 MM\r\nBEGIN  pgm 7\r\nEND PGM"),
            "0 BEGIN PGM X12 MM\r\n1 L X1.0000 \r\n2 END PGM X12 MM\r\nBEGIN  pgm 7\r\nEND PGM");
  WordFormatOptions o;
  o.plus = true;
  EXPECT_EQ(Conversational("L X+10,Y+5", o, "XY"), "L X+10.0000 Y+5.0000 ");
}

TEST(WordFormat, OtherKindsUnchanged) {
  NcWordContext c;
  c.kind = ProgramKind::Text;
  EXPECT_EQ(FormatWords("X1 Y2", c, "X", {}).text, "X1 Y2");
}

TEST(WordFormat, RoundsAsPrintfDoes) {
  // With no zeros suppressed and no sign rules the number is printf's text.
  const double values[] = {0.00005, 0.00015, 1.23445, 2.5, -2.5, 1e-7, -1e-7, 999.99995, 123456.78915, 0.1 + 0.2};
  for (bool point : {true, false})
    for (bool plus : {false, true})
      for (int after : {0, 3, 4}) {
        WordFormatOptions o;
        o.withPoint = point;
        o.suppressLeading = false;
        o.oneAfter = false;
        o.plus = plus;
        o.digitsAfter = after;
        const std::string format = BuildWordFormat(o);
        for (double v : values) {
          char expected[128];
          std::snprintf(expected, sizeof expected, format.c_str(), point ? v : v * std::pow(10.0, after));
          // A value that rounds to zero: printf's zero without a sign.
          if (!std::strpbrk(expected, "123456789")) {
            std::string unsignedFormat = format;
            if (plus) unsignedFormat.erase(unsignedFormat.find('+'), 1);
            std::snprintf(expected, sizeof expected, unsignedFormat.c_str(), 0.0);
          }
          EXPECT_EQ(FormatNumber(v, format, true, o), expected) << format << " " << v;
        }
      }
}

TEST(WordFormat, WhatRandomProgramsFound) {
  struct Row {
    const char* name;
    std::string in, out;
    ProgramKind kind = ProgramKind::GCode;
    const char* letters = "XZ";
  } rows[] = {
      // A word that holds its trailing blank gains no second one.
      {"TrailingBlankWord", "LE 4 LIMS=3000 G96", "LE 4 LIMS=3000 G96"},
      // Words left alone keep their inner blanks.
      {"InnerBlanksKept", "Q202=5 18 X1", "Q202=5 18 X1.0000"},
      {"OtherLettersAsWritten", "G01  F1 000 X1 (A  B)", "G01 F1 000 X1.0000 (A  B)"},
      // Every " X " of a chosen letter is joined, not only the first.
      {"LetterTwice", "L X 1 Y 2 X 3", "L X1.0000 Y 2 X3.0000 ", ProgramKind::Conversational, "X"},
      // An emptied line between a lone CR and an LF keeps an end of its own.
      {"EmptiedLineGCode", "X1\r  \nX2", "X1.0000\r\r\nX2.0000"},
      {"EmptiedLineConversational", "L X+1\r , \nL X+2", "L X1.0000 \r\r\nL X2.0000 ", ProgramKind::Conversational,
       "X"},
      // A quoted text that is never closed runs to the end of the line as it is.
      {"UnclosedQuote", "L X 1 `A  ", "L X1.0000 `A  ", ProgramKind::Conversational, "X"},
  };
  for (const Row& r : rows) {
    const std::string once = r.kind == ProgramKind::GCode ? GCode(r.in, {}, r.letters) : Conversational(r.in, {}, r.letters);
    EXPECT_EQ(once, r.out) << r.name;
    const std::string twice =
        r.kind == ProgramKind::GCode ? GCode(once, {}, r.letters) : Conversational(once, {}, r.letters);
    EXPECT_EQ(twice, once) << r.name;
  }

  // A separate E word never becomes the exponent of a number written long.
  WordFormatOptions wide;
  wide.digitsAfter = 18;
  const std::string out = GCode("G1 X1.E5", wide);
  EXPECT_EQ(out, "G1 X1.000000000000000000 E5");
  parseBlockEx t;
  TokenizeBlock(t, out, 0, NcWordContext{});
  ASSERT_EQ(t.count, 3);
  EXPECT_EQ(t.value[2], 1.0);
  EXPECT_EQ(t.text[3], "E5");
  EXPECT_EQ(GCode(out, wide), out);
}

// Generated lines, formatted twice, give the text of formatting once (with a
// decimal point on): G-code and conversational, over option sets.
TEST(WordFormat, FormattingTwiceChangesNothing) {
  std::mt19937 rng(59);
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  const std::string alphabet = "XXXYZZIEeNGLQR#=()[];,/. +-+-0123456789          \t\1`";
  const char* const words[] = {"X1.5", "X-0.", "x2", "Z 3", "E5", "e-1", "LE ", "LIMS=3000 ", "Q202=5 18", "(A  B)",
                               "#1=2", "X#1", "Z[1+2]", "N10", "G1", "F100.", "X 1 0", "IX 5", "X", "IX", "5", ",",
                               ";C  X 1", "`A  X 1`", "/", "DO 1", "X.00001", "Z-.00001", "X123456789012.5",
                               "`A  X 1"};
  const char* const gaps[] = {"", " ", "  ", ","};
  for (int round = 0; round < 40000; ++round) {
    std::string text;
    const int lines = 1 + pick(4);
    for (int l = 0; l < lines; ++l) {
      const int n = pick(12);
      for (int i = 0; i < n; ++i) {
        if (round % 2) text += alphabet[static_cast<size_t>(pick(static_cast<int>(alphabet.size())))];
        else text += std::string(words[pick(30)]) + gaps[pick(4)];
      }
      text += pick(4) ? "\r\n" : (pick(2) ? "\r" : "\n");
    }
    WordFormatOptions o;
    o.suppressTrailing = pick(2);
    o.suppressLeading = pick(2);
    o.oneBefore = pick(2);
    o.oneAfter = pick(2);
    o.plus = pick(2);
    o.noDecimalOnZero = pick(2);
    o.digitsBefore = 1 + pick(14);
    o.digitsAfter = pick(19);
    o.decimalsAssumed = pick(4);
    for (ProgramKind kind : {ProgramKind::GCode, ProgramKind::Conversational}) {
      NcWordContext c;
      c.comments = "(;:";
      c.kind = kind;
      const std::string letters = pick(2) ? "XZ" : "XYZIERN";
      const std::string once = FormatWords(text, c, letters, o).text;
      const std::string twice = FormatWords(once, c, letters, o).text;
      ASSERT_EQ(twice, once) << "round " << round << " kind " << static_cast<int>(kind) << " letters " << letters
                             << " format " << BuildWordFormat(o) << "\n" << text;
    }
  }
}

// Numbers written longer that carry a block past what the reader reads of it
// (80 characters of a lathe corner block, 79 words) are told.
TEST(WordFormat, TellsTheBlocksCarriedPastTheReadersLimits) {
  std::string line = "G1";
  for (int i = 0; i < 20; ++i) line += " X1";
  NcWordContext c;
  const FormatResult r = FormatWords("G1 X1\r\n" + line + "\r\nM30\r\n", c, "X", {});
  EXPECT_EQ(r.pastLimit, (std::vector<int>{1}));
  EXPECT_TRUE(FormatWords("G1 X1\r\n", c, "X", {}).pastLimit.empty());
  // A corner block already past the 80 characters: the cut moves.
  const std::string corner = "G1 R1." + std::string(74, ' ') + "X1";
  EXPECT_EQ(FormatWords("G0 X0\r\n" + corner + "\r\n", c, "X", {}).pastLimit, (std::vector<int>{1}));
}
