// bench_print prints a given file as the program does: read into a document
// window as File > Open reads it, so that its NUL bytes and line ends come out
// as on the program's printout.
#include <gtest/gtest.h>

#include "ScratchFolder.h"
#include "support/Needs.h"
#include "support/RunCommand.h"

#include <string>

namespace {

using testsupport::CommandOutcome;
using testsupport::RunCommand;

class BenchPrint : public ScratchFolderTest {};

TEST_F(BenchPrint, PrintsAFileAsTheProgramReadsIt) {
  ASSERT_TRUE(testneeds::Program("pdftotext", "poppler-utils"));
  const std::string file = path("part.nc");
  const char bytes[] = "G1 X1 (\r\nG1 X\0002 (A)\r\nG1 X3\r\n";
  put(file, std::string(bytes, sizeof bytes - 1));
  const std::string pdf = path("part.pdf");
  const CommandOutcome r = RunCommand("QT_QPA_PLATFORM=offscreen timeout 120 '" + std::string(TESSIK_BIN_DIR) +
                                      "/bench_print' '" + file + "' -p '" + pdf + "' </dev/null 2>&1");
  ASSERT_EQ(r.status, 0) << r.out;
  const CommandOutcome text = RunCommand("pdftotext -layout '" + pdf + "' - 2>&1");
  ASSERT_EQ(text.status, 0) << text.out;
  // The program shows and prints a NUL byte as its substitute, the editor's
  // default being the not sign.
  EXPECT_NE(text.out.find("G1 X1 (\nG1 X\xC2\xAC" "2 (A)\nG1 X3\n"), std::string::npos) << text.out;
}

}  // namespace
