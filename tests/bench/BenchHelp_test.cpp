// Every bench program answers --help (and -h) with its usage line and runs
// nothing: the help is never taken for a file name or a count.
#include <gtest/gtest.h>

#include "support/RunCommand.h"

#include <filesystem>
#include <string>
#include <vector>

namespace {

using testsupport::CommandOutcome;
using testsupport::RunCommand;

TEST(BenchHelp, EveryBenchAnswersHelpWithItsUsage) {
  std::vector<std::filesystem::path> benches;
  for (const auto& e : std::filesystem::directory_iterator(TESSIK_BIN_DIR)) {
    const std::string name = e.path().filename().string();
    if (name.rfind("bench_", 0) == 0 && e.is_regular_file()) benches.push_back(e.path());
  }
  ASSERT_GT(benches.size(), 20u);
  for (const auto& bench : benches) {
    const std::string name = bench.filename().string();
    // A bench that took the switch for an argument would run for minutes or
    // fail to read a file called "--help": the time-out ends it.
    for (const char* ask : {"--help", "-h", "-n 5 --help"}) {
      const CommandOutcome r = RunCommand("timeout 60 '" + bench.string() + "' " + ask + " </dev/null 2>&1");
      EXPECT_EQ(r.status, 0) << name << " " << ask << "\n" << r.out;
      EXPECT_EQ(r.out.rfind("usage: " + name, 0), 0u) << name << " " << ask << "\n" << r.out;
    }
  }
}

// The help names what a bench takes and what it assumes: the converter's
// turning switches, the analysis's time-page rates.
TEST(BenchHelp, NamesTheSwitchesAndTheRatesItRunsWith) {
  const struct {
    const char* bench;
    std::vector<std::string> named;
  } cases[] = {
      {"bench_convert", {"--lathe", "--mill", "--radius", "turning"}},
      {"bench_analysis", {"rapid rate of 500 units per minute", "tool change of 10 s", "2 s (turning)", "12 s"}},
  };
  for (const auto& c : cases) {
    const CommandOutcome r =
        RunCommand("timeout 60 '" + std::string(TESSIK_BIN_DIR) + "/" + c.bench + "' --help </dev/null 2>&1");
    ASSERT_EQ(r.status, 0) << c.bench;
    for (const std::string& word : c.named) EXPECT_NE(r.out.find(word), std::string::npos) << c.bench << ": " << word << "\n" << r.out;
  }
}

}  // namespace
