/*
 * Answers two questions about a tokenized line: a word's program number and whether the word lies
 * in a comment.
 */
#include "interp/WordTable.h"

#include "ncwords/NcNumber.h"
#include "ncwords/WordTests.h"

namespace interp {

double ProgramNumberOf(const parseBlockEx& w, int j) {
  // Reading starts at index 1, past the colon.
  if (w.letter[j] == ':' && (w.flags[j] & kWordComment)) return ReadNumberAt(w.text[j], 1);
  return w.value[j];
}

bool IsWordInComment(const std::string& starters, std::string_view line, const parseBlockEx& w,
                     int j) {
  return IsPosInComment(starters, line, w.pos[j] + 1, ProgramKind::GCode);
}

}  // namespace interp
