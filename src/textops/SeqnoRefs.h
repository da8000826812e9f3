#pragma once
// The blocks of a G-code text that name another block by its sequence number
// (GOTO n, M97 P n, M98 P n / H n when the machine's macro option says so,
// M99 P n, and the P and Q words of the turning cycles G70-G73), each with
// the line the reader would go to. Targets are looked up as the reader does,
// in the indexes of a call table built once over the text:
// - GOTO: the last block of the program around the GOTO with that N word;
// - M97, and M98 by sequence number: the last block of the program with that
//   N word or leading number;
// - M99 P: the last block with that N word in the program of each block that
//   calls the M99's program, or in the M99's own program when none does;
// - G70-G72 P and Q, and G73 P and Q written without Z or R: the last block of
//   the text with that N word. On a mill G73 is peck drilling, its Q the peck
//   depth and its P a dwell: the P and Q of a G73 in another shape may be
//   either, and are never repaired.
#include <string_view>
#include <vector>

#include "interp/CallTable.h"
#include "ncwords/NcWordContext.h"

namespace textops {

// One reference word. An M99 P word with several callers gives one entry per
// caller, all with the same line and word position.
struct SeqnoIntegrityBlock {
  enum Kind { kJump = 0, kCycleP = 1, kCycleQ = 2 };
  enum Lookup { kNInProgram, kNOrLeadInProgram, kNInText };

  // A turning cycle that takes a P or Q it lacks from an earlier block.
  static constexpr int kCarried = -3;

  int line = 0;      // 0-based line of the referencing block
  int target = -1;   // 0-based line of the target; -1 not found, -2 computed (GOTO #1), kCarried
  int kind = kJump;
  int wordPos = 0;      // offset in the line of the word that holds the number
  bool hasLetter = false;  // P, Q or H word (the letter stays); else a bare number
  Lookup lookup = kNInProgram;
  int boundsLine = 0;   // the line whose program is searched
  double number = 0;    // the number the word names
  // The line of the block that jumps or calls with the number, when the word
  // stands on another line (an M98 without P takes the number set last);
  // -1: the word's own line.
  int reader = -1;
  // The word may name a block or not (a G73 that may be peck drilling, a P
  // that a G54 in the block reads too): never repaired, and told as not kept
  // when it names a block before or after the run.
  bool undecided = false;
};

// "MacroOpts" bits: M98 P, and M98 H, name a sequence number.
inline constexpr int kMacroOptPIsN = 1;
inline constexpr int kMacroOptHIsN = 2;

// Reader flags of the call table for the "MacroOpts" value.
int CallTableFlags(int macroOpts);

// How the P and Q words of a G73 block are taken (those of G70-G72 always
// name blocks).
enum class CycleRefs {
  kByProgram,  // as references when the block has P and Q and no Z or R
  kTurning,    // always as references (the document is set up for a lathe)
};

// Every reference word of the lines, in line and word order. `table` is built
// over the same lines with CallTableFlags(macroOpts).
std::vector<SeqnoIntegrityBlock> CollectSeqnoReferences(const std::vector<std::string_view>& lines,
                                                        const NcWordContext& words, int macroOpts,
                                                        const interp::CallTable& table,
                                                        CycleRefs cycles = CycleRefs::kByProgram);

// The line the reference's number leads to in `table` (built over a text with
// the same program bounds), -1 when none.
int ResolveSeqnoReference(const SeqnoIntegrityBlock& ref, double number, const interp::CallTable& table);

// The span [start, end) of the number of the reference word in its line: after
// the letter and blanks, the sign, digits and point.
void SeqnoNumberSpan(std::string_view line, const SeqnoIntegrityBlock& ref, int& start, int& end);

}  // namespace textops
