/*
 * Checks how a program's lines are sorted into G-code, conversational, APT or plain text.
 * Detection has two entries, one taking a line count and a callback that fetches a line by index,
 * the other taking the whole text; the helpers feed vectors through the first. Several cases sit
 * right at the G-code share or behind the 300-line limit, where a small change in counting would
 * flip the result.
 */
#include "ncwords/ProgramKind.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

ProgramKind Detect(const std::vector<std::string>& lines) {
  return DetectProgramKind(static_cast<int>(lines.size()),
                           [&](int i) { return lines[static_cast<std::size_t>(i)]; });
}

// The lines in v come first and the repeats follow, so Repeat("", 67, Repeat("X1", 33)) is 33 code
// lines and then 67 empty ones: 33 of 100 stays text, while 34 of 100 becomes G-code.
std::vector<std::string> Repeat(const std::string& line, int n, std::vector<std::string> v = {}) {
  for (int k = 0; k < n; ++k) v.push_back(line);
  return v;
}

struct KindCase {
  const char* name;
  std::vector<std::string> lines;
  ProgramKind expected;
};
void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name; }

class DetectKind : public ::testing::TestWithParam<KindCase> {};
TEST_P(DetectKind, Lines) { EXPECT_EQ(Detect(GetParam().lines), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(
    Kinds, DetectKind,
    ::testing::Values(
        KindCase{"GCode", {"N10 G0 X0", "N20 G1 X10", "M30"}, ProgramKind::GCode},
        KindCase{"ShareOfExactly033IsText", Repeat("", 67, Repeat("X1", 33)), ProgramKind::Text},
        KindCase{"ShareAbove033IsGCode", Repeat("", 66, Repeat("X1", 34)), ProgramKind::GCode},
        KindCase{"ConversationalHeader", Repeat("", 299, {"0 BEGIN PGM 1 MM"}), ProgramKind::Conversational},
        KindCase{"Conversational",
                 {"0 BEGIN PGM 1 MM", "1 TOOL CALL 1 Z S5000", "2 L X+10 R0 FMAX", "3 END PGM 1 MM"},
                 ProgramKind::Conversational},
        KindCase{"Apt",
                 {"PARTNO TEST", "LOADTL/1", "FEDRAT/100", "GOTO/1,2,3", "GOTO/4,5,6", "FINI"},
                 ProgramKind::AptCl},
        KindCase{"LeadingBlanksAndSlash", {"   N10 G0 X0", "/N20 G1 X1", "\tX5"}, ProgramKind::GCode},
        KindCase{"EndPgmCountsForGCode", {"END PGM 1 MM"}, ProgramKind::GCode},
        KindCase{"PercentAndNumbersCountForGCode", {"%", "1234", "HELLO WORLD"}, ProgramKind::GCode},
        KindCase{"Prose", {"This is a letter.", "Kind regards", "", "Someone"}, ProgramKind::Text},
        KindCase{"ShortLinesCountNothing", {"X", "N", "/"}, ProgramKind::Text},
        KindCase{"NoLines", {}, ProgramKind::Text},
        KindCase{"MacroStatementsOnly",
                 {"#1=0", "#[#1+100]=5", "#2 = #1 * 2", "GOTO 20", "IF [#1 GT 5] GOTO #2", "WHILE [#1 LT 10] DO1",
                  "#1=#1+1", "END1", "", ""},
                 ProgramKind::GCode},
        // Hash-mark comments and a text that merely starts with the words
        // stay text.
        KindCase{"HashCommentsAndWordsStayText",
                 {"# settings of the shop", "#include <x>", "if the tool breaks", "goto the office"},
                 ProgramKind::Text}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(DetectKind, OnlyTheFirst300LinesCount) {
  std::vector<std::string> lines = Repeat("plain words here", 300);
  // These 1000 lines sit behind 300 of prose; if they counted, 1000 of 1300 would be far over the
  // share of 0.33.
  lines = Repeat("G1 X1", 1000, lines);
  EXPECT_EQ(Detect(lines), ProgramKind::Text);
}

TEST(DetectKind, WholeTextWithAnyLineEnds) {
  EXPECT_EQ(DetectProgramKind("N10 G0 X0\r\nN20 G1 X10\nM30\r"), ProgramKind::GCode);
  EXPECT_EQ(DetectProgramKind(""), ProgramKind::Text);
  std::string text;
  for (int k = 0; k < 33; ++k) text += "X1\r\n";
  // The empty line behind the last line end makes the total 100. Without it the share would be 33
  // of 99, just over 0.33, and the result would be G-code.
  for (int k = 0; k < 66; ++k) text += "\r\n";
  EXPECT_EQ(DetectProgramKind(text), ProgramKind::Text);  // 100 lines, the last empty
}

}  // namespace
