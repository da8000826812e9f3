#include "analysis/AnalysisReport.h"

namespace analysis {

// Works on a copy, so repeated calls never add lines to the stored memo.
std::vector<std::string> AnalysisReport::MemoLines() const {
  std::vector<std::string> lines = memo;
  lines.insert(lines.end(), charTest.begin(), charTest.end());
  if (!g28Line.empty()) lines.push_back(g28Line);
  return lines;
}

}  // namespace analysis
