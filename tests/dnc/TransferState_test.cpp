// The transfer panel's rules: outcome tables, times, block lines and the
// machine Immediate Send picks.
#include "dnc/ProtocolEvents.h"
#include "dnc/TransferState.h"

#include <gtest/gtest.h>

using namespace dnc;
using namespace std::chrono_literals;

TEST(TransferOutcome, SendAndReceiveTables) {
  struct Case {
    bool send;
    int code, status, protocol;
    bool endOfData, autoSave;
    FinishOutcome::Kind kind;
    int text;
  };
  using K = FinishOutcome::Kind;
  const Case cases[] = {
      {true, ecTimeout, psOK, 0, false, false, K::Show, 1034},
      {true, ecTimeout, psProtocolHandshake, 2, false, false, K::Show, 1033},
      {true, ecTimeout, psOK, 2, false, false, K::Show, 1034},
      {true, ecCancelRequested, psOK, 0, false, false, K::Show, 1021},
      {true, -42, psOK, 0, false, false, K::Show, 1032},
      {true, 0, psEndFile, 0, false, false, K::SendComplete, 1018},
      {true, 0, psTimeout, 0, false, false, K::Show, 1031},
      {true, 0, psOK, 0, false, false, K::Show, 1032},
      {false, ecTimeout, psOK, 0, false, false, K::Show, 1038},
      {false, ecCancelRequested, psOK, 0, false, false, K::Show, 1022},
      {false, -42, psOK, 0, false, false, K::Show, 1039},
      {false, 0, psEndFile, 1, false, false, K::ReceiveStore, 1029},
      {false, 0, psTimeout, 0, false, false, K::Show, 1035},
      {false, 0, psOK, 0, false, false, K::ReceivePending, 1036},
      {false, 0, psOK, 0, true, false, K::ReceiveStore, 1037},
      {false, 0, psOK, 0, false, true, K::ReceiveStore, 1037},
  };
  for (const Case& c : cases) {
    const FinishOutcome o = c.send ? SendFinishOutcome(c.code, c.status, c.protocol)
                                   : ReceiveFinishOutcome(c.code, c.status, c.endOfData, c.autoSave);
    EXPECT_EQ(o.kind, c.kind) << c.code << "/" << c.status;
    EXPECT_EQ(o.text.number, c.text) << c.code << "/" << c.status;
    EXPECT_EQ(o.withMessage, c.code == -42);
  }
  EXPECT_STREQ(SendFinishOutcome(-42, psOK, 0).text.english, "Send stopped ");
}

TEST(TransferTimes, RateFromTheFirstSecondEstimateFromTheSecondAndFinalFigures) {
  TransferTimes times;
  const auto t0 = TransferTimes::Clock::now();
  times.Reset(t0);
  // Under a second: the elapsed time only.
  auto d = times.Update(10000, 500, true, t0 + 400ms);
  EXPECT_EQ(d.elapsed, "00:00:00");
  EXPECT_FALSE(d.rate);
  EXPECT_EQ(d.finish, TransferTimes::Display::Finish::Keep);
  // The first second: a rate, no estimate yet; a tick a moment early counts
  // as that second too.
  for (auto at : {t0 + 1s, t0 + 990ms}) {
    d = times.Update(10000, 300, true, at);
    EXPECT_EQ(d.elapsed, "00:00:01");
    ASSERT_TRUE(d.rate);
    EXPECT_EQ(*d.rate, 300);
    EXPECT_EQ(d.finish, TransferTimes::Display::Finish::Keep);
  }
  // From the second second on, every second: rate and estimate.
  for (int s = 2; s <= 15; ++s) {
    d = times.Update(10000, 200 * s, true, t0 + std::chrono::seconds(s));
    ASSERT_TRUE(d.rate);
    EXPECT_EQ(*d.rate, 200);
    EXPECT_EQ(d.finish, TransferTimes::Display::Finish::Show);
    EXPECT_EQ(d.remainingSeconds, (10000 - 200 * s) / 200);
  }
  EXPECT_EQ(times.Update(10000, 2800, true, t0 + 14s).elapsed, "00:00:14");
  // Below one character a second: no estimate.
  EXPECT_EQ(times.Update(10000, 10, true, t0 + 20s).finish, TransferTimes::Display::Finish::Clear);
  // Nothing sent yet: none either.
  EXPECT_EQ(times.Update(10000, 0, true, t0 + 20s).finish, TransferTimes::Display::Finish::Keep);
  // A receive has no estimate.
  EXPECT_EQ(times.Update(0, 4000, false, t0 + 20s).finish, TransferTimes::Display::Finish::Keep);
  // No 24-hour wrap of the elapsed time, no 16-bit wrap of the remaining time.
  d = times.Update(2'000'000'000, 25 * 3600 + 10, true, t0 + 25h + 10s);
  EXPECT_EQ(d.elapsed, "25:00:10");
  EXPECT_EQ(*d.rate, 1);
  EXPECT_EQ(d.remainingSeconds, 2'000'000'000 - (25 * 3600 + 10));
  // At the end: the average over the whole transfer, also under a second.
  d = times.Final(4000, t0 + 250ms);
  EXPECT_EQ(d.elapsed, "00:00:00");
  EXPECT_EQ(*d.rate, 16000);
  d = times.Final(10000, t0 + 62s + 500ms);
  EXPECT_EQ(d.elapsed, "00:01:02");
  EXPECT_EQ(*d.rate, 160);
}

TEST(BlockLineCursor, StepsOverDroppedLines) {
  const std::vector<int> skipped = {1, 4, 5, 9};
  BlockLineCursor cursor(&skipped);
  // Prepared lines 1..10 with 1, 4, 5, 9 dropped: sent blocks are lines 2, 3, 6, 7, 8, 10.
  const int expect[] = {2, 3, 6, 7, 8, 10};
  for (int n = 1; n <= 6; ++n) EXPECT_EQ(cursor.Line(n), expect[n - 1]) << n;
  BlockLineCursor jumping(&skipped);
  EXPECT_EQ(jumping.Line(4), 7);
  EXPECT_EQ(jumping.Line(6), 10);
  EXPECT_EQ(jumping.Line(1), 2) << "a new send starts over";
  EXPECT_EQ(BlockLineCursor().Line(3), 3);
}

TEST(ImmediateSendMachine, ExtensionAndPermission) {
  std::vector<MEntry> machines(3);
  machines[0].extDn = ".nc";
  machines[0].funct = 4;
  machines[1].extDn = "NC";
  machines[1].funct = 1;
  machines[2].extDn = "nc";
  machines[2].funct = 5;
  EXPECT_EQ(ImmediateSendMachine("/p/X.NC", 5, machines), 2);
  machines[2].funct = 1;
  EXPECT_EQ(ImmediateSendMachine("/p/X.NC", 5, machines), 0);
  EXPECT_EQ(ImmediateSendMachine("/p/X.NC", 1, machines), -1) << "fewer than 2 lines";
  machines[0].extDn = "H";
  EXPECT_EQ(ImmediateSendMachine("/p/prog.h", 2, machines), 0) << "one character after the dot";
  EXPECT_EQ(ImmediateSendMachine("/p/prog.", 2, machines), -1);
  EXPECT_EQ(ImmediateSendMachine("/p.d/prog", 2, machines), -1);
  EXPECT_EQ(ImmediateSendMachine("^~^1", 2, machines), -1);
}
