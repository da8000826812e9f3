// The macros shipped in the samples folder load and run with their defaults.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/ScriptedPrompter.h"
#include "plexa/engine/MacroEngine.h"

namespace {

// Found relative to the binary folder, so the tests read the installed samples.
const std::filesystem::path kSamples = std::filesystem::path(TESSIK_BIN_DIR) / "../share/tessik/Samples/Plexa Samples";

// Keeps the output lines in order and answers every question with no value.
struct Host : plexa::MacroHost {
  void OutputLine(const std::string& line) override { lines.push_back(line); }
  std::optional<std::string> AskValue(const std::string&, bool) override { return std::nullopt; }
  std::vector<std::string> lines;
};

struct Sample : ::testing::Test {
  // Loads the macro anew, so rows not named in values keep the file's defaults. The pairs are grid
  // row and text, and at() throws for a row the macro lacks. Clearing the lines first makes each
  // result cover one run only.
  std::vector<std::string> Run(const char* file, std::vector<std::pair<size_t, std::string>> values = {}) {
    EXPECT_TRUE(engine.LoadMacro((kSamples / file).string())) << file;
    for (auto& [row, value] : values) engine.Grid().at(row).value = value;
    host.lines.clear();
    engine.Run();
    return host.lines;
  }
  // The order matters: the engine holds a pointer to host and the scope refers to prompts, so both
  // must be built first and destroyed last.
  Host host;
  plexa::MacroEngine engine{&host};
  platform::ScriptedPrompter prompts;
  platform::ScopedPrompter scope{prompts};
};

using Lines = std::vector<std::string>;

TEST_F(Sample, BoltCircle) {
  EXPECT_EQ(Run("Bolt Circle.macro", {{3, "4"}}),
            (Lines{"(BOLT CIRCLE 4 HOLES ON R50.000)", "G90G99G81X50.000Y0.000Z-10.000R2.000F120",
                   "X0.000Y50.000", "X-50.000Y0.000", "X0.000Y-50.000", "G80"}));
  // One hole in three at a start angle of 90 degrees around X10: 10 + 50 * cos 90 = 10 and 50 *
  // sin 90 = 50.
  EXPECT_EQ(Run("Bolt Circle.macro", {{0, "10"}, {3, "3"}, {4, "90"}})[1], "G90G99G81X10.000Y50.000Z-10.000R2.000F120");
  EXPECT_TRUE(Run("Bolt Circle.macro", {{3, "0"}}).empty());
  // A count of one also proves that the two runs before showed no message.
  ASSERT_EQ(prompts.shown().size(), 1u);
  EXPECT_EQ(prompts.last().text, "Error:  The number of holes must be 1 or more");
}

TEST_F(Sample, RectangularPocket) {
  // 30 x 20 with a 10 mm tool at 50 %: two rows apart by 5, in two layers.
  const Lines out = Run("Rectangular Pocket.macro", {{2, "30"}, {3, "20"}, {4, "-4"}, {7, "50"}});
  // The tool radius of 5 shrinks the 30 x 20 pocket to X5..25 and Y5..15. Rows at Y5, Y10 and Y15
  // clear it, then the G01 lines go once around the edge.
  const Lines layer = {"G00X5.000Y5.000", "Y5.000", "X25.000", "Y10.000", "X5.000", "Y15.000", "X25.000",
                       "G01X5.000Y5.000", "X25.000", "Y15.000", "X5.000", "Y5.000"};
  Lines expected = {"(RECTANGULAR POCKET 30.000 X 20.000 TO Z-4.000)", "G90G00Z5.000"};
  // Each layer moves to its corner first, then plunges and changes the feed, so the two lines go
  // in after the first entry of layer.
  for (const char* z : {"G01Z-2.000F100", "G01Z-4.000F100"}) {
    expected.insert(expected.end(), layer.begin(), layer.begin() + 1);
    expected.push_back(z);
    expected.push_back("F400");
    expected.insert(expected.end(), layer.begin() + 1, layer.end());
  }
  expected.push_back("G00Z5.000");
  EXPECT_EQ(out, expected);
  EXPECT_TRUE(Run("Rectangular Pocket.macro", {{6, "60"}}).empty());
  EXPECT_EQ(prompts.last().text, "Error:  The tool is too large for this pocket");
}

}  // namespace
