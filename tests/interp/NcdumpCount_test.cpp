// ncdump --count, run as a user runs it: the records and block messages it
// counts (the G-code reader handing its records on in runs while the count
// lets them go) are the lines of the full dump of the same program, and the
// exit status is the same.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "support/RunCommand.h"

namespace {

using testsupport::CommandOutcome;

CommandOutcome RunNcdump(const std::string& args) { return testsupport::RunCommand(std::string(NCDUMP) + " " + args); }

// "records messages" as the full dump shows them.
std::string CountOfDump(const std::string& dump) {
  size_t records = 0, messages = 0;
  size_t at = 0;
  while (at < dump.size()) {
    size_t end = dump.find('\n', at);
    if (end == std::string::npos) end = dump.size();
    ++(dump[at] == '#' ? messages : records);
    at = end + 1;
  }
  return std::to_string(records) + " " + std::to_string(messages) + "\n";
}

class NcdumpCount : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/ncdump_count_XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override { std::system(("rm -rf " + dir_).c_str()); }
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = dir_ + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  std::string dir_;
};

// Some thousand blocks, so that many runs go on; block messages early, in
// the middle and at the end; a G68 rotation across runs.
std::string MillProgram() {
  std::string text = "G90 G17 G0 X0 Y0 Z5\nG1 Z-1 F100\n#0=1\n";
  for (int i = 0; i < 5000; ++i) {
    if (i == 1000) text += "G68 X1 Y1 R15\n";
    if (i == 2500) text += "#0=2\nG69\n";
    text += (i % 7 ? "G1 X" : "G2 I.5 J0 X") + std::to_string(i % 30) + " Y" + std::to_string(i % 11) + "\n";
  }
  return text + "#1000=1\n";
}

TEST_F(NcdumpCount, CountsAreTheFullDumpsLines) {
  const std::string mill = MillProgram();
  const struct {
    const char* name;
    std::string text;
    const char* flags;
  } cases[] = {
      {"mill", mill + "M30\n", ""},
      {"alarm", mill + "#3000=1\nM30\n", ""},        // the stream is cleared after runs went on
      {"stopped", mill + "N1 G1 X1\nGOTO1\n", ""},   // a backward jump: the read stops at the question
      {"lathe", "G18 G0 X50 Z2\nG71 U1 R.5\nG71 P10 Q20 U.2 W.1 F.2\nN10 G0 X20\nG1 Z-10\nX40 Z-20\nN20 X50\n"
                "#0=1\n" + mill + "M30\n",
       "--flags 0x20"},  // cycle passes rewrite the stream: it keeps its records
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Write(std::string(c.name) + ".nc", c.text);
    const CommandOutcome full = RunNcdump(std::string(c.flags) + " " + path);
    const CommandOutcome count = RunNcdump(std::string(c.flags) + " --count " + path);
    ASSERT_NE(full.status, -1);
    EXPECT_GT(full.out.size(), 0u);
    EXPECT_EQ(count.out, CountOfDump(full.out));
    EXPECT_EQ(count.status, full.status);
  }
}

}  // namespace
