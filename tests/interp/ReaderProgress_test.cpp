// The readers' progress hook: reports from 0 upward, and a stop ends the read
// like a No to the loop question, keeping the records read so far.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interp/ConversationalReader.h"
#include "interp/IsoReader.h"
#include "interp/TextLineSource.h"
#include "platform/Progress.h"

namespace {

class StopAfter : public platform::ProgressSink {
 public:
  explicit StopAfter(int reports) : allowed_(reports) {}
  bool Report(int percent) override {
    seen.push_back(percent);
    // The percentage is stored before the count is compared, so the report that reaches the limit
    // is itself answered false. With a limit of 2, the first gives 1 < 2 and the read goes on; the
    // second gives 2 < 2 and stops it.
    return static_cast<int>(seen.size()) < allowed_;
  }
  std::vector<int> seen;

 private:
  int allowed_;
};

std::string ManyLines(const char* line, int n) {
  std::string s;
  // The number runs from 0 to 99 and starts over, so neighbouring lines never name the same
  // position.
  for (int i = 0; i < n; ++i) s += std::string(line) + std::to_string(i % 100) + "\r\n";
  return s;
}

struct ReadOutcome {
  int rc;
  size_t records;
};

ReadOutcome ReadIso(const std::string& text, platform::ProgressSink* sink) {
  interp::TextLineSource src(text);
  interp::MacroVariables vars;
  interp::IsoReadInput in;
  in.source = &src;
  in.variables = &vars;
  in.settings.progress = sink;
  interp::RecordStream out;
  int outFlags = 0;
  const int rc = interp::ReadISOProgram(in, out, outFlags);
  return {rc, out.Count()};
}

ReadOutcome ReadConversational(const std::string& text, platform::ProgressSink* sink) {
  interp::TextLineSource src(text);
  interp::ConvReadInput in;
  in.source = &src;
  in.progress = sink;
  interp::RecordStream out;
  int outFlags = 0;
  const int rc = interp::ReadHeidenhainProgram(in, out, outFlags);
  return {rc, out.Count()};
}

TEST(ReaderProgress, IsoReaderReportsAndStops) {
  const std::string text = ManyLines("G1 X", 20000);
  // A limit far above the number of reports a read makes: rising from 0 to 100 by at least 6 each,
  // they come to 17 at most.
  StopAfter never(1000);
  const ReadOutcome all = ReadIso(text, &never);
  EXPECT_EQ(all.rc, 0);
  EXPECT_EQ(all.records, 20000u);
  // Ends the test before front() could meet an empty list, and shows that a stop at the second
  // report comes before the last one.
  ASSERT_GE(never.seen.size(), 3u);
  EXPECT_EQ(never.seen.front(), 0);
  for (size_t i = 1; i < never.seen.size(); ++i) EXPECT_GT(never.seen[i], never.seen[i - 1] + 5);
  EXPECT_EQ(ReadIso(text, nullptr).records, all.records);  // the hook changes nothing

  StopAfter second(2);
  const ReadOutcome stopped = ReadIso(text, &second);
  EXPECT_EQ(stopped.rc, -1);
  // The first report is let through, so some lines are read before the second ends the read with
  // -1.
  EXPECT_GT(stopped.records, 0u);
  EXPECT_LT(stopped.records, 20000u);
}

TEST(ReaderProgress, ConversationalReaderReportsAndStops) {
  const std::string text = ManyLines("L X+", 20000);
  StopAfter never(1000);
  const ReadOutcome all = ReadConversational(text, &never);
  EXPECT_EQ(all.rc, 0);
  EXPECT_EQ(never.seen.front(), 0);
  EXPECT_EQ(ReadConversational(text, nullptr).records, all.records);

  StopAfter second(2);
  const ReadOutcome stopped = ReadConversational(text, &second);
  EXPECT_EQ(stopped.rc, -1);
  EXPECT_GT(stopped.records, 0u);
  // Measured against the full read, since this test sets no fixed number of records per line.
  EXPECT_LT(stopped.records, all.records);
}

}  // namespace
