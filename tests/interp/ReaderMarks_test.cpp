// The caret and selection marks of the three readers: each goes on the
// record written for the caret's (the selection's first and last) own line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interp/AptReader.h"
#include "interp/ConversationalReader.h"
#include "interp/IsoReader.h"
#include "interp/RecordStream.h"
#include "interp/TextLineSource.h"

using namespace interp;

namespace {

enum class Kind { GCode, Conversational, Apt };

struct MarkCase {
  const char* name;
  Kind kind;
  std::vector<const char*> lines;
  int caret, selFirst, selLast;  // lines from 0; -1 none
  // The block numbers of the records that carry each mark.
  std::vector<int> caretBlocks, firstBlocks, lastBlocks;
};

class ReaderMarks : public ::testing::TestWithParam<MarkCase> {};

TEST_P(ReaderMarks, GoOnTheRecordOfTheirOwnLine) {
  const MarkCase& c = GetParam();
  std::string text;
  for (const char* l : c.lines) text += std::string(l) + "\r\n";
  TextLineSource src(text);
  src.SetCaretLine(c.caret);
  src.SetSelection(c.selFirst, c.selLast);
  RecordStream out;
  int outFlags = 0;
  MacroVariables vars;
  switch (c.kind) {
    case Kind::GCode: {
      IsoReadInput in;
      in.source = &src;
      in.variables = &vars;
      ReadISOProgram(in, out, outFlags);
      break;
    }
    case Kind::Conversational: {
      ConvReadInput in;
      in.source = &src;
      ReadHeidenhainProgram(in, out, outFlags);
      break;
    }
    case Kind::Apt: {
      AptReadInput in;
      in.source = &src;
      ReadAPTProgram(in, out, outFlags);
      break;
    }
  }
  std::vector<int> caret, first, last;
  for (const neutralformatRec& r : out.Records()) {
    if (r.cycleCodes & cc::CaretLine) caret.push_back(r.blockNo);
    if (r.cycleCodes & cc::SelFirst) first.push_back(r.blockNo);
    if (r.cycleCodes & cc::SelLast) last.push_back(r.blockNo);
  }
  EXPECT_EQ(caret, c.caretBlocks);
  EXPECT_EQ(first, c.firstBlocks);
  EXPECT_EQ(last, c.lastBlocks);
}

INSTANTIATE_TEST_SUITE_P(
    Readers, ReaderMarks,
    ::testing::Values(
        MarkCase{"GCode", Kind::GCode, {"G1 X1. F100.", "X2.", "X3.", "X4."}, 2, 1, 3, {3}, {2}, {4}},
        MarkCase{"Conversational",
                 Kind::Conversational,
                 {"L X+1 F100", "L X+2", "L X+3", "L X+4"},
                 2,
                 1,
                 3,
                 {3},
                 {2},
                 {4}},
        // A line that writes nothing carries no mark; the one after it is not marked for it.
        MarkCase{"ConversationalCommentLine",
                 Kind::Conversational,
                 {"L X+1 F100", "; note", "L X+3", "L X+4"},
                 1,
                 0,
                 2,
                 {},
                 {1},
                 {3}},
        MarkCase{"Apt",
                 Kind::Apt,
                 {"FEDRAT/100", "GOTO/1,0,0", "GOTO/2,0,0", "GOTO/3,0,0", "GOTO/4,0,0"},
                 3,
                 2,
                 4,
                 {4},
                 {3},
                 {5}},
        // A statement continued over two lines is marked from either line;
        // a circle is one record with the GOTO that ends it.
        MarkCase{"AptContinuedStatementAndArc",
                 Kind::Apt,
                 {"GOTO/0,0,0", "GOTO/10,$", "0,0", "CIRCLE/10,5,0,0,0,-1,5", "GOTO/10,10,0", "GOTO/0,10,0"},
                 1,
                 2,
                 3,
                 {3},
                 {3},
                 {5}},
        // The cancel record of a drilling cycle is the record of its line.
        MarkCase{"AptCycleCancel",
                 Kind::Apt,
                 {"GOTO/0,0,10", "CYCLE/DRILL,DEPTH,5,CLEAR,2,FEEDR,100", "GOTO/1,0,10", "CYCLE/OFF", "GOTO/2,0,10"},
                 3,
                 -1,
                 -1,
                 {4},
                 {},
                 {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
