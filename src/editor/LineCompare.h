#pragma once
// The line compare: aligns two documents so that equal lines stand on the same
// row. The walk runs over snapshots of both documents' lines and produces a
// plan (two lists of entries); applying the plan inserts filler lines and puts
// the compare marks into the documents through CompareTarget.

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ncwords/NcWordContext.h"

// Names of the compare marks.
inline constexpr const char* kCompareMarkChanged = "160";
inline constexpr const char* kCompareMarkFiller = "168";

// One entry of a document's result list.
// code -1: changed line; -2: line without counterpart (skipped, or left over at
// the end); n > 0: n filler lines before line; 0: emptied entry.
struct CompDataBlock {
  int32_t line = 0;  // 0-based, counted before any filler is inserted
  int32_t code = 0;
};

struct LineComparePlan {
  enum class Outcome {
    Aligned,       // the lists hold entries to apply
    NothingToDo,   // every step matched at once
    TooDifferent,  // fewer than one in twenty lines matched: colour the views instead
    Stopped,       // the stop flag was set during the walk
  };
  Outcome outcome = Outcome::NothingToDo;
  std::deque<CompDataBlock> first, second;
  int matches = 0;
};

struct LineCompareOptions {
  double tolerance = 0;  // the user's tolerance; widened by 1e-8 with CompareNumeric
  int window = 20;       // a search looks at most window - 1 lines ahead
  int flags = 0;
  std::string commentStarters;
  NcWordContext context;                   // tokenizer settings for numeric compares
  const std::atomic<bool>* stop = nullptr; // read once per step
  // Called once per step with the first document's current line and its line
  // count (keeps the UI alive, shows progress; it may set *stop).
  std::function<void(int line, int lines)> pump;
};

// Walks both documents. Lines left over in either document when the other one
// has ended are marked as lines without counterpart.
LineComparePlan CompareLines(const std::vector<std::string>& first,
                             const std::vector<std::string>& second,
                             const LineCompareOptions& options);

// What applying a plan needs of one document.
class CompareTarget {
public:
  virtual ~CompareTarget() = default;
  virtual std::string lineText(int line) const = 0;
  // Inserts an empty line before line (appends when line equals the line count).
  virtual void insertEmptyLine(int line) = 0;
  // Puts a named mark on line; the mark stays with its line when lines are
  // inserted above it.
  virtual void addMark(int line, const char* name) = 0;
  // Writable only around the engine's own edits.
  virtual void setReadOnly(bool readOnly) = 0;
};

// Applies one list to its document, from the last entry to the first, so the
// line numbers of the entries still to come stay valid. With
// CompareIgnoreComments a changed line that holds only comments gets no mark.
void ApplyCompareList(const std::deque<CompDataBlock>& list, CompareTarget& document, int flags);

// Runs the walk and, when the documents were aligned, applies both lists.
// Returns true when something was applied (the old engine's result).
bool CompareDocumentLines(CompareTarget& firstDoc, const std::vector<std::string>& first,
                          CompareTarget& secondDoc, const std::vector<std::string>& second,
                          const LineCompareOptions& options, LineComparePlan* planOut = nullptr);
