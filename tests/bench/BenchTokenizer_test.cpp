// bench_tokenizer walks a given file block by block whatever ends its lines:
// LF, CR LF, CR alone, a NUL byte, or no end at all on the last line.
#include <gtest/gtest.h>

#include "ScratchFolder.h"
#include "support/RunCommand.h"

#include <string>

namespace {

using testsupport::CommandOutcome;
using testsupport::RunCommand;

class BenchTokenizer : public ScratchFolderTest {};

TEST_F(BenchTokenizer, WalksEveryBlockOfAFileWithAnyLineEnds) {
  const std::string file = path("program.nc");
  const char bytes[] = "G1 X1\nG1 X2\r\nG1 X3\rG1 X4\0G1 X5";
  put(file, std::string(bytes, sizeof bytes - 1));
  // A walk that stopped moving would spin until the time-out ends it.
  const CommandOutcome r =
      RunCommand("timeout 60 '" + std::string(TESSIK_BIN_DIR) + "/bench_tokenizer' '" + file + "' </dev/null 2>&1");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("TokenizeBlock "), std::string::npos) << r.out;
  // Both walks: five blocks each.
  size_t at = 0;
  int walks = 0;
  while ((at = r.out.find("  5 blocks", at)) != std::string::npos) ++walks, ++at;
  EXPECT_EQ(walks, 2) << r.out;
}

TEST_F(BenchTokenizer, AFileThatCannotBeReadIsAnError) {
  const CommandOutcome r = RunCommand("timeout 60 '" + std::string(TESSIK_BIN_DIR) + "/bench_tokenizer' '" +
                                      path("missing.nc") + "' </dev/null 2>&1");
  EXPECT_NE(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("cannot read"), std::string::npos) << r.out;
}

}  // namespace
