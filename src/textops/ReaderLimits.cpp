#include "textops/ReaderLimits.h"

#include "interp/LatheCorner.h"
#include "textops/Reseq.h"

namespace textops {

bool PushedPastReaderLimit(std::string_view before, std::string_view after, const NcWordContext& words,
                           parseBlockEx& scratch) {
  // A block of more words than the table holds has at least as many
  // characters as a corner block is read to.
  if (after.size() < interp::kLatheCornerChars) return false;
  if (after.size() > interp::kLatheCornerChars && before.size() <= interp::kLatheCornerChars) return true;
  TokenizeBlock(scratch, after, 0, words);
  if (!scratch.cut) return false;
  TokenizeBlock(scratch, before, 0, words);
  return !scratch.cut;
}

std::string PastReaderLimitMessage(const std::vector<int>& lines) {
  return "These blocks are now longer than the program reader reads them (" +
         std::to_string(interp::kLatheCornerChars) + " characters of a lathe corner block, " +
         std::to_string(parseBlockEx::kMaxWords) + " words of any block), and may read otherwise than before:\n\n" +
         UnkeptBlockList(lines);
}

}  // namespace textops
