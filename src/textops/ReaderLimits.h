#pragma once
// The limits of what the program reader reads of a block: a lathe corner
// block as far as its 80th character, any block as far as its 79th word. A
// text tool that changes a line past one of them (a new, longer or removed
// sequence number, numbers written longer or shorter) tells it: the reader
// may read it otherwise than before, with no message of its own that it did.
#include <string>
#include <string_view>
#include <vector>

#include "ncwords/NcWordContext.h"
#include "ncwords/Tokenizer.h"

namespace textops {

// Whether rewriting a G-code line from `before` to `after` changed a line
// that is past one of the reader's limits in either text: more words than
// the word table holds; longer than a corner block is read, for a block with
// the words of a lathe corner (a chamfer or radius word beside an axis word);
// or any block that the change carried past that length. scratch is the
// caller's word table.
bool ChangedPastReaderLimit(std::string_view before, std::string_view after, const NcWordContext& words,
                            parseBlockEx& scratch);

// The message that names such lines (from 0) to the user.
std::string PastReaderLimitMessage(const std::vector<int>& lines);

}  // namespace textops
