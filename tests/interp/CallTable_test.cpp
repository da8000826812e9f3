/*
 * Scans short NC programs into a CallTable and checks the entry found for a line: the kind of
 * call, its repeat count and the line it leads to. Lines and targets count from 0, and a negative
 * target tells why there is no line to go to. Build has to come before any lookup. The later tests
 * turn to looking up sequence numbers, stopping a scan early and scanning on several threads,
 * which must give the same table as the plain scan.
 */
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "interp/CallTable.h"

using namespace interp;

namespace {

// Keeps what Build returned next to the table, so that a test can tell a refused scan from a table
// without entries.
struct Built {
  CallTable table;
  bool ok = false;
};

Built Build(std::vector<std::string_view> lines, int flags = 0) {
  Built b;
  b.ok = b.table.Build(lines, flags, NcWordContext{}, nullptr, 30);
  return b;
}

// The pointer leads into the table's own entries, so the table has to outlive it. A line without
// an entry gives nullptr; a test that reads a field through it crashes instead of failing.
const CallReturnBlock* EntryAt(const CallTable& t, int line) {
  const int i = t.EntryOfLine(line);
  return i < 0 ? nullptr : &t.Entries()[i];
}

}  // namespace

// The order of the words does not matter (P100 M98), and a call with L0 runs zero times, so it
// gets no entry at all.
TEST(CallTable, CallTargetsAndCounts) {
  auto b = Build({"M98 P100", "M98 P100 L0", "M98 P100 L3", "P100 M98", "M98", "M30", "O100",
                  "M99", ":100", "M99"});
  ASSERT_TRUE(b.ok);
  EXPECT_EQ(EntryAt(b.table, 0)->target, 8);  // the later of O100 and :100
  EXPECT_EQ(EntryAt(b.table, 1), nullptr);
  EXPECT_EQ(EntryAt(b.table, 2)->count, 3);
  EXPECT_EQ(EntryAt(b.table, 3)->target, 8);
  EXPECT_EQ(EntryAt(b.table, 4)->target, 8);  // no P: the number set before
  EXPECT_EQ(EntryAt(b.table, 4)->kind, callkind::Subprogram);
}

// G66 makes a call of each block with words up to G67, with the target taken from the G66 line.
// The line that is only a comment makes none, and neither does X30. after G67.
TEST(CallTable, ModalMacroCallBlocks) {
  auto b = Build({"G66 P9010 A1.", "X10.", "(X20.)", "Y20.", "G67", "X30.", "M30", "O9010", "M99"});
  EXPECT_EQ(EntryAt(b.table, 0)->kind, callkind::Macro);
  EXPECT_EQ(EntryAt(b.table, 1)->kind, callkind::Macro);
  EXPECT_EQ(EntryAt(b.table, 1)->target, 7);
  EXPECT_EQ(EntryAt(b.table, 2), nullptr);
  EXPECT_EQ(EntryAt(b.table, 3)->kind, callkind::Macro);
  EXPECT_EQ(EntryAt(b.table, 5), nullptr);
}

// A target known only at run time (#5) gives -2 and keeps its text for later. An IF without
// brackets gives -99, and a number that no line carries gives -1.
TEST(CallTable, GotoForms) {
  auto b = Build({"N10 G1", "GOTO 10", "N10 G0", "GOTO #5", "IF [#1GT5] GOTO 10",
                  "IF #1GT5 GOTO 10", "GOTO 99"});
  EXPECT_EQ(EntryAt(b.table, 1)->target, 2);  // the later N10
  EXPECT_EQ(EntryAt(b.table, 3)->target, -2);
  EXPECT_EQ(EntryAt(b.table, 3)->gotoText, "#5");
  EXPECT_EQ(EntryAt(b.table, 4)->condition, "[#1GT5]");
  EXPECT_EQ(EntryAt(b.table, 5)->target, -99);
  EXPECT_EQ(EntryAt(b.table, 6)->target, -1);
}

// WHILE and END point at each other's line: 1 leads to 4 and 4 back to 1.
TEST(CallTable, LoopsAndJumpsIntoThem) {
  auto b = Build({"GOTO 20", "WHILE [#1LT3] DO1", "N20 #1=#1+1", "GOTO 20", "END1", "END2",
                  "WHILE [1EQ1] DO3"});
  EXPECT_EQ(EntryAt(b.table, 1)->target, 4);
  // whileIndex is a position in Entries(), not a line number, hence the lookup.
  EXPECT_EQ(EntryAt(b.table, 4)->whileIndex, b.table.EntryOfLine(1));
  EXPECT_EQ(EntryAt(b.table, 4)->target, 1);
  EXPECT_EQ(EntryAt(b.table, 0)->target, -3);  // from outside into the body
  EXPECT_EQ(EntryAt(b.table, 3)->target, 2);   // inside the body stays
  EXPECT_EQ(EntryAt(b.table, 5)->target, -1);  // END without WHILE
  EXPECT_EQ(EntryAt(b.table, 6)->target, -1);  // WHILE without END
}

TEST(CallTable, SkippedSlashLinesAreNoTargets) {
  auto b = Build({"GOTO 10", "/N10 G1", "G0"}, CallTable::kSkipSlash);
  EXPECT_EQ(EntryAt(b.table, 0)->target, -1);
  auto c = Build({"GOTO 10", "/N10 G1", "G0"});
  EXPECT_EQ(EntryAt(c.table, 0)->target, 1);
}

TEST(CallTable, ProgramBounds) {
  auto none = Build({"G1", "G2", "G3"});
  int first = -1, last = -1;
  none.table.FindProgramBounds(1, first, last);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(last, 2);
  auto b = Build({"O1", "G1", "O2", "G1", "G2"});
  b.table.FindProgramBounds(3, first, last);
  EXPECT_EQ(first, 2);
  EXPECT_EQ(last, 4);
  // Asked from the O2 line itself, the range is that line alone, unlike the range asked from
  // inside the program.
  b.table.FindProgramBounds(2, first, last);
  EXPECT_EQ(first, 2);
  EXPECT_EQ(last, 2);
}

TEST(CallTable, SequenceNumberCalls) {
  auto b = Build({"O1", "M98 P50", "M97 P50", "M98 H50", "N50 G1", "M99", "O2", "N50 G0"},
                 CallTable::kMacroPIsN | CallTable::kMacroHIsN);
  EXPECT_EQ(EntryAt(b.table, 1)->target, 4);  // within the program around the call
  EXPECT_EQ(EntryAt(b.table, 2)->target, 4);
  EXPECT_EQ(EntryAt(b.table, 3)->target, 4);
}

// The callback agrees twice and refuses the third time. Build must then return false at once: a
// fourth question would make the count 4.
TEST(CallTable, LongScanAsksAndStops) {
  std::vector<std::string_view> lines(1000, "G1 X1.");
  CallTable t;
  int asked = 0;
  EXPECT_FALSE(t.Build(lines, 0, NcWordContext{}, [&] { return ++asked > 2 ? false : true; }, -1));
  EXPECT_EQ(asked, 3);
}

TEST(CallTable, LinesCloseToPlainAddressWordsStillCount) {
  // Lines of address words pass the tokenizer by; each of these only looks
  // like one and must make its entry or index its number.
  auto b = Build({"N1 G65 P100", "N3 M98 P100", "N4 M198P100", "N5G1X1M97P7", "N0006 G1 X1.5 Y-2. F500.",
                  "N7 G1 X1 GOTO 6", "N8 G1 X1 (M98 P100)", "N7.5 G1", "G1 N9 X1 Y2", "N2 G66P100", "G67",
                  "M30", "O100", "N7 M99"});
  ASSERT_TRUE(b.ok);
  EXPECT_EQ(EntryAt(b.table, 0)->kind, callkind::Macro);
  EXPECT_EQ(EntryAt(b.table, 9)->kind, callkind::Macro);
  for (int line : {0, 1, 2, 9}) EXPECT_EQ(EntryAt(b.table, line)->target, 12) << line;
  EXPECT_EQ(EntryAt(b.table, 3)->kind, callkind::Subprogram);
  EXPECT_EQ(EntryAt(b.table, 3)->target, 5);  // M97: the N7 of its own program
  EXPECT_EQ(EntryAt(b.table, 4), nullptr);
  EXPECT_EQ(EntryAt(b.table, 5)->target, 4);  // N0006 is N6
  EXPECT_EQ(EntryAt(b.table, 6), nullptr);    // the call is a comment
  // The range 0 to 11 leaves out O100 and its own N7. A fraction is part of the number, so N7.5 is
  // not N7.
  EXPECT_EQ(b.table.FindNLine(7.5, 0, 11), 7);
  EXPECT_EQ(b.table.FindNLine(9, 0, 11), 8);
  EXPECT_EQ(b.table.FindNLine(6, 0, 11), 4);
}

TEST(CallTable, ScanOnSeveralThreadsGivesTheSameTable) {
  // Thousands of lines, so that the modal macro call, the calls by sequence
  // number and the numbered lines cross the scan's chunks of lines.
  std::vector<std::string> text = {"O1"};
  // Line i of the loop lands at index i + 1, behind O1. N numbers start again after 2499, which
  // makes duplicates, and a later if replaces the text an earlier one chose.
  for (int i = 0; i < 6000; ++i) {
    std::string l = "N" + std::to_string(i % 2500) + " G1 X" + std::to_string(i % 7) + ".";
    if (i % 997 == 5) l = "G66 P100 Z-1.";
    if (i % 997 == 300) l = "G67";
    if (i % 613 == 1) l = "M97 P" + std::to_string(i % 400);
    if (i % 701 == 2) l = std::to_string(i) + " G1 X2.";  // a leading number
    if (i % 1500 == 9) l = "GOTO " + std::to_string(i % 300);
    text.push_back(l);
  }
  for (const char* l : {"M30", "O100", "N7 G1 Z#26", "M99"}) text.push_back(l);
  // The views point into text, so they are taken only after its last push_back; growing the vector
  // could move the strings.
  const std::vector<std::string_view> lines(text.begin(), text.end());
  auto lineAt = [&lines](int i) { return lines[static_cast<size_t>(i)]; };
  const int count = static_cast<int>(lines.size());

  CallTable one;
  ASSERT_TRUE(one.Build(lines, 0, NcWordContext{}, nullptr, 30));
  // Guards the comparison below, which would pass without checking much if both tables were nearly
  // empty.
  ASSERT_GT(one.Entries().size(), 30u);
  for (const bool onlyForEntries : {false, true}) {
    CallTable::ScanOptions options;
    options.threads = 4;
    options.numbersOnlyForEntries = onlyForEntries;
    CallTable many;
    ASSERT_TRUE(many.Build(count, lineAt, 0, NcWordContext{}, nullptr, 30, options));
    ASSERT_EQ(many.Entries().size(), one.Entries().size());
    for (size_t k = 0; k < one.Entries().size(); ++k) {
      const CallReturnBlock& a = one.Entries()[k];
      const CallReturnBlock& b = many.Entries()[k];
      EXPECT_EQ(std::tie(a.line, a.target, a.count, a.kind, a.whileIndex, a.gotoText, a.condition),
                std::tie(b.line, b.target, b.count, b.kind, b.whileIndex, b.gotoText, b.condition))
          << "entry " << k;
    }
    // The range runs past the numbers in use, so misses are compared too. 3507 occurs only as a
    // leading number, which is what FindNOrLeadingLine is for.
    for (int n = 0; n < 6100; n += 7) {
      EXPECT_EQ(many.FindNLine(n, 0, count - 1), one.FindNLine(n, 0, count - 1)) << n;
      EXPECT_EQ(many.FindNOrLeadingLine(n, 0, count - 1), one.FindNOrLeadingLine(n, 0, count - 1)) << n;
    }
  }

  // Without entries a read's table keeps no sequence numbers.
  const std::vector<std::string_view> plain = {"N1 G1 X1.", "N2 G1 X2.", "M30"};
  CallTable none;
  CallTable::ScanOptions forRead;
  forRead.numbersOnlyForEntries = true;
  ASSERT_TRUE(none.Build(3, [&plain](int i) { return plain[static_cast<size_t>(i)]; }, 0, NcWordContext{}, nullptr,
                         30, forRead));
  // M30 makes no entry, so N2 cannot be found below although the line is there.
  EXPECT_TRUE(none.Empty());
  EXPECT_EQ(none.FindNLine(2, 0, 2), -1);
}
