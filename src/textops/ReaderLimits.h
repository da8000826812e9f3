#pragma once
// The limits of what the program reader reads of a block: a lathe corner
// block as far as its 80th character, any block as far as its 79th word. A
// text tool that lengthens lines (a new sequence number, numbers written
// longer) tells the lines it carried past one of them: the reader would read
// them otherwise than before.
#include <string>
#include <string_view>
#include <vector>

#include "ncwords/NcWordContext.h"
#include "ncwords/Tokenizer.h"

namespace textops {

// Whether rewriting a G-code line from `before` to `after` carried it past one
// of the reader's limits. scratch is the caller's word table.
bool PushedPastReaderLimit(std::string_view before, std::string_view after, const NcWordContext& words,
                           parseBlockEx& scratch);

// The message that names such lines (from 0) to the user.
std::string PastReaderLimitMessage(const std::vector<int>& lines);

}  // namespace textops
