#pragma once
// Settings and limits of one G-code read. The program fills the first group
// from the document window's settings; the limits bound the work of a read.

#include <string>

#include "interp/ReaderTexts.h"
#include "ncwords/NcWordContext.h"

namespace platform {
class ProgressSink;
}

namespace interp {

struct IsoReaderSettings {
  // Comment starters, tool-change letter (0 for none) and number (-1: any),
  // NUL substitute: the document window's settings.
  NcWordContext words;
  // Read a Korv output document: "KORVHEADERSTART" header, "n:" block numbers.
  bool korvMode = false;
  ReaderTexts texts;
  // Told the read position now and then; a false answer ends the read as a
  // stop by the user (result -1, the records so far kept).
  platform::ProgressSink* progress = nullptr;
  // Helper threads that tokenize lines ahead of the read (the records stay
  // the same): -1 as many as suit the program and the processors, 0 none.
  // Only over a line source that can be read from several threads.
  int tokenizerThreads = -1;

  // Limits. Reaching a soft limit asks whether to go on; "Yes" doubles the
  // limit once; past twice the limit (or with "No", or without prompts) the
  // read stops with -1 and keeps what it has read. The lathe cycle
  // expansions after the read add moves only up to twice maxRecords.
  long long maxBlocksVisited = 25'000'000;
  long long maxRecords = 3'000'000;
  int backwardJumpQuestion = 4500;  // backward jumps before the loop question
  int maxCallDepth = 5;
  double loopQuestionSeconds = 30.0;  // call-table scan: ask after this long
};

}  // namespace interp
