// The resequence engine: numbering, reference repair, and the check that the
// program still reads the same.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "interp/IsoReader.h"
#include "interp/RecordDump.h"
#include "interp/TextLineSource.h"
#include "interp/WordTable.h"
#include "textops/Reseq.h"
#include "textops/SeqnoRefs.h"

using textops::ReseqOptions;
using textops::ReseqResult;

namespace {

std::string Join(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\r\n";
  return s;
}

ReseqOptions Defaults() {
  ReseqOptions o;  // increment 10, start 10, 4 digits, whole text
  o.blankAfter = true;
  return o;
}

ReseqResult Reseq(const std::vector<std::string>& lines, ReseqOptions o, ProgramKind kind = ProgramKind::GCode) {
  NcWordContext words;
  words.kind = kind;
  if (kind == ProgramKind::GCode) o.checkReferences = true;
  return textops::ResequenceText(Join(lines), o, words);
}

struct NumberCase {
  const char* name;
  std::function<void(ReseqOptions&)> set;
  std::vector<std::string> in, out;
  ProgramKind kind = ProgramKind::GCode;
};

}  // namespace

TEST(Resequence, NumbersTheBlocks) {
  const NumberCase cases[] = {
      {"BlankAfter", [](ReseqOptions&) {}, {"N10 G1 X1", "G1 X2", "/2N10 X1", "(N10 COMMENT)"},
       {"N0010 G1 X1", "N0020 G1 X2", "/2N0030 X1", "N0040 (N10 COMMENT)"}},
      {"NoBlankAfter", [](ReseqOptions& o) { o.blankAfter = false; }, {"N10 G1 X1", "G1 X1"},
       {"N0010G1 X1", "N0020G1 X1"}},
      {"TwoSpacesKeepOne", [](ReseqOptions&) {}, {"N10  G1", "N10G1", "/X1", ""},
       {"N0010 G1", "N0020 G1", "N0030 /X1", "N0040 "}},
      {"SpaceInsideNumber", [](ReseqOptions&) {}, {"N 10 G1 X1", "n 20 G1 X2"}, {"N0010 G1 X1", "N0020 G1 X2"}},
      {"EveryThird", [](ReseqOptions& o) { o.every = 3; }, {"N1", "N2", "N3", "N4", "N5", "N6", "N7"},
       {"N0010 ", "", "", "N0020 ", "", "", "N0030 "}},
      {"WrapAround",
       [](ReseqOptions& o) {
         o.digits = 2;
         o.increment = 50;
       },
       {"A", "B", "C"}, {"N10 A", "N60 B", "N10 C"}},
      {"StartWiderThanDigits", [](ReseqOptions& o) { o.start = 50000; }, {"A", "B"}, {"N50000 A", "N50000 B"}},
      {"CurrentlyNumberedOnly", [](ReseqOptions& o) { o.currentOnly = true; }, {"G1 X1", "N5 G1"},
       {"G1 X1", "N0010 G1"}},
      {"RemoveOnlyInRange",
       [](ReseqOptions& o) {
         o.removeOnly = true;
         o.lastLine = 0;
       },
       {"N10 G1 X1", "N20 G1 X2"}, {"G1 X1", "N20 G1 X2"}},
      {"SkippedBlocksLoseTheirNumber",
       [](ReseqOptions& o) {
         o.noComments = true;
         o.noEmpty = true;
       },
       {"N10 (TOOL 1)", "N20", "G1"}, {"(TOOL 1)", "", "N0010 G1"}},
      {"ListedStartersAndToolChanges",
       [](ReseqOptions& o) {
         o.skipListed = true;
         o.letterList = "O%";
       },
       {"O1000", "%", "G1"}, {"O1000", "%", "N0010 G1"}},
      // Tape marks and program-number blocks never take a number.
      {"TapeMarksAndProgramNumbers", [](ReseqOptions&) {},
       {"%", "O1001 (PART)", "N5 :1002", "G1 X1", "% ", "%%", "N7 O1003", "M30", "%"},
       {"%", "O1001 (PART)", ":1002", "N0010 G1 X1", "% ", "N0020 %%", "O1003", "N0030 M30", "%"}},
      {"TapeMarksWithEveryOption",
       [](ReseqOptions& o) {
         o.currentOnly = true;
       },
       {"N1 %", "N2 O1", "N3 G1"}, {"%", "O1", "N0010 G1"}},
      {"ToolChangesOnly", [](ReseqOptions& o) { o.toolChangesOnly = true; }, {"G1 X1", "T2 M6", "N7 G0"},
       {"G1 X1", "N0010 T2 M6", "G0"}},
      {"SuppressedZeros", [](ReseqOptions& o) { o.suppressZeros = true; }, {"G1", "G2"}, {"N10 G1", "N20 G2"}},
      {"WithoutN", [](ReseqOptions& o) { o.withoutN = true; }, {"  10 L X+5", "/5 L"}, {"  0010 L X+5", "0020 /5 L"},
       ProgramKind::Conversational},
      // In G-code the block-skip slash stays the block's first character; the
      // number goes behind it, and is found there again.
      {"WithoutNSlashStaysFirst",
       [](ReseqOptions& o) {
         o.withoutN = true;
         o.suppressZeros = true;
       },
       {"/X1", "/10 X2", "G1", "  /X3"}, {"/10 X1", "/20 X2", "30 G1", "  /40 X3"}},
      {"WithoutNSlashNoBlankAfter",
       [](ReseqOptions& o) {
         o.withoutN = true;
         o.blankAfter = false;
       },
       {"/X1", "/0010X2", "N10 G1 X7.", "n 20X8.", "NB"}, {"/0010X1", "/0020X2", "0030 N10 G1 X7.", "0040 n 20X8.", "0050NB"}},
      // A digit right behind the slash is the skip level: it stays, and the
      // number goes behind it.
      {"WithoutNSkipLevelStays",
       [](ReseqOptions& o) {
         o.withoutN = true;
         o.suppressZeros = true;
       },
       {"/2 X5", "/3X6", "/2 40 X7", "/2"}, {"/2 10 X5", "/3 20 X6", "/2 30 X7", "/2 40 "}},
      {"WithoutNSkipLevelStaysOnRemove",
       [](ReseqOptions& o) {
         o.withoutN = true;
         o.removeOnly = true;
       },
       {"/2 X5", "/2 0120 X5", "/0120X5"}, {"/2 X5", "/2 X5", "/X5"}},
      // An N without digits is a word of its own, not an empty number.
      {"NWithoutDigitsIsNoNumber", [](ReseqOptions&) {}, {"NB", "NG1", "N%", "N-5 X1", "N X1", "N 10 X1", "N)G0"},
       {"N0010 NB", "N0020 NG1", "N0030 N%", "N0040 N-5 X1", "N0050 N X1", "N0060 X1", "N0070 N)G0"}},
      {"NWithoutDigitsStaysOnRemove", [](ReseqOptions& o) { o.removeOnly = true; }, {"NB X1", "NG1", "N10 X1", "N)G5"},
       {"NB X1", "NG1", "X1", "N)G5"}},
      // A number never makes a block skipped or takes its skip away: such a
      // line keeps its text (and the numbering goes on as if it had none).
      {"SkipStaysWhatItWas", [](ReseqOptions&) {}, {"/X1", "N5/X2", "X3/", "V/ X4", "10/X5", "G1"},
       {"N0010 /X1", "N0020 /X2", "N0030 X3/", "N0040 V/ X4", "10/X5", "N0050 G1"}},
      {"SkipStaysOnRemove", [](ReseqOptions& o) { o.removeOnly = true; }, {"N10 10/X1", "N20/X2"},
       {"N10 10/X1", "/X2"}},
      {"SkipStaysWithoutN", [](ReseqOptions& o) { o.withoutN = true; }, {"N10/X1", "N20 X2/"},
       {"N10/X1", "0010 N20 X2/"}},
      // The reader names a block by its last N word: every N word of a block
      // takes its new number; comments and N words without digits stay.
      {"EveryNWordOfABlock", [](ReseqOptions&) {}, {"N20 X40. N20", "X1 N30 (N40)", "N50 N-5 n60 NB", "G1 N 7.5"},
       {"N0010 X40. N0010", "N0020 X1 N0020 (N40)", "N0030 N-5 n0030 NB", "N0040 G1 N 0040"}},
      {"LaterNWordsStayOnRemove", [](ReseqOptions& o) { o.removeOnly = true; }, {"N20 X40. N30"}, {"X40. N30"}},
  };
  for (const NumberCase& c : cases) {
    ReseqOptions o = Defaults();
    c.set(o);
    const ReseqResult r = Reseq(c.in, o, c.kind);
    EXPECT_EQ(r.text, Join(c.out)) << c.name;
    EXPECT_TRUE(r.unkept.empty() || std::string(c.name) == "WrapAround" ||
                std::string(c.name) == "StartWiderThanDigits")
        << c.name;
  }
}

TEST(Resequence, KeepsLineEndsAndEmptyLines) {
  NcWordContext words;
  ReseqOptions o = Defaults();
  o.noEmpty = true;
  EXPECT_EQ(textops::ResequenceText("\r\n\r\nG1\r\nG2", o, words).text, "\r\n\r\nN0010 G1\r\nN0020 G2");
  EXPECT_EQ(textops::ResequenceText("G1\r\nG2\r\n\r\n", o, words).text, "N0010 G1\r\nN0020 G2\r\n\r\n");
  o.noEmpty = false;
  EXPECT_EQ(textops::ResequenceText("G1\nG2", o, words).text, "N0010 G1\nN0020 G2");
  // A line emptied between a lone CR and an LF keeps an end of its own.
  o.removeOnly = true;
  EXPECT_EQ(textops::ResequenceText("G1\rN10\nG2\rN20\r\nN30\n", o, words).text, "G1\r\r\nG2\r\r\n\n");
}

TEST(Resequence, RepairsEachReferenceWithItsOwnTarget) {
  struct Case {
    const char* name;
    std::function<void(ReseqOptions&)> set;
    std::vector<std::string> in, out;
  };
  const Case cases[] = {
      {"GotoM97",
       [](ReseqOptions&) {},
       {"GOTO 100", "IF [#1 GT 0] GOTO 100", "N100 X1", "M97 P100 GOTO 200", "N200"},
       {"N0010 GOTO 0030", "N0020 IF [#1 GT 0] GOTO 0030", "N0030 X1", "N0040 M97 P0030 GOTO 0050", "N0050 "}},
      {"SuppressedZeros", [](ReseqOptions& o) { o.suppressZeros = true; }, {"GOTO 100", "N100"},
       {"N10 GOTO 20", "N20 "}},
      {"TurningCycle",
       [](ReseqOptions&) {},
       {"G0 X50", "G1 Z2", "G71 U1 R.5", "G71 P100 Q200 U0.5 W0.1 F.2", "G0 X60", "G0 X70", "G0 X80", "G0 X90",
        "N100 G0 X20", "N200 X50", "G70 P100"},
       {"N0010 G0 X50", "N0020 G1 Z2", "N0030 G71 U1 R.5", "N0040 G71 P0090 Q0100 U0.5 W0.1 F.2", "N0050 G0 X60",
        "N0060 G0 X70", "N0070 G0 X80", "N0080 G0 X90", "N0090 G0 X20", "N0100 X50", "N0110 G70 P0090"}},
      // Written with P and Q and without Z or R, G73 is the turning cycle,
      // also in a program with a Y word (live tooling).
      {"TurningG73WithAYWord",
       [](ReseqOptions&) {},
       {"N1 G0 X50. Z2.", "N4 G73 U6. W2. R3.", "N5 G73 P6 Q8 U.4 W.1 F.25", "N6 G0 X20.", "N7 G1 Z-10.", "N8 X50.",
        "N9 G70 P6 Q8", "N10 G0 X100.", "N11 G0 Y0."},
       {"N0010 G0 X50. Z2.", "N0020 G73 U6. W2. R3.", "N0030 G73 P0040 Q0060 U.4 W.1 F.25", "N0040 G0 X20.",
        "N0050 G1 Z-10.", "N0060 X50.", "N0070 G70 P0040 Q0060", "N0080 G0 X100.", "N0090 G0 Y0."}},
      {"TargetOutsideTheRange", [](ReseqOptions& o) { o.firstLine = 1; }, {"N0100 X1", "GOTO 100"},
       {"N0100 X1", "N0010 GOTO 0100"}},
      {"LastOfDuplicatesInTheProgram",
       [](ReseqOptions&) {},
       {"O1", "N10 X1", "GOTO 10", "N10 X2", "M30", "O2", "N10 X3"},
       {"O1", "N0010 X1", "N0020 GOTO 0030", "N0030 X2", "N0040 M30", "O2", "N0050 X3"}},
      {"M99ReturnsIntoTheCaller",
       [](ReseqOptions&) {},
       {"O1", "M98 P2", "N30 X1", "M30", "O2", "N30 X2", "M99 P30"},
       {"O1", "N0010 M98 P2", "N0020 X1", "N0030 M30", "O2", "N0040 X2", "N0050 M99 P0020"}},
      {"M98BySequenceNumber",
       [](ReseqOptions& o) { o.macroOpts = textops::kMacroOptPIsN | textops::kMacroOptHIsN; },
       {"M98 P100", "M98 H100", "N100 X1"}, {"N0010 M98 P0030", "N0020 M98 H0030", "N0030 X1"}},
      {"M98ByProgramNumber", [](ReseqOptions&) {}, {"M98 P100 H100", "N100 X1"}, {"N0010 M98 P100 H100", "N0020 X1"}},
      {"M98HOnlyWithItsBit",
       [](ReseqOptions& o) { o.macroOpts = textops::kMacroOptPIsN; },
       {"M98 H100", "M98 P100", "N100 X1"}, {"N0010 M98 H100", "N0020 M98 P0030", "N0030 X1"}},
      {"ReferenceInsideAComment", [](ReseqOptions&) {}, {"(GOTO 100)", "N100"}, {"N0010 (GOTO 100)", "N0020 "}},
      // On a mill G73 is peck drilling: Q the peck depth, P the dwell.
      {"MillingPeckDrillKeepsItsWords",
       [](ReseqOptions&) {},
       {"N5 G0 X0 Y0 Z10.", "G73 X10. Y10. Z-20. R2. Q5. P500 F100.", "N500 X20.", "G80"},
       {"N0010 G0 X0 Y0 Z10.", "N0020 G73 X10. Y10. Z-20. R2. Q5. P500 F100.", "N0030 X20.", "N0040 G80"}},
      {"TargetWithTwoNWords",
       [](ReseqOptions&) {},
       {"GOTO 30", "GOTO 20", "N20 X40. N30", "X1 N40", "GOTO 40"},
       {"N0010 GOTO 0030", "N0020 GOTO 0030", "N0030 X40. N0030", "N0040 X1 N0040", "N0050 GOTO 0040"}},
      {"LatheForcedDespiteYWords",
       [](ReseqOptions& o) { o.lathe = true; },
       {"G0 X50 Y0", "G71 P100 Q200 U0.5", "N100 G0 X20", "N200 X50"},
       {"N0010 G0 X50 Y0", "N0020 G71 P0030 Q0040 U0.5", "N0030 G0 X20", "N0040 X50"}},
  };
  for (const Case& c : cases) {
    ReseqOptions o = Defaults();
    c.set(o);
    const ReseqResult r = Reseq(c.in, o);
    EXPECT_EQ(r.text, Join(c.out)) << c.name;
    EXPECT_TRUE(r.unkept.empty()) << c.name << " " << textops::UnkeptBlockList(r.unkept);
  }
}

TEST(Resequence, ReportsTheReferencesItCannotKeep) {
  struct Case {
    const char* name;
    std::function<void(ReseqOptions&)> set;
    std::vector<std::string> in;
    std::vector<int> unkept;
  };
  const Case cases[] = {
      {"RemoveOnlyOnATarget", [](ReseqOptions& o) { o.removeOnly = true; }, {"GOTO 100", "N100"}, {0}},
      {"ComputedTarget", [](ReseqOptions&) {}, {"#1=100", "GOTO #1", "N100"}, {1}},
      {"MissingTargetNowMatched", [](ReseqOptions&) {}, {"G1", "GOTO 30", "G2"}, {1}},
      {"WrapAroundDuplicates",
       [](ReseqOptions& o) {
         o.digits = 2;
         o.increment = 50;
       },
       {"N1", "GOTO 1", "N3"}, {1}},
      {"IncrementZero", [](ReseqOptions& o) { o.increment = 0; }, {"GOTO 2", "N2", "N3"}, {0}},
      {"StartWiderThanDigits", [](ReseqOptions& o) { o.start = 50000; }, {"GOTO 2", "N2", "N3"}, {0}},
      {"CallersDisagree",
       [](ReseqOptions&) {},
       {"O1", "M98 P3", "N30", "M30", "O2", "G1", "M98 P3", "N30", "M30", "O3", "M99 P30"}, {10}},
      {"TargetBecomesSkipped", [](ReseqOptions& o) { o.noComments = true; }, {"GOTO 5", "N5 (LOOP)"}, {0}},
      // A G73 that may be peck drilling names N20; the G72 takes that Q.
      {"CycleTakesACarriedQ", [](ReseqOptions&) {}, {"G73 Q20", "N10 G72 P10", "N20 X2.", "M30"}, {0, 1}},
      {"UndecidedG73NamesBlocksAfter",
       [](ReseqOptions& o) {
         o.start = 1;
         o.increment = 1;
         o.suppressZeros = true;
       },
       {"/ G73U6W2R3", "P1G73WR Q2"}, {1}},
      // G54 reads the P too: it is no reference to repair.
      {"PReadByAWorkOffset", [](ReseqOptions&) {}, {"G54G73P10Q0", "N10"}, {0}},
  };
  for (const Case& c : cases) {
    ReseqOptions o = Defaults();
    c.set(o);
    const ReseqResult r = Reseq(c.in, o);
    EXPECT_EQ(r.unkept, c.unkept) << c.name;
  }
  // A computed target with no number changed in its program reads the same.
  ReseqOptions same = Defaults();
  EXPECT_TRUE(Reseq({"N0010 #1=30", "N0020 GOTO #1", "N0030"}, same).unkept.empty());
  EXPECT_EQ(textops::UnkeptBlockList({9, 1, 1}), "Blocks 2, 10");
}

// A repair rewrites only the number it read. A block that takes its number
// from a word on another line (an M98 or a GOTO without a number of its own
// takes the one set last) is repaired only through a word that holds a jump's
// or call's number; a WHILE's DO and a program number stay as they are, and
// the block is told when it names one. So is a word written otherwise than
// as a plain number.
TEST(Resequence, ARepairWritesOnlyTheNumberWordItFound) {
  struct Case {
    const char* name;
    std::vector<std::string> in, out;
    std::vector<int> unkept;
  };
  const Case cases[] = {
      {"M98AfterAWhile",
       {"N1 G0 X0", "WHILE[#1LT2]DO1", "#1=#1+1", "END1", "M98", "M30"},
       {"N0010 G0 X0", "N0020 WHILE[#1LT2]DO1", "N0030 #1=#1+1", "N0040 END1", "N0050 M98", "N0060 M30"},
       {1, 4}},
      {"GotoAfterAWhile",
       {"N1 G0 X0", "WHILE [#1 LT 2] DO1", "END1", "GOTO", "M30"},
       {"N0010 G0 X0", "N0020 WHILE [#1 LT 2] DO1", "N0030 END1", "N0040 GOTO", "N0050 M30"},
       {1, 3}},
      {"M98AfterAMacroCall",
       {"G65 P9010 A1.", "M98", "N9010 X1", "M30"},
       {"N0010 G65 P9010 A1.", "N0020 M98", "N0030 X1", "N0040 M30"},
       {0, 1}},
      // A P written with a variable or an expression reads as 0 here: an N0
      // block is not its target, and the word stays.
      {"CycleWithAVariableP",
       {"N0 G0 X50.", "G70 P#1 Q20", "N20 X1"},
       {"N0010 G0 X50.", "N0020 G70 P#1 Q0030", "N0030 X1"},
       {1}},
      {"ReturnToAnExpression", {"N0 G0 X0", "M99 P[10]"}, {"N0010 G0 X0", "N0020 M99 P[10]"}, {1}},
      {"M98AfterACallBySequenceNumber",
       {"M98 P100", "M98", "N100 X1", "M30"},
       {"N0010 M98 P0030", "N0020 M98", "N0030 X1", "N0040 M30"},
       {}},
  };
  for (const Case& c : cases) {
    ReseqOptions o = Defaults();
    o.macroOpts = textops::kMacroOptPIsN;
    const ReseqResult r = Reseq(c.in, o);
    EXPECT_EQ(r.text, Join(c.out)) << c.name;
    EXPECT_EQ(r.unkept, c.unkept) << c.name;
  }
}

TEST(Resequence, ConversationalTextGetsNoReferenceCheck) {
  const ReseqResult r = Reseq({"GOTO 100", "N100"}, Defaults(), ProgramKind::Conversational);
  EXPECT_EQ(r.references, 0);
  EXPECT_TRUE(r.unkept.empty());
}

TEST(Resequence, StopsWhenTheSinkSaysSo) {
  struct StopAt : platform::ProgressSink {
    int reports = 0;
    bool Report(int percent) override { return ++reports < 2 || percent < 0; }
  } sink;
  std::vector<std::string> lines(50000, "G1 X1");
  NcWordContext words;
  const ReseqResult r = textops::ResequenceText(Join(lines), Defaults(), words, &sink);
  EXPECT_TRUE(r.stopped);
  EXPECT_TRUE(r.text.empty());
}

// ---- the program reads the same

namespace {

struct Reading {
  std::vector<interp::neutralformatRec> recs;
  std::vector<std::string> msgs;
  std::string dump;
};

Reading ReadProgram(const std::string& text, int flags) {
  interp::TextLineSource src(text);
  interp::MacroVariables vars;
  interp::MessageList msgs;
  interp::FixedPrompts no(false);
  interp::IsoReadInput in;
  in.source = &src;
  in.variables = &vars;
  in.flags = flags;
  in.messages = &msgs;
  in.prompts = &no;
  interp::RecordStream out;
  int outFlags = 0;
  interp::ReadISOProgram(in, out, outFlags);
  Reading r;
  r.recs.assign(out.Records().begin(), out.Records().end());
  r.msgs = msgs.lines;
  r.dump = interp::FormatDump(r.recs, r.msgs);
  return r;
}

// Records equal but for the N word (its value and its letter bit) and, where
// the program's P and Q words name blocks, for those numbers: each must then be
// the new number of the block it named (P is modal, so later records carry it
// too). The same block numbers in the same order show that every jump, call
// and return went to the same block.
// `renumbered` may come with the numbers of blocks that give no record (a
// skipped block named by a reference).
enum class PQ {
  kAsWritten,      // no P or Q word names a block
  kNameBlocks,     // every P and Q word names a block
  kMayNameBlocks,  // a P or Q word that changed names a block
};

void ExpectSameReading(const Reading& a, const Reading& b, PQ pq, const std::string& name,
                       std::map<double, double> renumbered = {}) {
  ASSERT_EQ(a.recs.size(), b.recs.size()) << name;
  EXPECT_EQ(a.msgs, b.msgs) << name;
  const double kAmbiguous = -1;
  for (size_t i = 0; i < a.recs.size(); ++i) {
    const uint32_t n = interp::lt::Bit('N');
    if (!(a.recs[i].letters & n) || !(b.recs[i].letters & n)) continue;
    auto [it, added] = renumbered.emplace(a.recs[i].seqNo, b.recs[i].seqNo);
    if (!added && it->second != b.recs[i].seqNo) it->second = kAmbiguous;
  }
  auto renumber = [&](double v) {
    auto it = renumbered.find(v);
    return it == renumbered.end() ? v : it->second;
  };
  for (size_t i = 0; i < a.recs.size(); ++i) {
    interp::neutralformatRec x = a.recs[i], y = b.recs[i];
    x.seqNo = y.seqNo = 0;
    x.letters &= ~interp::lt::Bit('N');
    y.letters &= ~interp::lt::Bit('N');
    if (pq != PQ::kAsWritten) {
      const double* w[] = {&y.P, &y.Q, &y.cycle1};
      double* v[] = {&x.P, &x.Q, &x.cycle1};
      for (int k = 0; k < 3; ++k)
        if (pq == PQ::kNameBlocks || *v[k] != *w[k]) *v[k] = renumber(*v[k]);
    }
    EXPECT_EQ(std::memcmp(&x, &y, sizeof x), 0) << name << " record " << i << "\n"
                                                << interp::FormatRecordLine(a.recs[i]) << "\n"
                                                << interp::FormatRecordLine(b.recs[i]);
  }
}

}  // namespace

TEST(Resequence, TheProgramReadsTheSame) {
  struct Program {
    const char* name;
    std::vector<std::string> lines;
    int flags;
    int macroOpts;
    bool pqNameBlocks = true;  // every P and Q word names a block
  };
  const Program corpus[] = {
      {"GotoLoops",
       {"O1000", "#1=0", "N10 G0 X0 Y0", "N20 #1=#1+1", "N30 G1 X#1", "IF [#1 LT 3] GOTO 20", "WHILE [#1 LT 6] DO1",
        "#1=#1+1", "N40 G1 Y#1", "END1", "GOTO 60", "N50 G1 X99", "N60 G0 Z5", "M97 P100", "N70 G1 Z1", "M30",
        "N100 G1 X7", "M99"},
       0, 0},
      {"M98BySequenceNumber",
       {"O2000", "N10 G0 X0", "M98 P300", "M98 H400", "M30", "N300 G1 X3", "M99", "N400 G1 Y4", "M99"}, 0x40 | 0x80,
       textops::kMacroOptPIsN | textops::kMacroOptHIsN},
      {"M98P",
       {"O2100", "N10 G0 X0", "M98 P300", "M30", "N300 G1 X3", "M99"}, 0x40, textops::kMacroOptPIsN},
      {"M99P",
       {"O0001", "N10 G0 X0 Y0", "M98 P2", "N20 G1 X1", "N30 G1 X2", "M99 P50", "N40 G1 X3", "N50 G1 X4", "M30",
        "O0002", "N10 G1 Y1", "M99 P30"},
       0, 0},
      {"TurningCycles",
       {"O3", "N10 G0 X50 Z2", "G71 U1 R0.5", "G71 P100 Q200 U0.5 W0.1 F.2", "N100 G0 X20", "G1 Z-10",
        "X30 Z-20", "N200 X50", "G70 P100 Q200", "M30"},
       0x20, 0},
      {"Duplicates", {"O4", "N10 G0 X0", "N20 G1 X1", "GOTO 10", "N10 G1 X2", "N30 G1 X3", "M30"}, 0, 0},
      // The reader names a block by its last N word.
      {"TwoNWordsInAContour",
       {"O6", "N1 G0 X50. Z2.", "G71 U2. R0.5", "G71 P10 Q20 U0.2 W0.1 F0.2", "N10 G0 X20.", "G1 Z-10.",
        "N20 X40. N20", "G70 P10 Q20", "M30"},
       0x20, 0},
      {"MillingPeckDrill",
       {"O5", "N5 G0 X0 Y0 Z10.", "G73 X10. Y10. Z-20. R2. Q5. P500 F100.", "GOTO 500", "X15.", "N500 X20.",
        "G80", "M30"},
       0, 0,
       false},
  };
  struct OptionSet {
    const char* name;
    std::function<void(ReseqOptions&)> set;
  };
  const OptionSet sets[] = {
      {"BlankAfter", [](ReseqOptions&) {}},
      {"NoBlankAfter", [](ReseqOptions& o) { o.blankAfter = false; }},
      {"SuppressedZeros", [](ReseqOptions& o) { o.suppressZeros = true; }},
      {"StartAtBlock2", [](ReseqOptions& o) { o.firstLine = 1; }},
      {"CurrentOnly", [](ReseqOptions& o) { o.currentOnly = true; }},
  };
  for (const Program& p : corpus) {
    const std::string text = Join(p.lines);
    const Reading before = ReadProgram(text, p.flags);
    ASSERT_GT(before.recs.size(), 3u) << p.name;
    for (const OptionSet& s : sets) {
      ReseqOptions o = Defaults();
      s.set(o);
      o.macroOpts = p.macroOpts;
      const std::string name = std::string(p.name) + "/" + s.name;
      const ReseqResult r = Reseq(p.lines, o);
      EXPECT_TRUE(r.unkept.empty()) << name << " " << textops::UnkeptBlockList(r.unkept);
      EXPECT_GT(r.references, 0) << name;
      EXPECT_NE(r.text, text) << name;
      const Reading after = ReadProgram(r.text, p.flags);
      ExpectSameReading(before, after, p.pqNameBlocks ? PQ::kNameBlocks : PQ::kAsWritten, name);
    }
  }
}

// Generated programs: block skips at the head and slashes anywhere, N words
// with and without digits, leading numbers, comments, forward jumps and local
// calls by sequence number. Whenever a run reports nothing as not kept, the
// program reads back the same, but for N and the repaired references, with
// and without skipping the "/" blocks.
TEST(Resequence, GeneratedProgramsReadTheSame) {
  std::mt19937 rng(59);
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  auto number = [&] { return std::to_string(pick(200) - 20) + (pick(2) ? "." : "") + (pick(3) ? "" : "5"); };
  const char* const kHeads[] = {"", "", "", "/", "/2", " /", "/ "};
  const char* const kNoDigitN[] = {"NB", "NG1", "N%", "N-5", "N X1", "N.5", "n ", "N)", "N)G0"};
  const char* const kWords[] = {"G0", "G1", "G90", "G91", "M8", "F100", "S500", "(CUT)", "(N10 X)", "T1", "V"};
  int compared = 0, unkept = 0, withReferences = 0;
  for (int program = 0; program < 600; ++program) {
    std::vector<std::string> lines{"O" + std::to_string(1000 + program)};
    const int count = 8 + pick(14);
    std::vector<int> numbered;
    for (int i = 0; i < count; ++i) {
      std::string l = kHeads[pick(7)];
      const int n = pick(10);
      if (n < 5) {
        l += (pick(4) ? "N" : "N ") + std::to_string(10 * (i + 1));
        numbered.push_back(10 * (i + 1));
        l += pick(3) ? " " : "";
      } else if (n == 5) {
        l += kNoDigitN[pick(9)];
        l += ' ';
      } else if (n == 6 && l.empty()) {
        l += std::to_string(pick(100)) + (pick(2) ? " " : "");
      }
      const int words = 1 + pick(4);
      for (int k = 0; k < words; ++k) {
        if (k) l += pick(4) ? " " : "";
        switch (pick(4)) {
          case 0: l += kWords[pick(11)]; break;
          default: l += std::string(1, "XYZ"[pick(3)]) + number(); break;
        }
      }
      // Forward references only: the reader then runs through every block.
      if (pick(8) == 0 && !numbered.empty()) l += " GOTO " + std::to_string(10 * (i + 2 + pick(3)));
      if (pick(12) == 0) l += " M97 P" + std::to_string(10 * (i + 2 + pick(3)));
      // The reader's own ways: a P behind a GOTO replaces its number, and a
      // call or jump without a number looks for the one set last.
      if (pick(20) == 0) l += " GOTO " + std::to_string(10 * (i + 2)) + " P" + std::to_string(10 * (i + 3));
      if (pick(30) == 0) l += pick(2) ? " M97" : " GOTO";
      // A second N word (the reader names the block by the last), and a
      // loop whose DO number a later M97 or GOTO without a number takes.
      if (pick(12) == 0) l += " N" + std::to_string(10 * (i + pick(3)));
      if (pick(25) == 0) {
        const std::string loop = std::to_string(1 + pick(3));
        lines.push_back("WHILE [1 LT 0] DO" + loop);
        lines.push_back("END" + loop);
      }
      // Turning cycles in every shape: P and Q, one of them (the other
      // carried from an earlier block), a G73 that may be peck drilling, a
      // work offset that reads the P too, and the two-block form.
      if (pick(10) == 0) {
        const int code = 70 + pick(4);
        if (pick(4) == 0) lines.push_back("G" + std::to_string(code) + " U1. R.5");
        l += " G" + std::to_string(code);
        if (pick(3)) l += " P" + std::to_string(10 * (i + 2 + pick(3)));
        if (pick(3)) l += " Q" + std::to_string(10 * (i + 3 + pick(3)));
        if (pick(5) == 0) l += pick(2) ? " R2." : " Z-5.";
        if (pick(8) == 0) l = "G54 " + l;
      }
      // A slash anywhere.
      if (pick(3) == 0) l.insert(static_cast<size_t>(pick(static_cast<int>(l.size()) + 1)), "/");
      lines.push_back(l);
    }
    lines.push_back("M30");
    const std::string text = Join(lines);

    ReseqOptions o = Defaults();
    o.blankAfter = pick(2);
    o.suppressZeros = pick(2);
    o.withoutN = pick(4) == 0;
    o.removeOnly = pick(6) == 0;
    o.currentOnly = pick(6) == 0;
    o.every = pick(5) == 0 ? 2 : 0;
    o.firstLine = pick(3);
    const ReseqResult r = Reseq(lines, o);
    if (!r.unkept.empty() || !r.pastLimit.empty()) {
      ++unkept;
      continue;
    }
    if (r.references > 0) ++withReferences;
    // The new number of each numbered block, also of those a read skips.
    std::map<double, double> renumbered;
    {
      NcWordContext words;
      parseBlockEx w;
      // Every N word of a block, in order (the reader names the block by the last).
      auto seqNos = [&](const std::string& l) {
        std::vector<double> v;
        interp::TokenizeLine(w, l, words);
        for (int j = 1; j <= w.count; ++j)
          if (w.letter[j] == 'N' && w.text[j].size() > 1 && std::isdigit(static_cast<unsigned char>(w.text[j][1])))
            v.push_back(w.value[j]);
        return v;
      };
      std::istringstream newText(r.text);
      std::string l;
      for (const std::string& old : lines) {
        std::getline(newText, l);
        if (!l.empty() && l.back() == '\r') l.pop_back();
        const std::vector<double> a = seqNos(old), b = seqNos(l);
        // Paired from the last: a number put in or taken out is the first.
        for (size_t k = 1; k <= a.size() && k <= b.size(); ++k) renumbered[a[a.size() - k]] = b[b.size() - k];
      }
    }
    for (int flags : {0, interp::rf::SkipSlash, interp::rf::Lathe}) {
      const std::string name = "program " + std::to_string(program) + " flags " + std::to_string(flags) + "\n" +
                               text + "--- became\n" + r.text;
      const Reading before = ReadProgram(text, flags);
      const Reading after = ReadProgram(r.text, flags);
      ExpectSameReading(before, after, PQ::kMayNameBlocks, name, renumbered);
      ++compared;
    }
    if (::testing::Test::HasFailure()) break;
  }
  EXPECT_GT(compared, 300);
  EXPECT_GT(withReferences, 50);
  std::printf("%d readings compared, %d runs with references kept, %d with some not kept\n", compared, withReferences, unkept);
}

// A changed block that is past what the reader reads of it (80 characters of
// a lathe corner block, 79 words), before or after the run, is told: a new
// number carries a block past a limit, moves the cut of a block already
// past it, or a removed one lets a word into the word table.
TEST(Resequence, TellsTheBlocksCarriedPastTheReadersLimits) {
  const std::string corner = std::string(62, ' ') + "G1 R1. X12345.678";  // 79 characters
  std::string words = "G1";
  for (int i = 0; i < 78; ++i) words += "M8";  // 79 words in 158 characters
  std::string longer = std::string(90, ' ') + "G1 X1";
  const std::string pastCorner = "N1G1 R1." + std::string(64, ' ') + "X12345.678";  // 82 characters
  std::string uWords = "N1G1";
  for (int i = 0; i < 76; ++i) uWords += "U1";
  uWords += "T1S4";  // 80 words: S4 is not read
  const std::string unchanged = "N0070 G1 R1. X1. (" + std::string(70, 'A') + ")";
  ReseqResult r = Reseq({"G0 X0", corner, words, longer, pastCorner, uWords, unchanged, "M30"}, Defaults());
  EXPECT_EQ(r.pastLimit, (std::vector<int>{1, 2, 4, 5}));
  ReseqOptions remove = Defaults();
  remove.removeOnly = true;
  r = Reseq({"G0 X0", uWords, pastCorner, longer, corner}, remove);
  EXPECT_EQ(r.pastLimit, (std::vector<int>{1, 2}));

  // What the reader makes of them: the corner's X and the S word change.
  auto read = [](const std::string& text, int flags) {
    Reading rd = ReadProgram(text, flags);
    return rd.recs.empty() ? std::string() : interp::FormatRecordLine(rd.recs.back());
  };
  EXPECT_NE(read(Join({"G0 X0 Z0", pastCorner}), interp::rf::Lathe),
            read(Reseq({"G0 X0 Z0", pastCorner}, Defaults()).text, interp::rf::Lathe));
  EXPECT_NE(read(Join({uWords}), 0), read(Reseq({uWords}, remove).text, 0));
}
