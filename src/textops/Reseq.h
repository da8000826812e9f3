#pragma once
// Resequencing of a G-code or conversational text: adds, renumbers or removes
// the sequence numbers of the blocks in a range of lines, then keeps every
// block that names a sequence number (GOTO, M97, M98, M99 P, the turning
// cycles' P and Q) pointing at the block the reader went to before.
// References the run cannot keep right are reported, so that the caller can
// ask before applying.
//
// A sequence number is the N word at the head of a block ("N10", "/2N10",
// "N 10"; not inside a comment; an N without digits, "NB", "N-5", is a word of
// its own), or in the numbers-without-N mode the bare number at the head of a
// line ("  10 L X+5"; in G-code also behind a block-skip slash there, "/10 X1",
// where a new number goes too). The further N words of a block that gets a
// new number take it too: the reader names a block by its last N word. A
// number never changes whether the reader skips a block: a G-code line that
// would gain or lose its block skip keeps its text. Every line keeps its own
// line end; a text without a final line break keeps it so.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ncwords/NcWordContext.h"
#include "platform/Progress.h"

namespace textops {

struct ReseqOptions {
  int firstLine = 0;  // 0-based first line to treat
  int lastLine = -1;  // 0-based last line to treat; negative: to the end
  int increment = 10;
  int64_t start = 10;
  int digits = 4;     // zero-padded width, and 10^digits - 1 is the largest number
  int every = 0;      // number only every n-th eligible block; 0 and 1: every block
  bool suppressZeros = false;
  bool noComments = false;     // comment blocks get no number
  bool noEmpty = false;        // blocks empty without their number get none
  bool blankAfter = false;     // a space after the new number
  bool withoutN = false;       // numbers are bare numbers at the head of the line
  bool toolChangesOnly = false;
  bool skipListed = false;     // blocks starting with a character of letterList get none
  std::string letterList;
  bool removeOnly = false;
  bool currentOnly = false;    // renumber only blocks that carry a number
  // References (G-code only): checked and repaired when on.
  bool checkReferences = false;
  int macroOpts = 0;           // "MacroOpts": 1 M98 P, 2 M98 H name a sequence number
  // The P and Q words of G73 (peck drilling on a mill) name blocks when the
  // block is written as the turning cycle (P and Q, no Z or R), or always when
  // this is set (the document's settings force a lathe); those of G70-G72
  // always do.
  bool lathe = false;
};

struct ReseqResult {
  std::string text;
  bool stopped = false;       // the progress sink asked to stop; text is empty
  int references = 0;         // reference words found
  std::vector<int> unkept;    // 0-based lines of references the run could not keep right
  std::vector<int> pastLimit; // 0-based changed lines past a limit of the reader before or after the run
};

// The existing sequence number of a line (without its line end): position
// and length; length 0 when there is none, the position then being where a
// new number goes.
struct SeqnoSpan {
  int pos = 0;
  int len = 0;
};
SeqnoSpan FindExistingSeqno(std::string_view line, std::string_view starters, bool withoutN,
                            ProgramKind kind = ProgramKind::GCode);

ReseqResult ResequenceText(std::string_view text, const ReseqOptions& options, const NcWordContext& words,
                           platform::ProgressSink* progress = nullptr);

// The question's block list: "Block 12, 40, 77" style text of the unkept
// lines (counted from 1), at most `limit` of them.
std::string UnkeptBlockList(const std::vector<int>& lines, size_t limit = 20);

}  // namespace textops
