#pragma once
// What one General Analysis pass finds, as the dialog shows it: file data,
// the min/max table with its red cells and locate lines, the report lines,
// the tool list and the time pages.

#include <string>
#include <vector>

#include "analysis/TimeEstimate.h"
#include "analysis/ToolData.h"

namespace analysis {

// A row of the min/max table (the heading row is not one).
struct GridRow {
  char letter = 0;
  std::string minText, maxText;
  bool minRed = false, maxRed = false;
  int minLine = 0, maxLine = 0;  // line (from 0) of the first occurrence; an arc's line where its bulge exceeds;
                                 // -1 when no line gave the value
};

struct AnalysisReport {
  bool conversational = false;
  bool stopped = false;      // the user stopped the pass: nothing to show
  bool turning = false;      // X and Z words and no Y word
  bool mostlyDecimal = false;
  int blocks = 0;            // lines of the document
  size_t bytes = 0;          // CR LF counted
  std::string feetText, metersText;  // "10.0", "3.0" with the form's separator
  std::vector<GridRow> rows;
  bool outOfRange = false;
  std::vector<std::string> memo;     // codes, commands, arc checks, reader messages, text checks
  std::vector<std::string> charTest; // the character test's lines, the empty line first
  std::string g28Line;               // empty when no G28 block was found
  ToolList tools;                    // with minutes and offsets of the estimate
  std::vector<std::string> toolLines;
  int toolChanges = 0;
  EstimateResult time;
  TimePageTexts timeTexts;
  bool arcMethodUnknown = false;
  // The check line of the first block the estimate found faulty (an arc
  // without a usable centre, a negative dwell or repeat: it adds nothing);
  // empty when there is none.
  std::string faultyBlockText;
  int readerResult = 0;

  // The memo as shown: report lines, character test, G28 line.
  std::vector<std::string> MemoLines() const;
};

}  // namespace analysis
