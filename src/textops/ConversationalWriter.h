#pragma once
// The converter's conversational writer: a numbered plain-language program
// (BEGIN PGM, L and C/CC moves, TOOL CALL, cycle and datum-shift skeletons to
// complete by hand, END PGM). Every line goes out through InsertNumberedLines.

#include <string>
#include <string_view>

#include "interp/LineSource.h"
#include "interp/RecordStream.h"
#include "textops/ConvertSettings.h"

namespace textops {

ConvertResult WriteConversational(const interp::RecordStream& records, const interp::LineSource& source,
                                  const ConvertSettings& settings, InputKind input);

// Appends text to out line by line (lines end at LF): a "/" that begins the
// text goes first on its own; a line that is only CR LF is dropped; a line
// beginning with "Q" is indented by five blanks and takes no number; any
// other line gets the block number and a blank in front, and the number
// grows by one.
void InsertNumberedLines(std::string_view text, int& blockNumber, std::string& out);

// The spindle speed that goes with the tool change at index: the S of the
// first later record with an S word, looking no further than the next tool
// change (in a turning program any T word); -1 when there is none, or when
// that S is a surface speed (G96, surfaceSpeed the mode at index).
double FindToolSpeed(const interp::RecordStream& records, size_t index, bool surfaceSpeed = false,
                     bool turning = false);

}  // namespace textops
