/*
 * Turns a highlighting category number into its token name by indexing a table kept in enum order;
 * the count check stops the build if the enum changes size alone.
 */
#include "settings/HighlightCategory.h"

static_assert(kHighlightCategoryCount == 31);

const char* HighlightCategoryName(int n) {
  static const char* const kNames[kHighlightCategoryCount] = {
      "comment", "toolchange", "seqno",  "aword", "bword", "cword",    "dword",   "eword",
      "fword",   "gword",      "hword",  "iword", "jword", "kword",    "lword",   "mword",
      "oword",   "pword",      "qword",  "rword", "sword", "tword",    "uword",   "vword",
      "wword",   "xword",      "yword",  "zword", "variable", "keyword", "function"};
  return n >= 0 && n < kHighlightCategoryCount ? kNames[n] : "";
}
