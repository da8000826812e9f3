// The text clean-up workers: end-of-block characters, spaces, comments, blank
// lines, special bytes and upper case.
#include <gtest/gtest.h>

#include "support/EditorLines.h"

#include <random>
#include <string>

#include "textops/CncFormat.h"

using namespace textops;

namespace {

// Runs each text worker on small literal inputs and compares the result byte for byte, line ends
// included. The table tests loop over Case entries, whose name is printed when an expectation
// fails. Some tests also check the result's removed count, and the progress test hands the workers
// a StopAt sink and reads the stopped flag. The last two tests turn to mixed line ends: the first
// with hand-picked texts, the second with generated ones, where the editor's line count and a
// separate tally of the chosen bytes serve as the reference.
struct Case {
  const char* name;
  std::string in;
  std::string out;
};

// Cancels a worker at a chosen percentage: Report returns true while the value is below percent_,
// and false asks the worker to stop. The value that triggers the stop is recorded in reports too.
class StopAt : public platform::ProgressSink {
 public:
  explicit StopAt(int percent) : percent_(percent) {}
  bool Report(int percent) override {
    reports.push_back(percent);
    return percent < percent_;
  }
  std::vector<int> reports;

 private:
  int percent_;
};

std::string Repeat(const std::string& line, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += line;
  return s;
}

}  // namespace

TEST(FormatEndOfBlock, AddRemoveAndBreak) {
  // Add first takes out the end-of-block characters a line already has, then puts one at its end,
  // so "G0; Z5" becomes "G0 Z5;". An empty line gets one as well, but the empty piece after a
  // final break does not.
  const Case add[] = {
      {"two lines", "G1 X1\r\nG0 Z5", "G1 X1;\r\nG0 Z5;"},
      {"empty line", "G1 X1\r\n\r\nG0 Z5", "G1 X1;\r\n;\r\nG0 Z5;"},
      {"nothing after a final break", "%\r\nG1 X1\r\n%\r\n", "%;\r\nG1 X1;\r\n%;\r\n"},
      {"empty text", "", ""},
      {"never doubled", "G1 X1;\r\nG0; Z5", "G1 X1;\r\nG0 Z5;"},
      {"own line ends kept", "A\nB\rC\r\nD", "A;\nB;\rC;\r\nD;"},
  };
  for (const Case& c : add) EXPECT_EQ(FormatEndOfBlock(c.in, ';', EobMode::Add).text, c.out) << c.name;

  // Remove makes no exception for comments: "(A;B)" comes out as "(AB)".
  EXPECT_EQ(FormatEndOfBlock("G1 X1; (A;B)\r\nM30;", ';', EobMode::Remove).text, "G1 X1 (AB)\r\nM30");

  // A break is added only where none follows, and not for an end-of-block character in the last
  // three bytes. "G1 X1;G0;Z5" is 11 bytes long, so its second one, at index 8, stays unbroken.
  const Case brk[] = {
      {"three lines", "G1 X1;G0 Z5;M30", "G1 X1;\r\nG0 Z5;\r\nM30"},
      {"already broken", "G1 X1;\r\nG0 Z5;\r\n", "G1 X1;\r\nG0 Z5;\r\n"},
      {"EOB among the last three bytes", "G1 X1;G0;Z5", "G1 X1;\r\nG0;Z5"},
      {"LF text gets LF", "A;\nB;C;D\n", "A;\nB;\nC;D\n"},
  };
  for (const Case& c : brk) EXPECT_EQ(FormatEndOfBlock(c.in, ';', EobMode::BreakAfter).text, c.out) << c.name;
}

TEST(FormatSpaces, RemoveAndInsertKeepComments) {
  // The third argument lists the comment starters. The blank in front of ';' goes, while those
  // behind it belong to the comment and stay.
  EXPECT_EQ(FormatSpaces("N10 G1 X1 (SLOW FEED)\r\nY 2 ;A B", false, "(;:").text, "N10G1X1(SLOW FEED)\r\nY2;A B");
  // A space goes in before a letter once a number has been seen on the same line. An existing
  // blank does not prevent it, so "X1 Y2" ends up with two.
  const Case insert[] = {
      {"packed block", "N120X2.2Z5.0F50.", "N120 X2.2 Z5.0 F50."},
      {"comment untouched", "G1X1(FEED A1B2)", "G1 X1(FEED A1B2)"},
      {"spaces already there do not count", "X1 Y2", "X1  Y2"},
      {"letters without a number first", "GOTO10", "GOTO10"},
      {"each line on its own", "X1\r\nY2Z3\nA", "X1\r\nY2 Z3\nA"},
      {"a paren does not end the comment", ";A(B)C1D2\r\nX1Y1", ";A(B)C1D2\r\nX1 Y1"},
  };
  for (const Case& c : insert) EXPECT_EQ(FormatSpaces(c.in, true, "(;:").text, c.out) << c.name;
}

TEST(RemoveComments, StripAndDrop) {
  const int both = kCommentsStrip | kCommentsDropLines;
  // A line left with only its block number stays, because it may be a jump target. A lone "%"
  // stays even with blanks around it, but "%%" is dropped.
  const Case cases[] = {
      {"comment line goes", "(SETUP SHEET)\r\nG0 X1\r\n", "G0 X1\r\n"},
      {"imbedded comment stripped", "G4 P1.0 (DELAY)\r\nM30", "G4 P1.0 \r\nM30"},
      {"to the end of line", "X1 ;NOTE (A) Y2\r\nM30", "X1 \r\nM30"},
      {"paren ends at paren", "X1 (A) Y2 (B\r\nM30", "X1  Y2 \r\nM30"},
      {"blank-only line goes, empty line stays", "X1\r\n   \r\n\r\nX2\r\n", "X1\r\n\r\nX2\r\n"},
      {"numbered lines stay", "N10\r\nN100 (LOOP)\r\n/N20 (SKIP)\r\nM30", "N10\r\nN100 \r\n/N20 \r\nM30"},
      {"line ends kept", "X1 (A)\nX2 (B\rM30", "X1 \nX2 \rM30"},
      {"tape marks stay", "%\r\n(A)\r\n % \r\nX1\r\n%%\r\n%", "%\r\n % \r\nX1\r\n%"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RemoveComments(c.in, both, "(;:", 1, 1 << 30).text, c.out) << c.name;
  }
  // Without the strip flag the comment behind X1 survives, and only lines that are nothing but a
  // comment go.
  FormatResult r = RemoveComments("(A)\r\n(B)\r\nX1 (C)\r\n", kCommentsDropLines, "(;:", 1, 1 << 30);
  EXPECT_EQ(r.text, "X1 (C)\r\n");
  EXPECT_EQ(r.removed, 2);

  // Only lines 2 to 3 are treated.
  r = RemoveComments("(A)\r\n(B)\r\nX1 (C)\r\n(D)", both, "(;:", 2, 3);
  EXPECT_EQ(r.text, "(A)\r\nX1 \r\n(D)");
  EXPECT_EQ(r.removed, 1);

  // TAB as a starter; conversational ';' comments.
  EXPECT_EQ(RemoveComments("X1\tNOTE\r\nX2", both | kCommentsTab, "(", 1, 99).text, "X1\r\nX2");
  EXPECT_EQ(RemoveComments("X1\tNOTE\r\nX2", both, "(", 1, 99).text, "X1\tNOTE\r\nX2");
  // With the conversational flag ';' starts a comment although the starter list holds only "(".
  // Block 10, left with just its number, is dropped, unlike the N lines above.
  EXPECT_EQ(RemoveComments("10 ; SETUP\r\n11 L X+5 ;MOVE (A)\r\n12 END PGM", both | kCommentsConversational, "(", 1, 99)
                .text,
            "11 L X+5 \r\n12 END PGM");
  EXPECT_EQ(RemoveComments("X", both, "(", 1, 99).text, "X");
}

TEST(RemoveBlankLines, DropsWhiteLinesAndCountsTheFinalPiece) {
  FormatResult r = RemoveBlankLines("A\r\n   \t\r\nB\r\n\v\f\r\nC");
  EXPECT_EQ(r.text, "A\r\nB\r\nC");
  EXPECT_EQ(r.removed, 2);
  r = RemoveBlankLines("A\r\n\r\nB\r\n");
  EXPECT_EQ(r.text, "A\r\nB\r\n");
  // One is the blank line in the middle, the other the empty piece after the final break, although
  // the text still ends in CR LF.
  EXPECT_EQ(r.removed, 2);
  const std::string longLine(5000, 'X');
  EXPECT_EQ(RemoveBlankLines(longLine + "\n\n" + longLine).text, longLine + "\n" + longLine);
}

TEST(RemoveSpecialBytes, ChosenSetsOnly) {
  // The explicit length 4 keeps the NUL, which would otherwise end the string after "A".
  const std::string text = std::string("A\0B\xac", 4) + "\t\x01\x0b\x7f\xe9\r\nZ";
  SpecialBytes b;
  b.nulls = true;
  EXPECT_EQ(RemoveSpecialBytes(text, b).text, "AB\t\x01\x0b\x7f\xe9\r\nZ");
  b = {};
  b.control = true;
  // The control set takes NUL too, but spares TAB, CR, LF and 0x7f.
  EXPECT_EQ(RemoveSpecialBytes(text, b).text, "AB\xac\t\x7f\xe9\r\nZ");
  b = {};
  b.above127 = true;
  b.tabs = true;
  FormatResult r = RemoveSpecialBytes(text, b);
  // Byte 127 goes along with the higher ones, so the four removed are 0xac, TAB, 0x7f and 0xe9.
  // NUL and the other control bytes stay.
  EXPECT_EQ(r.text, std::string("A\0B\x01\x0b\r\nZ", 8));
  EXPECT_EQ(r.removed, 4);
  EXPECT_FALSE(SpecialBytes{}.any());
}

TEST(UpperCaseLetters, OnlyAToZ) {
  EXPECT_EQ(UpperCaseLetters("g1 x1 (\xe9t\xe9)\r\n"), "G1 X1 (\xe9T\xe9)\r\n");
}

TEST(CncFormatWorkers, ReportProgressAndStopOnRequest) {
  const std::string text = Repeat("N10 G1 X1 (A)\r\n\r\n", 50000);
  // No percentage up to 100 reaches 101, so this run goes to its end.
  StopAt never(101);
  FormatResult r = FormatSpaces(text, true, "(", &never);
  EXPECT_FALSE(r.stopped);
  // Must be an ASSERT, since front() and back() on an empty vector are undefined.
  ASSERT_FALSE(never.reports.empty());
  EXPECT_EQ(never.reports.front(), 0);
  EXPECT_GT(never.reports.back(), 90);

  StopAt half(50);
  EXPECT_TRUE(FormatSpaces(text, false, "(", &half).stopped);
  StopAt half2(50);
  EXPECT_TRUE(RemoveComments(text, 3, "(", 1, 1 << 30, &half2).stopped);
  StopAt half3(50);
  EXPECT_TRUE(RemoveBlankLines(text, &half3).stopped);
  StopAt half4(50);
  EXPECT_TRUE(FormatEndOfBlock(text, ';', EobMode::Add, &half4).stopped);
  StopAt half5(50);
  // This text has no line end at all, so progress has to be reported within a single line for the
  // stop to work.
  EXPECT_TRUE(FormatEndOfBlock(Repeat("X1;Y2;", 200000), ';', EobMode::BreakAfter, &half5).stopped);
}

// A line emptied or dropped between a lone CR and an LF: the CR and the LF
// would read as one CR LF and the text would lose a line. Every line keeps an
// end of its own.
TEST(CncFormat, EmptiedLinesKeepTheirOwnEnds) {
  const unsigned both = kCommentsStrip | kCommentsDropLines;
  EXPECT_EQ(RemoveComments("X1\r(A)\r\nX2", kCommentsStrip, "(", 1, 99).text, "X1\r\r\nX2");
  EXPECT_EQ(RemoveComments("X1\r(A)\r\nX2", both, "(", 1, 99).text, "X1\rX2");  // dropped with its end
  EXPECT_EQ(RemoveComments("X1\r(A)\r\nX2", both, "(", 1, 99).removed, 1);
  EXPECT_EQ(RemoveComments("X1\r(A)\r\n\nX2", both, "(", 1, 99).text, "X1\r\r\nX2");
  EXPECT_EQ(FormatSpaces("X1\r  \nX2", false, "(").text, "X1\r\r\nX2");
  EXPECT_EQ(FormatEndOfBlock("X1;\r;\nX2", ';', EobMode::Remove).text, "X1\r\r\nX2");
  SpecialBytes control;
  control.control = true;
  const FormatResult special = RemoveSpecialBytes("X1\r\x01\nX2\x02", control);
  EXPECT_EQ(special.text, "X1\r\r\nX2");
  // Counts the two control bytes taken out; the CR added to keep the lines apart does not lower
  // it.
  EXPECT_EQ(special.removed, 2);
}

// Generated texts of short lines with control bytes, blanks and every kind of
// line end: removing special characters keeps every line (counted as the
// editor counts them) and removes only the chosen bytes.
TEST(RemoveSpecialBytes, GeneratedTextsKeepTheirLines) {
  // The fixed seed repeats the same texts on every run, so a failing round number can be
  // reproduced.
  std::mt19937 rng(59);
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  // Length 10 takes in the literal's own terminator, so NUL fills two of the 11 places.
  const std::string bytes = std::string("X1 \t\x01\x02\x7f\xe9\xac", 10) + std::string(1, '\0');
  for (int round = 0; round < 5000; ++round) {
    std::string text;
    const int lines = 1 + pick(6);
    for (int l = 0; l < lines; ++l) {
      const int n = pick(4);
      for (int i = 0; i < n; ++i) text += bytes[static_cast<size_t>(pick(static_cast<int>(bytes.size())))];
      const int end = pick(4);
      text += end == 0 ? "\r" : end == 1 ? "\n" : "\r\n";
    }
    SpecialBytes b;
    b.nulls = pick(2);
    b.control = pick(2);
    b.above127 = pick(2);
    b.tabs = pick(2);
    const FormatResult r = RemoveSpecialBytes(text, b);
    // Fails if an emptied line lets a lone CR and the next LF merge into one line end.
    ASSERT_EQ(EditorLineCount(r.text), EditorLineCount(text)) << round;
    const auto set = b.Set();
    std::string kept;
    // Line ends are left out because the worker may add a CR of its own.
    for (char c : r.text)
      if (c != '\r' && c != '\n') kept += c;
    int removed = 0;
    // The cast matters: where char is signed, 0xe9 would give a negative index.
    for (char c : text) removed += set[static_cast<unsigned char>(c)] ? 1 : 0;
    EXPECT_EQ(r.removed, removed) << round;
    for (char c : kept) EXPECT_FALSE(set[static_cast<unsigned char>(c)]) << round;
  }
}
