// Word Format: the number formatter and the rewriting of the chosen words.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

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
  EXPECT_EQ(Number(kNegativeZero, d), "-.0000");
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
  EXPECT_EQ(Number(kNegativeZero, o), "-.0000");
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
      {"minus zero", "X-0. Z0", "X-.0000 Z.0000"},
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
          EXPECT_EQ(FormatNumber(v, format, true, o), expected) << format << " " << v;
        }
      }
}
