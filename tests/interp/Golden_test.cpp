// Golden dumps of whole programs: tests/data/interp/<name>.nc read with the
// flags of the table must give <name>.dump; a mismatch writes <name>.dump.new.
#include <gtest/gtest.h>

#include <fstream>

#include "ReadHelper.h"
#include "interp/RecordDump.h"
#include "platform/AtomicFile.h"

using namespace interp;
using namespace interp::test;

namespace {

// The test reads one G-code program per table entry and turns return code, records and messages
// into a single text, so a change in any of the three counts as a difference. That text is
// compared whole with the stored dump. The test itself leaves the stored dump alone.
struct Golden {
  const char* name;
  int flags;
};

std::string ReadFile(const std::string& path) {
  std::string bytes;
  platform::AtomicFile::Read(path, bytes);
  return bytes;
}

class GoldenTest : public ::testing::TestWithParam<Golden> {};

TEST_P(GoldenTest, MatchesDump) {
  const std::string base = std::string(TESSIK_TEST_DATA) + "/interp/" + GetParam().name;
  ReadOptions o;
  o.flags = GetParam().flags;
  auto r = Read(ReadFile(base + ".nc"), o);
  const std::string dump = "rc " + std::to_string(r.rc) + "\n" + FormatDump(r.recs, r.msgs);
  const std::string expected = ReadFile(base + ".dump");
  if (dump != expected) {
    // Binary mode writes the bytes just as they were compared, with no line end translation, so
    // the new file can take the old dump's place.
    std::ofstream(base + ".dump.new", std::ios::binary) << dump;
    FAIL() << "dump differs; actual written to " << base << ".dump.new";
  }
}

INSTANTIATE_TEST_SUITE_P(Interp, GoldenTest,
                         ::testing::Values(Golden{"milling", 0}, Golden{"macros", 0},
                                           Golden{"lathe_words", rf::Lathe | rf::Diameter},
                                           Golden{"lathe_cycles", rf::Lathe | rf::Diameter}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
