// The read with lines tokenized ahead on helper threads gives the same records,
// messages and results as the read on one thread.
#include <gtest/gtest.h>

#include <dirent.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ReadHelper.h"
#include "interp/TextLineSource.h"
#include "interp/TokenizeAhead.h"
#include "interp/WordTable.h"
#include "support/Wait.h"

using namespace interp;
using namespace interp::test;

namespace {

// Several thousand lines, so that loops, calls, macro calls and modal state
// cross the helpers' chunks of lines: numbered moves switching G90/G91 and
// the motion mode, comments and "/" blocks, WHILE loops and GOTO jumps back
// over a few hundred lines, subprogram calls with repeats, G65 macro calls and
// a G66 modal macro over a run of moves.
std::string MixedProgram() {
  std::ostringstream s;
  s << "%\r\nO1000\r\nG90 G17 G21\r\n#100=0\r\n";
  int n = 10;
  for (int part = 0; part < 6; ++part) {
    for (int i = 0; i < 300; ++i, n += 10) {
      s << "N" << n;
      if (i % 50 == 7) s << " G91";
      if (i % 50 == 31) s << " G90";
      if (i % 40 == 3) s << " G0";
      if (i % 40 == 5) s << " G1 F" << 300 + i;
      s << " X" << (i % 17) * 0.5 << " Y" << (i % 13) * 0.25 << "\r\n";
      if (i % 60 == 11) s << "(MOVE X5. Y6.)\r\n";
      if (i % 70 == 23) s << "/G1 X9. Y9.\r\n";
    }
    s << "#1=0\r\nWHILE[#1LT3]DO1\r\n";
    for (int k = 0; k < 200; ++k)
      s << (k % 2 ? "G2 X" : "G1 X[#1*2+") << k % 9 << (k % 2 ? ". Y1. R5.\r\n" : "] Y[#1]\r\n");
    s << "#1=#1+1\r\nEND1\r\n";
    s << "#100=0\r\nN" << 90000 + part << " #100=#100+1\r\n";
    for (int k = 0; k < 150; ++k) s << "G1 X" << k % 11 << ". Z-" << k % 3 << ".\r\n";
    s << "IF[#100LT2]GOTO" << 90000 + part << "\r\n";
    s << "M98 P2000 L2\r\nG65 P9010 A" << part << ". B2.\r\nG66 P9011 Z-1.\r\n";
    for (int k = 0; k < 150; ++k) s << "X" << k % 7 << ". Y" << k % 5 << ".\r\n";
    s << "G67\r\n";
  }
  s << "M30\r\nO2000\r\n";
  for (int k = 0; k < 150; ++k) s << "G1 X" << k % 4 << ". Y" << k % 6 << ".\r\n";
  s << "M99\r\nO9010\r\nG1 X#1 Y#2\r\nM99\r\nO9011\r\nG1 Z#26\r\nG0 Z5.\r\nM99\r\n";
  return s.str();
}

ReadResult ReadWith(const std::string& text, int threads, ReadOptions o = {}) {
  o.settings.tokenizerThreads = threads;
  return Read(text, o);
}

void ExpectSameRead(const std::string& text, const std::string& what, ReadOptions o = {}) {
  const ReadResult one = ReadWith(text, 0, o);
  for (int threads : {1, 2, 8}) {
    SCOPED_TRACE(what + ", " + std::to_string(threads) + " threads");
    const ReadResult r = ReadWith(text, threads, o);
    EXPECT_EQ(r.rc, one.rc);
    EXPECT_EQ(r.outFlags, one.outFlags);
    EXPECT_EQ(r.msgs, one.msgs);
    ASSERT_EQ(r.recs.size(), one.recs.size());
    EXPECT_EQ(std::memcmp(r.recs.data(), one.recs.data(), r.recs.size() * sizeof(neutralformatRec)), 0);
  }
}

int ThreadsOfProcess() {
  int n = 0;
  if (DIR* d = opendir("/proc/self/task")) {
    while (dirent* e = readdir(d)) n += e->d_name[0] != '.';
    closedir(d);
  }
  return n;
}

TEST(TokenizeAhead, GivesTheRecordsOfTheOneThreadRead) {
  const std::string mixed = MixedProgram();
  const ReadResult one = ReadWith(mixed, 0);
  ASSERT_EQ(one.rc, 0);
  ASSERT_GT(one.recs.size(), 5000u);
  ExpectSameRead(mixed, "mixed program");
  ReadOptions skip;
  skip.flags = rf::SkipSlash;
  ExpectSameRead(mixed, "mixed program, / blocks skipped", skip);

  // Every program of the golden dumps.
  const std::string dir = std::string(TESSIK_TEST_DATA) + "/interp/";
  for (const char* name : {"milling.nc", "macros.nc", "lathe_cycles.nc", "lathe_words.nc"}) {
    std::ifstream f(dir + name, std::ios::binary);
    ASSERT_TRUE(f) << name;
    std::ostringstream bytes;
    bytes << f.rdbuf();
    ExpectSameRead(bytes.str(), name);
  }
}

TEST(TokenizeAhead, AStoppedReadLeavesNoThreadBehind) {
  const int before = ThreadsOfProcess();
  ReadOptions o;
  o.settings.maxRecords = 700;  // the cap ends the read in the first loop
  const ReadResult r = ReadWith(MixedProgram(), 8, o);
  EXPECT_EQ(r.rc, -1);
  EXPECT_EQ(r.recs.size(), 700u);
  EXPECT_EQ(ThreadsOfProcess(), before);
  ExpectSameRead(MixedProgram(), "capped read", o);
}

// Lines of every shape the hand-off packs: many words and few after each
// other (slots left over from the line before), a block over the table's 79
// words (cut), comments, messages and expressions with blanks kept in their
// text, keywords, functions, CR=, a leading number, "/" and empty lines.
std::vector<std::string> ShapedLines() {
  std::string many;
  for (int k = 0; k < 90; ++k) many += "X" + std::to_string(k) + ".5 ";
  return {"N10 G1 X1.25 Y-2. Z0.5 F300",
          "",
          many,
          "X1",
          "(A COMMENT WITH  BLANKS)",
          "/N20 G0 X5 Y6 (MOVE) M8",
          "#101=[#102 + SIN[30] * 2.5] (SET)",
          "IF[#1 LT 3]GOTO 50",
          "WHILE[#1LT3]DO1",
          "G2 X10. Y5. CR=5.",
          "10 X5",
          "MSG(TOOL CHANGE)",
          "G1 X 1. Y 2. Z 3.",
          "END1",
          "M30"};
}

void ExpectSameTable(const parseBlockEx& got, const parseBlockEx& want) {
  EXPECT_EQ(got.count, want.count);
  EXPECT_EQ(got.blockLength, want.blockLength);
  EXPECT_EQ(got.hasN, want.hasN);
  EXPECT_EQ(got.hasSlash, want.hasSlash);
  EXPECT_EQ(got.cut, want.cut);
  EXPECT_EQ(got.writtenSlots, want.writtenSlots);
  EXPECT_EQ(got.pos, want.pos);
  EXPECT_EQ(got.len, want.len);
  EXPECT_EQ(got.text, want.text);
  EXPECT_EQ(got.letter, want.letter);
  EXPECT_EQ(std::memcmp(got.value.data(), want.value.data(), sizeof got.value), 0);
  EXPECT_EQ(got.flags, want.flags);
}

TEST(TokenizeAhead, ALineTakenFromTheHelpersIsTheTokenizersWholeTable) {
  const std::vector<std::string> shapes = ShapedLines();
  std::string text;
  const int lines = 40 * TokenizeAhead::kChunk;
  for (int i = 0; i < lines; ++i) text += shapes[static_cast<size_t>(i * 7 % 13 + i % 3) % shapes.size()] + "\r\n";
  TextLineSource source(text);
  const NcWordContext words;
  // Passes until the helpers had lines ready for the reader (they start
  // after its chunk, so a pass may find none on a loaded machine).
  int taken = 0;
  EXPECT_TRUE(testwait::Until([&] {
    TokenizeAhead ahead(2, source.LineCount(), [&source](int i) { return source.Line(i); }, words);
    parseBlockEx got;  // one table for all lines, as the reader keeps it
    for (int i = 0; i < source.LineCount(); ++i) {
      if (!ahead.Take(i, got)) {
        TokenizeLine(got, source.Line(i), words);
        continue;
      }
      ++taken;
      parseBlockEx want;
      TokenizeLine(want, source.Line(i), words);
      SCOPED_TRACE("line " + std::to_string(i) + ": " + std::string(source.Line(i)));
      ExpectSameTable(got, want);
      if (::testing::Test::HasFailure()) return true;
    }
    return taken > 0;
  }));
  EXPECT_GT(taken, 0);
}

}  // namespace
