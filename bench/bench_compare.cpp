// Compares two generated 100,000-line programs: one pair differing in 10% of
// its lines (numeric tolerance, blanks ignored, window 5) and one pair with no
// line in common (plain, window 20). Prints the time of each walk.
#include "BenchUsage.h"
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "editor/CompareText.h"
#include "editor/LineCompare.h"

namespace {

// The same seed gives the same coordinates, so runs can be repeated. A non-empty prefix begins
// each line with text the unprefixed program lacks. With 100,000 lines the longest one stays under
// 50 characters, well inside buf.
std::vector<std::string> Program(int lines, unsigned seed, const char* prefix)
{
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> coord(-500, 500);
  std::vector<std::string> out;
  out.reserve(static_cast<size_t>(lines));
  char buf[96];
  for (int i = 0; i < lines; ++i) {
    std::snprintf(buf, sizeof buf, "%sN%d G1 X%.3f Y%.3f Z%.3f F250.", prefix, i * 10, coord(rng), coord(rng),
                  coord(rng));
    out.emplace_back(buf);
  }
  return out;
}

double Seconds(const std::chrono::steady_clock::time_point& start)
{
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv)
{
  if (bench::AnswerHelp(argc, argv,
                        "usage: bench_compare   (no arguments: two generated 100,000-line pairs)"))
    return 0;
  const int n = 100000;
  std::vector<std::string> a = Program(n, 1, "");
  std::vector<std::string> b = a;
  std::mt19937 rng(7);
  for (int i = 0; i < n / 10; ++i) {
    // Places are drawn with repeats, and a line hit twice ends in two M8 words. 10,000 draws from
    // 100,000 lines therefore change roughly 9,500 different ones.
    const size_t at = rng() % b.size();
    b[at] += " M8";
  }

  LineCompareOptions numeric;
  numeric.flags = kCompareNumeric | kCompareIgnoreBlanks;
  numeric.tolerance = 0.001;
  numeric.window = 5;
  numeric.commentStarters = "(";
  auto t0 = std::chrono::steady_clock::now();
  LineComparePlan plan = CompareLines(a, b, numeric);
  // The clock is read while the arguments are evaluated, after CompareLines has returned and
  // before anything is printed, so output stays out of the figure.
  std::printf("10%% different, numeric: %.3f s, %d matches, %zu + %zu entries\n", Seconds(t0), plan.matches,
              plan.first.size(), plan.second.size());

  std::vector<std::string> c = Program(n, 2, "/");
  // Only the window is set here; all other options keep the defaults of the struct.
  LineCompareOptions plain;
  plain.window = 20;
  t0 = std::chrono::steady_clock::now();
  plan = CompareLines(a, c, plain);
  std::printf("all different, plain: %.3f s, outcome %s\n", Seconds(t0),
              plan.outcome == LineComparePlan::Outcome::TooDifferent ? "too different" : "aligned");

  // The same options as in the first run, window 5 included, so a change in time comes from the
  // input: a against c instead of b.
  LineCompareOptions plainNumeric = numeric;
  plainNumeric.window = 5;
  t0 = std::chrono::steady_clock::now();
  plan = CompareLines(a, c, plainNumeric);
  std::printf("all different, numeric window 5: %.3f s\n", Seconds(t0));
  return 0;
}
