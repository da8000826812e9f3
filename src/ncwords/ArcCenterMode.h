#pragma once
// Decides how a G-code program gives the centres of its G2/G3 arcs, from the
// votes of its first 16 arcs. Used by the converter and the ISO program reader.

#include <functional>
#include <string_view>

#include "ncwords/NcWordContext.h"

inline constexpr int kArcCentersNone = 0;      // no arc with I, J or K words (R arcs or no arcs)
inline constexpr int kArcCentersRelative = 1;  // I, J, K relative to the arc's start point
inline constexpr int kArcCentersAbsolute = 2;  // I, J, K are the centre's coordinates

// program: the whole text; lines end at CR LF (LF or CR alone also end a line);
// text after the last line end is not examined. lathe: X and I are diameters
// (halved) and the plane starts as G18. Blocks are split with the comment
// starters of context. Each arc votes with CheckArcRadius whether its centre
// words fit as an absolute centre; a tie counts as relative, a full circle does
// not vote, and neither does an arc that is an arc either way (its end as far
// from the words taken as a centre as its start, and as far from the start
// point plus them). Reads at most up to the block that follows the 16th arc.
// guessed, when given, tells whether nothing decided (the votes came out
// even, or no arc voted): the answer, relative, is then a guess.
int DetectArcCenterMode(std::string_view program, bool lathe, const NcWordContext& context,
                        bool* guessed = nullptr);

// The same over a program given as lines (each without its line end; every
// line is read, the last one too). A program without any I, J or K letter is
// not read word by word.
int DetectArcCenterMode(int lineCount, const std::function<std::string_view(int)>& lineAt, bool lathe,
                        const NcWordContext& context);

// Centre words need an I, J or K: false when `text` holds none of these
// letters, so that nothing in it needs to be read word by word.
bool MayHaveArcCentreWords(std::string_view text);
