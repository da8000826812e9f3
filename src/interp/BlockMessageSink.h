#pragma once
// Where the readers report problems of single blocks. A message line is
// "Block " + (line index + 1) + ": " + text; the first part comes from the UI
// text table through ReaderTexts. Texts new to this program have the number 0
// and are always given in English.

#include <string>
#include <vector>

namespace interp {

class BlockMessageSink {
 public:
  virtual ~BlockMessageSink() = default;
  virtual void AddLine(const std::string& line) = 0;
  virtual void Clear() {}
};

// Collects the lines in memory (tests, ncdump, callers that show them later).
class MessageList : public BlockMessageSink {
 public:
  void AddLine(const std::string& line) override { lines.push_back(line); }
  void Clear() override { lines.clear(); }
  std::vector<std::string> lines;
};

}  // namespace interp

#include "interp/ReaderTexts.h"

namespace interp {

// Adds "Block " + (line + 1) + ": " + text to the sink; nothing without a sink.
inline void AddBlockMessage(BlockMessageSink* sink, const ReaderTexts& texts,
                            const std::string& text, int line) {
  if (!sink) return;
  sink->AddLine(texts.Get(1542, "Block ") + std::to_string(line + 1) + ": " + text);
}

}  // namespace interp
