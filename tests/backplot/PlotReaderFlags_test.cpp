// The flag word the plot build gives the G-code reader.
#include <gtest/gtest.h>

#include "backplot/BuildPlot.h"

using namespace backplot;

namespace {

struct FlagCase {
  // Becomes the test name's suffix, so it must be unique and hold only letters, digits and
  // underscores.
  const char* name;
  int startCond;
  int arcOverride;
  PlotMachine machine;
  int macroOpts;
  bool opskip;
  int expected;
};

// One instance runs per FlagCase, so a failure names the machine or setting concerned.
class ReaderFlags : public ::testing::TestWithParam<FlagCase> {};

TEST_P(ReaderFlags, Word) {
  const FlagCase& c = GetParam();
  PlotSettings s;
  s.startCond = c.startCond;
  s.arcOverride = c.arcOverride;
  s.opskipSwitch = c.opskip;
  EXPECT_EQ(PlotReaderFlags(s, c.machine, c.macroOpts), c.expected);
}

// The machine braces are lathe, multiaxis, wire EDM; empty braces are a mill. The start condition
// lands eight bits up: 0x1F becomes 0x1F00, a mill loses 0x1800 and gains 0x10, which gives 0x710.
// Macro options land six bits up: 3 gives 0xC0, and with opskip's 0x10000 and the mill's 0x10 the
// word is 0x100D0.
INSTANTIATE_TEST_SUITE_P(
    Machines, ReaderFlags,
    ::testing::Values(FlagCase{"MillDropsLatheBits", 0x1F, 0, {}, 0, false, 0x710},
                      FlagCase{"WireEdmHasNoUvwIncremental", 0, 0, {false, false, true}, 0, false, 0},
                      FlagCase{"LatheTurningCycles", 0, 0, {true, false, false}, 0, false, 0x1030},
                      FlagCase{"LatheWithG90G91", 0x18, 0, {true, false, false}, 0, false, 0x830},
                      FlagCase{"MultiaxisLathe", 0, 0, {false, true, false}, 0, false, 0x21010},
                      FlagCase{"MultiaxisWithLathe", 0, 0, {true, true, false}, 0, false, 0x21030},
                      FlagCase{"ArcOverrideInverted", 0, 3, {}, 0, false, 0x14},
                      FlagCase{"ArcOverrideAbsolute", 0, 2, {}, 0, false, 0x12},
                      FlagCase{"MacroOptionsAndOpskip", 0, 0, {}, 3, true, 0x100D0},
                      FlagCase{"StartConditionBitsPassedOn", 0xC0, 1, {}, 0, false, 0xC011}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
