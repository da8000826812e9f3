// The program list, names, ranges and file contents of Extract Programs, and
// the scans of Append Program Files.
#include "textops/ExtractPrograms.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace extract;

namespace {

const std::string kMain = " (Main Program)";

// The views in lines point into text, so text must be declared, and so initialised, first. A copy
// or move of a Doc could leave the views on the old string, so build one in place.
struct Doc {
  std::string text;
  std::vector<std::string_view> lines;
  explicit Doc(std::string t) : text(std::move(t)), lines(DocumentLines(text)) {}
};

// The opening list supplies the main program's entry, which the naming step then takes as given.
// ext is a copy because NameProgramList writes the tidied extension back into its argument.
NamedList Named(const Doc& d, const ExtractOptions& o, std::string ext = ".mac",
                const NcWordContext& words = NcWordContext()) {
  const OpeningList open = ListPrograms(d.lines, words, kMain);
  return NameProgramList(d.lines, words, open.entries.at(0), o, ext);
}

}  // namespace

TEST(ExtractPrograms, DocumentLinesCountAsTheEditorDoes) {
  EXPECT_EQ(DocumentLines("a\r\nb\nc\rd").size(), 4u);
  EXPECT_EQ(DocumentLines("a\r\n").size(), 2u) << "a final line end is followed by an empty line";
  EXPECT_EQ(DocumentLines("").size(), 1u);
}

// The main program takes its name from a start word near the top; in the second case O1000 is on
// the fifth line, so the main entry has no number and O1000 is listed separately. O100 and :100
// are the same number and so duplicates. A start word behind a slash or inside a comment is not
// listed.
TEST(ExtractPrograms, OpeningListsEveryStartWordAndFindsDuplicates) {
  struct Case {
    const char* text;
    std::vector<std::string> entries;
    bool duplicate;
  } cases[] = {
      {"%\r\nO1000\r\nG0 X0\r\nO2000\r\nM30", {"O1000 (Main Program)", "O2000"}, false},
      {"(A)\r\n(B)\r\n(C)\r\n%\r\nO1000\r\nM30", {" (Main Program)", "O1000"}, false},
      {"O100\r\nG0\r\nG1\r\n:100\r\nM30", {"O100 (Main Program)", ":100"}, true},
      {"O1\r\nG0\r\nG1\r\n/O2000\r\nM30", {"O1 (Main Program)"}, false},
      {"O1\r\nG0\r\nG1\r\nG1 (O2000)\r\nM30", {"O1 (Main Program)"}, false},
      // A line starts one program: the second start word is none.
      {"O1\r\nG0\r\nG1\r\nO2O0\r\nM30\r\nO3 O2\r\nM30", {"O1 (Main Program)", "O2", "O3"}, false},
  };
  for (const auto& c : cases) {
    Doc d(c.text);
    const OpeningList l = ListPrograms(d.lines, NcWordContext(), kMain);
    EXPECT_EQ(l.entries, c.entries) << c.text;
    EXPECT_EQ(l.duplicate, c.duplicate) << c.text;
  }
}

TEST(ExtractPrograms, ApplyOptionsNamesProgramsFromTheFourthLineOn) {
  Doc d("%\r\nO1000\r\nO2000\r\nO3000\r\nM30");
  ExtractOptions o;
  const NamedList l = Named(d, o);
  EXPECT_EQ(l.entries, (std::vector<std::string>{"O1000 (Main Program)", "O3000.mac"}))
      << "O2000 on the third line stays in the main program";
  // Start lines count from 0: the main program begins at 0, with the "%", and O3000 on the fourth
  // line at 3.
  EXPECT_EQ(l.startLines, (std::vector<int>{0, 3}));
}

TEST(ExtractPrograms, OneProgramPerLineSoNoRangeIsEmpty) {
  Doc d("%\r\nO1\r\nG0\r\nO2O0\r\nM99\r\nO3 (PART A) O4 (PART B)\r\nM99");
  for (bool comment : {false, true}) {
    ExtractOptions o;
    o.useComment = comment;
    const NamedList l = Named(d, o);
    EXPECT_EQ(l.entries, comment ? (std::vector<std::string>{"O1 (Main Program)", "O2.mac", "PART A"})
                                 : (std::vector<std::string>{"O1 (Main Program)", "O2.mac", "O3.mac"}));
    ASSERT_EQ(l.startLines, (std::vector<int>{0, 3, 5}));
    for (size_t k = 0; k < l.startLines.size(); ++k) {
      int first = 0, last = 0;
      ProgramRange(l.startLines, k, static_cast<int>(d.lines.size()), first, last);
      EXPECT_LE(first, last) << k;
      EXPECT_FALSE(ProgramFileBytes(d.lines, first, last, false, false).empty()) << k;
    }
  }
}

// A usable comment wins over the naming number and gets no extension. Naming 7 gives the same name
// as 0.
TEST(ExtractPrograms, NamesFollowTheNamingOptions) {
  const std::string text = "%\r\nO1\r\nG0\r\nO1234 (PART A)\r\nM30";
  struct Case {
    int naming;
    bool comment;
    std::string expected;
  } cases[] = {{0, false, "O1234.mac"}, {1, false, "1234.mac"}, {2, false, "SUB1234.mac"},
               {0, true, "PART A"},     {2, true, "PART A"},    {7, false, "O1234.mac"}};
  for (const auto& c : cases) {
    ExtractOptions o;
    o.naming = c.naming;
    o.useComment = c.comment;
    Doc d(text);
    EXPECT_EQ(Named(d, o).entries.at(1), c.expected) << c.naming << " " << c.comment;
  }
  // ":" as a comment starter or as a word.
  ExtractOptions o;
  NcWordContext noColon;
  noColon.comments = "(%;";
  Doc colon("%\r\nO1\r\nG0\r\n:1234 G0 X0\r\nM30");
  EXPECT_EQ(Named(colon, o, ".mac", noColon).entries.at(1), "O1234.mac");
  // As a comment starter, ":" makes the rest of the line its text, and all of that goes into the
  // name.
  EXPECT_EQ(Named(colon, o).entries.at(1), "O1234 G0 X0.mac");
  o.naming = 1;
  EXPECT_EQ(Named(colon, o).entries.at(1), "1234 G0 X0.mac");
}

TEST(ExtractPrograms, CommentNamesAreCleanedUniqueAndMayComeFromTheNextLine) {
  ExtractOptions o;
  o.useComment = true;
  // The second ROUGH gets a numbered suffix. O4 has no comment of its own and takes the one on the
  // next line, but not the one after it. The single letter in (A) is too short for a name, so O5
  // falls back to number and extension.
  Doc rough("%\r\nO1\r\nG0\r\nO2 (ROUGH)\r\nM99\r\nO3 (ROUGH)\r\nM99\r\nO4\r\n(PART A)\r\n(SECOND)\r\nO5 (A)\r\nM99");
  EXPECT_EQ(Named(rough, o).entries,
            (std::vector<std::string>{"O1 (Main Program)", "ROUGH", "ROUGH_[1]", "PART A", "O5.mac"}));
  Doc escape("%\r\nO1\r\nG0\r\nO2 (..)\r\nO3 (A/B)\r\nO4 (..\\..\\etc)\r\nM30");
  const NamedList l = Named(escape, o);
  EXPECT_EQ(l.entries.at(1), "..");
  EXPECT_FALSE(SafePathInFolder("/tmp/out", l.entries[1])) << "refused, never the parent folder";
  EXPECT_EQ(l.entries.at(2), "A B");
  EXPECT_EQ(l.entries.at(3), ".. .. etc");
  for (size_t k = 2; k < l.entries.size(); ++k) {
    auto p = SafePathInFolder("/tmp/out", l.entries[k]);
    ASSERT_TRUE(p) << "[" << l.entries[k] << "]";
    EXPECT_EQ(*p, "/tmp/out/" + l.entries[k]);
  }
}

TEST(ExtractPrograms, NameHelpers) {
  EXPECT_EQ(ApplyNameMask("SUB#", "O1234"), "SUB1234");
  // The first # alone takes the digits; a mask without # goes behind them.
  EXPECT_EQ(ApplyNameMask("A#B#", "O12"), "A12B#");
  EXPECT_EQ(ApplyNameMask("SUB", "O1234"), "1234SUB");
  EXPECT_EQ(MakeUniqueName("O2000.mac", {"O2000.mac", "O2000.mac_[1]"}), "O2000.mac_[2]");
  EXPECT_EQ(UsableComment("(PART A)"), std::optional<std::string>("PART A"));
  EXPECT_FALSE(UsableComment("(A)"));
  EXPECT_FALSE(UsableComment("(   )"));
  EXPECT_EQ(CleanFileName("a\\b/c:d*e?f\"g<h>i|j\x01k\x7f"), "a b c d e f g h i j k ");
  for (const char* bad : {"", ".", ".."}) EXPECT_FALSE(SafePathInFolder("/tmp", bad)) << bad;
  EXPECT_EQ(SafePathInFolder("/tmp/", "O1 (Main Program)"), std::optional<std::string>("/tmp/O1 (Main Program)"));
  // 256 bytes is one more than the 255 that common Linux file systems allow for a name.
  EXPECT_FALSE(SafePathInFolder("/tmp", std::string(256, 'a')));
}

TEST(ExtractPrograms, ExtensionFieldIsTrimmedAndGetsItsPoint) {
  Doc d("%\r\nO1\r\nG0\r\nO2\r\nM30");
  ExtractOptions o;
  std::string ext = " nc ";
  const OpeningList open = ListPrograms(d.lines, NcWordContext(), kMain);
  // ext is passed as a variable since the call changes it: " nc " comes back trimmed and with its
  // point. An empty one adds no point to the name.
  EXPECT_EQ(NameProgramList(d.lines, NcWordContext(), open.entries[0], o, ext).entries.at(1), "O2.nc");
  EXPECT_EQ(ext, ".nc");
  ext = "";
  EXPECT_EQ(NameProgramList(d.lines, NcWordContext(), open.entries[0], o, ext).entries.at(1), "O2");
}

TEST(ExtractPrograms, RangesBracketsAndFileBytes) {
  Doc d("%\r\nO1000\r\nG0 X0\r\nO2000 (50% FEED)\r\nM30\r\n:3000\r\nG1");
  const std::vector<int> starts{0, 3, 5};
  int first = 0, last = 0;
  ProgramRange(starts, 1, static_cast<int>(d.lines.size()), first, last);
  EXPECT_EQ(first, 3);
  EXPECT_EQ(last, 4);
  ProgramRange(starts, 2, static_cast<int>(d.lines.size()), first, last);
  EXPECT_EQ(last, 6);
  // This call adds a closing "%" but none ahead of O2000; the next one, with both flags set, adds
  // both and writes :3000 as O3000. The last line ends in CR LF like the others.
  EXPECT_EQ(ProgramFileBytes(d.lines, 3, 4, false, true), "O2000 (50% FEED)\r\nM30\r\n%\r\n");
  EXPECT_EQ(ProgramFileBytes(d.lines, 5, 6, true, true), "%\r\nO3000\r\nG1\r\n%\r\n");
  EXPECT_EQ(ProgramFileBytes(d.lines, 5, 5, false, false), ":3000\r\n");
  // A "%" with empty lines after it, or before it, brackets the program.
  Doc spaced("\r\n%\r\nO1000\r\nM30\r\n%\r\n\r\nO2000");
  EXPECT_EQ(ProgramFileBytes(spaced.lines, 0, 5, false, true), "\r\n%\r\nO1000\r\nM30\r\n%\r\n\r\n");

  std::vector<std::string> window{"O2000", "M30", "%", ""};
  BracketWithPercents(window);
  EXPECT_EQ(window, (std::vector<std::string>{"%", "O2000", "M30", "", "%", ""}));
}

TEST(ExtractPrograms, ProgramNumbersAndMissingSubprograms) {
  EXPECT_EQ(ProgramNumberText(10), "10");
  EXPECT_EQ(ProgramNumberText(9.5), "10");
  // Halves round away from zero: -2.5 gives -3, where rounding to even would give -2.
  EXPECT_EQ(ProgramNumberText(-2.5), "-3");
  EXPECT_EQ(ProgramNumberText(0), "0");
  Doc d("O1000\r\nM98 P2000\r\nG65 P9010 A1.0\r\nM98 P#1\r\nM98 P0010\r\nM98 P2000\r\n/M98 P7000\r\n"
        "(M98 P8000)\r\nM198 P6000\r\nM30\r\nO10\r\nM99");
  // P2000 is called twice but listed once. P0010 matches O10 by value, P#1 has no fixed number,
  // and the skipped block, the commented call and M198 are not counted.
  EXPECT_EQ(MissingSubprograms(d.lines, NcWordContext()), (std::vector<std::string>{"2000", "9010"}));
}

TEST(ExtractPrograms, RepeatedNumbersAndTheFileNameCommentLine) {
  Doc d("O1\r\nO2\r\nO0001\r\nO1\r\n(O2)");
  // One entry for each repeat after the first: O0001 and the last O1 both equal 1. The O2 in the
  // comment does not count.
  EXPECT_EQ(RepeatedProgramNumbers(d.lines, NcWordContext()), (std::vector<std::string>{"1", "1"}));
  Doc appended("G0\r\n\r\n%\r\nO2000\r\nG0 X0");
  EXPECT_EQ(FileNameCommentLine(appended.lines, 2, NcWordContext()), 3);
  Doc noO("G0\r\n\r\nG1 X1\r\nG0 X0");
  EXPECT_EQ(FileNameCommentLine(noO.lines, 2, NcWordContext()), 2);
}

TEST(ExtractPrograms, EmbeddedPercents) {
  const NcWordContext words;
  // An empty string means the line is now empty, while no value means nothing was taken out;
  // callers must keep the two apart.
  EXPECT_EQ(WithoutEmbeddedPercents("%", words), std::optional<std::string>(""));
  EXPECT_EQ(WithoutEmbeddedPercents("G1 X1 %", words), std::optional<std::string>("G1 X1"));
  EXPECT_FALSE(WithoutEmbeddedPercents("(50% FEED)", words));
  EXPECT_FALSE(WithoutEmbeddedPercents("G1 X1", words));
  NcWordContext noPercent;
  noPercent.comments = "(;";
  EXPECT_FALSE(WithoutEmbeddedPercents("%", noPercent)) << "the finder takes % only as a comment starter";
}
