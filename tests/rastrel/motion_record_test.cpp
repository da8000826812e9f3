/*
 * Checks how AppendCycleRecords turns a cycle number, a table of Q values and the current position
 * into motion records at the end of a list. Each test fills a table, passes it in and compares the
 * return value and the appended records. A drilling number gives an approach where one is needed,
 * then the cycle and its cancel, while cycle 7 gives a single datum shift. The other numbers tried
 * return false and leave the list empty.
 */
#include "rastrel/MotionRecord.h"

#include <cstring>
#include <gtest/gtest.h>

using namespace rastrel;

namespace {

// Every entry starts as kUnset, so a test sets just the parameters it is about and the rest count
// as not programmed.
struct QTable {
    double q[kQTableSize];
    QTable()
    {
        for (double& v : q)
            v = kUnset;
    }
};

// Clearance 2, depth -10, surface 0, second clearance 50.
QTable Drilling()
{
    QTable t;
    t.q[200] = 2, t.q[201] = -10, t.q[203] = 0, t.q[204] = 50;
    return t;
}

}  // namespace

TEST(AppendCycleRecords, DrillingCycleOnAnEmptyListGivesApproachCycleAndCancel)
{
    QTable t = Drilling();
    RecordList list;
    ASSERT_TRUE(AppendCycleRecords(list, t.q, 200, {10, 20, 100}));
    ASSERT_EQ(list.size(), 3u);
    // The top is the surface plus the second clearance, 0 + 50. The tool stands at 100, so a move
    // to 50 comes first.
    EXPECT_EQ(list[0].Z, 50);
    EXPECT_EQ(list[0].gCodes, GBit::G1);
    EXPECT_EQ(list[0].letters, LBit::Z);
    EXPECT_EQ(list[1].X, 10);
    EXPECT_EQ(list[1].Y, 20);
    EXPECT_EQ(list[1].Z, 100);
    EXPECT_EQ(list[1].cycleZ, -10);
    EXPECT_EQ(list[1].gCodes, GBit::G1 | GBit::G81to89 | GBit::G98);
    EXPECT_EQ(list[1].letters, LBit::R | LBit::Q | LBit::X | LBit::Y);
    EXPECT_EQ(list[2].gCodes, GBit::G80);
    EXPECT_EQ(list[2].cycleZ, -10);
}

TEST(AppendCycleRecords, NoApproachWhenAlreadyAtTheTop)
{
    QTable t = Drilling();
    RecordList list;
    ASSERT_TRUE(AppendCycleRecords(list, t.q, 200, {10, 20, 50}));
    EXPECT_EQ(list.size(), 2u);
}

TEST(AppendCycleRecords, EveryDrillingNumberGivesTheSameRecordsWithTheBaseBlockNumber)
{
    QTable t = Drilling();
    t.q[206] = 120, t.q[211] = 0.5;
    // The appended records take over block number 17 from this one, and the loop below starts at 1
    // to skip it.
    RecordList base(1);
    base[0].blockNumber = 17;
    RecordList a = base, b = base;
    ASSERT_TRUE(AppendCycleRecords(a, t.q, 200, {1, 2, 3}));
    for (double n : {1.0, 2.0, 205.0, 208.0, 203.5}) {
        b = base;
        ASSERT_TRUE(AppendCycleRecords(b, t.q, n, {1, 2, 3})) << n;
        ASSERT_EQ(a.size(), b.size());
        for (std::size_t k = 1; k < a.size(); ++k) {
            EXPECT_EQ(b[k].blockNumber, 17);
            EXPECT_EQ(std::memcmp(&a[k], &b[k], sizeof a[k]), 0) << n;
        }
    }
    EXPECT_EQ(a[2].F, 120);
    EXPECT_EQ(a[2].P, 0.5);
    EXPECT_TRUE(a[2].letters & LBit::P);
}

TEST(AppendCycleRecords, SurfaceFromClearanceWhenQ203IsUnset)
{
    QTable t;
    t.q[200] = 2, t.q[201] = -4, t.q[204] = 1;
    RecordList list;
    // Without Q203 the surface is the current Z less the clearance, 5 - 2 = 3. That puts the top
    // at 3 + 1 = 4 and the bottom at 3 - 4 = -1.
    ASSERT_TRUE(AppendCycleRecords(list, t.q, 1, {0, 0, 5}));
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].Z, 4);
    EXPECT_EQ(list[1].cycleZ, -1);
}

TEST(AppendCycleRecords, UnsetClearancesNeverBecomeCoordinates)
{
    QTable t;  // nothing set
    RecordList list;
    ASSERT_TRUE(AppendCycleRecords(list, t.q, 200, {1, 2, 3}));
    for (const auto& r : list) {
        EXPECT_LT(r.Z, 1e300);
        EXPECT_LT(r.cycleZ, 1e300);
    }
    EXPECT_EQ(list.size(), 2u);  // top = surface = current Z
    EXPECT_FALSE(list[0].letters & LBit::Q);
}

TEST(AppendCycleRecords, DatumShift)
{
    QTable t;
    t.q[401] = 5, t.q[404] = 1.0, t.q[400] = 12;
    RecordList list;
    ASSERT_TRUE(AppendCycleRecords(list, t.q, 7, {0, 0, 0}));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].gCodes, GBit::G52);
    EXPECT_EQ(list[0].X, 5);
    EXPECT_EQ(list[0].letters, LBit::X | LBit::IncX);
    EXPECT_EQ(list[0].blockNumber, 12);
    // The call writes to the caller's table: the incremental mark in Q404 is unset again once it
    // has been used.
    EXPECT_EQ(t.q[404], kUnset);
    EXPECT_EQ(t.q[405], kUnset);

    QTable none;
    ASSERT_TRUE(AppendCycleRecords(list, none.q, 7, {0, 0, 0}));
    EXPECT_EQ(list.back().letters, 0u);
    EXPECT_EQ(list.back().gCodes, GBit::G52);
}

TEST(AppendCycleRecords, OtherCyclesAppendNothing)
{
    QTable t;
    RecordList list;
    // 199 and 209 lie just outside the drilling numbers, and 7.5 is not rounded to the datum
    // shift.
    for (double n : {0.0, 3.0, 17.0, 199.0, 209.0, 7.5})
        EXPECT_FALSE(AppendCycleRecords(list, t.q, n, {0, 0, 0})) << n;
    EXPECT_TRUE(list.empty());
}
