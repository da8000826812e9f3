/*
 * Walks two lists of lines in step, notes for both sides where lines differ or fillers belong, and
 * writes that into the documents. CompareLines asks LinesMatch about the current pair and
 * LookAhead where to pick up again after a difference. MergePass must run before CancellationPass,
 * because cancelling compares block sizes that merging has summed up. CompareDocumentLines runs
 * the whole sequence and touches the documents only for an aligned plan.
 */
#include "editor/LineCompare.h"

#include <algorithm>

#include "editor/CompareText.h"
#include "editor/LineMatch.h"
#include "ncwords/WordTests.h"
#include "platform/TraceCodes.h"

namespace {

// Searches lines from+1 .. from+h-1 of doc for text; the distance is the count
// of lines tested before the equal one, or window when none is found.
int LookAhead(const std::string& text, const std::vector<std::string>& doc, int from, int window,
              bool firstIsText, const LineCompareOptions& o, double tolerance)
{
  // An empty text gives up at once with window, so a blank line does not serve to realign the
  // walk. The second limit keeps from + i inside doc.
  int h = text.empty() ? 0 : window;
  h = std::min(h, static_cast<int>(doc.size()) - from);
  for (int i = 1; i < h; ++i) {
    const std::string& candidate = doc[static_cast<size_t>(from + i)];
    const bool equal = firstIsText
                           ? LinesMatch(text, candidate, tolerance, o.flags, o.commentStarters, o.context)
                           : LinesMatch(candidate, text, tolerance, o.flags, o.commentStarters, o.context);
    if (equal)
      return i - 1;
  }
  return window;
}

void MergePass(std::deque<CompDataBlock>& list)
{
  // A run of changed lines leaves several one-line fillers at the same place; their sum moves into
  // the later entry. Three entries {5,1} with another entry behind them become {5,0}, {5,0},
  // {5,3}.
  for (size_t i = 0; i + 2 < list.size(); ++i) {
    if (list[i].line == list[i + 1].line && list[i].code > 0 && list[i + 1].code > 0) {
      list[i + 1].code += list[i].code;
      list[i].code = 0;
    }
  }
}

// Pairs a filler block of the first document with one of the same size that
// stands directly above it in the second document, and empties both, so that
// the changed lines of the two sides stand opposite each other.
void CancellationPass(std::deque<CompDataBlock>& first, std::deque<CompDataBlock>& second)
{
  int offset = -1;
  bool carry = false;
  for (CompDataBlock& a : first) {
    if (a.code <= 0)
      continue;
    // offset holds the fillers kept so far in first, less one; the loop takes off those of second,
    // which turns target into a line of second. For A X B against A Y B, first holds {1,-1}, {2,1}
    // and second {1,1}, {1,-2}: a is {2,1}, target is 1, and the two one-line blocks cancel,
    // leaving X opposite Y.
    int target = a.line + offset;
    for (size_t bi = 0; bi + 1 < second.size(); ++bi) {
      CompDataBlock& b = second[bi];
      bool again = true;
      while (again) {
        again = false;
        // Entries stand in ascending line order, so nothing further on can lie at target.
        if (b.line > target)
          goto nextA;
        if (b.line == target && b.code > 0) {
          if (b.code == a.code) {
            b.code = 0;
            a.code = 0;
          }
          break;
        }
        if (carry) {
          target -= 1;
          carry = false;
          break;
        }
        if (b.code <= 1) {
          if (b.code == 1)
            target -= 1;
          break;
        }
        // A larger block comes off in two parts with a new test between them: with code 3 and
        // target 10, target drops to 8, the block is tested again, and if that does not end the
        // search target drops to 7.
        carry = true;
        target -= b.code - 1;
        again = true;
      }
    }
  nextA:
    offset += a.code;
  }
}

}  // namespace

LineComparePlan CompareLines(const std::vector<std::string>& first,
                             const std::vector<std::string>& second, const LineCompareOptions& o)
{
  SetTraceCode(12017);
  LineComparePlan plan;
  const int P = static_cast<int>(first.size());
  const int Q = static_cast<int>(second.size());
  // The numeric tests use a strict less-than, so the small addition lets equal values match at
  // tolerance 0.
  const double tolerance = (o.flags & kCompareNumeric) ? o.tolerance + 0.00000001 : 0.0;
  const int window = std::max(1, o.window);
  static const std::string kEmpty;
  int p = 0, q = 0;
  do {
    if (o.pump)
      o.pump(p, P);
    // Read after pump, so a stop set in there takes effect before another pair is compared.
    if (o.stop && o.stop->load()) {
      plan.outcome = LineComparePlan::Outcome::Stopped;
      plan.first.clear();
      plan.second.clear();
      return plan;
    }
    SetTraceCode(12018);
    const std::string& l1 = p < P ? first[static_cast<size_t>(p)] : kEmpty;
    const std::string& l2 = q < Q ? second[static_cast<size_t>(q)] : kEmpty;
    bool advanceQ = true;
    if (LinesMatch(l1, l2, tolerance, o.flags, o.commentStarters, o.context)) {
      SetTraceCode(12019);
      ++plan.matches;
    } else {
      SetTraceCode(12020);
      const int d1 = LookAhead(l1, second, q, window, true, o, tolerance);
      const int d2 = LookAhead(l2, first, p, window, false, o, tolerance);
      // The nearer match wins; a tie goes to the branch below. Here d2 + 1 lines of first have no
      // partner. p = k then stands on the line equal to l2, and the common step at the end passes
      // both without counting them in matches.
      if (d2 < d1) {
        const int k = p + d2 + 1;
        for (int i = p; i < k; ++i)
          plan.first.push_back({i, -2});
        plan.second.push_back({q, k - p});
        p = k;
      } else if (d1 < window) {
        SetTraceCode(12022);
        const int j = q + d1 + 1;
        for (int i = q; i < j; ++i)
          plan.second.push_back({i, -2});
        plan.first.push_back({p, j - q});
        q = j;
      } else {
        SetTraceCode(12021);
        plan.first.push_back({p, -1});
        plan.second.push_back({q, 1});
        // q stays, so the same line of second meets the next line of first.
        advanceQ = false;
      }
    }
    ++p;
    if (advanceQ)
      ++q;
  } while (p < P && q < Q);

  SetTraceCode(12023);
  for (int i = q; i < Q; ++i)
    plan.second.push_back({i, -2});
  // Lines of the first document left over when the second one has ended are
  // differences too.
  for (int i = p; i < P; ++i)
    plan.first.push_back({i, -2});

  const int M = std::max(P, Q);
  // 4 matches in 100 lines give 0.04 and end here, 5 give 0.05 and go on. Two empty documents also
  // end here: the loop body runs once and counts a match, but M is 0.
  if (plan.matches == 0 || M == 0 || static_cast<double>(plan.matches) / M < 0.05) {
    plan.outcome = LineComparePlan::Outcome::TooDifferent;
    plan.first.clear();
    plan.second.clear();
    return plan;
  }
  if (plan.first.empty() && plan.second.empty()) {
    plan.outcome = LineComparePlan::Outcome::NothingToDo;
    return plan;
  }
  SetTraceCode(12024);
  MergePass(plan.first);
  MergePass(plan.second);
  SetTraceCode(12025);
  CancellationPass(plan.first, plan.second);
  plan.outcome = LineComparePlan::Outcome::Aligned;
  return plan;
}

void ApplyCompareList(const std::deque<CompDataBlock>& list, CompareTarget& doc, int flags)
{
  const ProgramKind kind =
      (flags & kCompareConversational) ? ProgramKind::Conversational : ProgramKind::GCode;
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    if (it->code == 0)
      continue;
    if (it->code < 0) {
      if ((flags & kCompareIgnoreComments) && IsCommentOnlyLine(doc.lineText(it->line), kind, " "))
        continue;
      doc.setReadOnly(false);
      doc.addMark(it->line, kCompareMarkChanged);
      doc.setReadOnly(true);
    } else {
      doc.setReadOnly(false);
      // Inserting at the same number pushes the earlier filler down together with its mark.
      for (int n = 0; n < it->code; ++n) {
        doc.insertEmptyLine(it->line);
        doc.addMark(it->line, kCompareMarkFiller);
      }
      doc.setReadOnly(true);
    }
  }
}

bool CompareDocumentLines(CompareTarget& firstDoc, const std::vector<std::string>& first,
                          CompareTarget& secondDoc, const std::vector<std::string>& second,
                          const LineCompareOptions& options, LineComparePlan* planOut)
{
  LineComparePlan plan = CompareLines(first, second, options);
  const bool apply = plan.outcome == LineComparePlan::Outcome::Aligned;
  if (apply) {
    SetTraceCode(12026);
    ApplyCompareList(plan.first, firstDoc, options.flags);
    SetTraceCode(12027);
    ApplyCompareList(plan.second, secondDoc, options.flags);
  }
  SetTraceCode(12028);
  if (planOut)
    *planOut = std::move(plan);
  return apply;
}
