// Golden dumps of APT/CL and conversational programs: tests/data/interp/<name>
// read with the flags of the table must give <name>.dump; a mismatch writes
// <name>.dump.new next to it.
#include <gtest/gtest.h>

#include <fstream>

#include "AptConvHelper.h"
#include "interp/RecordDump.h"
#include "platform/AtomicFile.h"

using namespace interp;
using namespace interp::test;

namespace {

// One program may appear in several rows with different flags, so the dump has a name of its own.
struct Golden {
  const char* name;  // of the dump and the test
  const char* file;
  int kind;  // 2 APT/CL, 3 conversational
  int flags;
};

std::string ReadFile(const std::string& path) {
  std::string bytes;
  platform::AtomicFile::Read(path, bytes);
  return bytes;
}

class AptConvGoldenTest : public ::testing::TestWithParam<Golden> {};

// Turns the whole result of a read into one text and compares it byte for byte with the stored
// dump. The first line holds the return status and flags, so a change there fails even when the
// records agree.
TEST_P(AptConvGoldenTest, MatchesDump) {
  const Golden& g = GetParam();
  const std::string dir = std::string(TESSIK_TEST_DATA) + "/interp/";
  const std::string text = ReadFile(dir + g.file);
  std::string dump;
  if (g.kind == 2) {
    // The APT read returns no messages, hence the empty list given to FormatDump.
    auto r = ReadApt(text, g.flags);
    dump = "status " + std::to_string(static_cast<int>(r.result.status)) + " line " +
           std::to_string(r.result.line) + " flags " + std::to_string(r.outFlags) + "\n" +
           FormatDump(r.recs, {});
  } else {
    ConvOptions o;
    o.flags = g.flags;
    auto r = ReadConv(text, o);
    dump = "rc " + std::to_string(r.rc) + " flags " + std::to_string(r.outFlags) + "\n" +
           FormatDump(r.recs, r.msgs);
  }
  const std::string dumpFile = dir + g.name + ".dump";
  if (dump != ReadFile(dumpFile)) {
    // Binary mode keeps the new file byte for byte equal to the compared text, so it can take the
    // place of the dump.
    std::ofstream(dumpFile + ".new", std::ios::binary) << dump;
    FAIL() << "dump differs; actual written to " << dumpFile << ".new";
  }
}

// The name is also the test's name suffix, so it must be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Interp, AptConvGoldenTest,
                         ::testing::Values(Golden{"apt_sample", "apt_sample.apt", 2, 0},
                                           Golden{"apt_sample_conversion", "apt_sample.apt", 2, 1},
                                           Golden{"conv_sample", "conv_sample.h", 3, 0},
                                           Golden{"conv_sample_conversion", "conv_sample.h", 3, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
