/*
 * Feeds short APT programs to AptReader and checks the records that come out. Each test passes its
 * text through Read, which uses a new reader and an empty list, so no modal state leaks from one
 * program to the next. The G and M codes and the letters of a record are bit masks, mostly
 * compared whole, so that an extra bit fails as well as a missing one. Statements the reader does
 * not accept are expected to leave no record rather than an error.
 */
#include "rastrel/AptReader.h"

#include <gtest/gtest.h>

using namespace rastrel;

namespace {

RecordList Read(const std::string& text)
{
    RecordList list;
    AptReader().ReadAPTProgram(text, list);
    return list;
}

}  // namespace

TEST(AptReader, FieldSplitting)
{
    // The splitter keeps $$ as an ordinary field, and runs of blanks around separators make no
    // empty fields.
    const std::vector<std::string> f = SplitAptFields("SPINDL/ 5000 $$  CLW");
    EXPECT_EQ(f, (std::vector<std::string>{"SPINDL", "5000", "$$", "CLW"}));
    // Two commas in a row do make an empty field, so later fields keep their positions.
    EXPECT_EQ(SplitAptFields("A/1,,2"), (std::vector<std::string>{"A", "1", "", "2"}));
    // Inside quotes blanks are kept, and a doubled quote stands for one.
    EXPECT_EQ(SplitAptFields("PARTNO \"A \"\"B\"\"\",X"),
              (std::vector<std::string>{"PARTNO", "A \"B\"", "X"}));
    EXPECT_EQ(SplitAptFields("TLON(1)"), (std::vector<std::string>{"TLON", "1"}));
}

TEST(AptReader, Spindle)
{
    auto r = Read("SPINDL/ 5000 $$  CLW");
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].S, 5000);
    EXPECT_EQ(r[0].mCodes, MBit::M3);
    EXPECT_EQ(r[0].letters, LBit::M | LBit::S);
    r = Read("SPINDL/1200\nSPINDL/OFF");
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[1].mCodes, MBit::M5);
    // The S bit is set even though OFF names no speed.
    EXPECT_EQ(r[1].letters, LBit::M | LBit::S);
    EXPECT_EQ(Read("SPINDL/CCLW")[0].mCodes, MBit::M4);
    EXPECT_TRUE(Read("SPINDL").empty());
}

TEST(AptReader, FeedMarksTheNextRecord)
{
    for (const char* feed : {"FEDRAT/IPM,20", "FEDRAT/20,IPM"}) {
        const auto r = Read(std::string(feed) + "\nGOTO/1,2,3");
        ASSERT_EQ(r.size(), 1u) << feed;
        EXPECT_EQ(r[0].F, 20) << feed;
        EXPECT_TRUE(r[0].letters & LBit::F) << feed;
    }
    // Keywords match in upper case only, so the whole feed statement is lost and the move keeps an
    // unset F.
    const auto r = Read("FEDRAT/ipm,20\nGOTO/1,2,3");
    EXPECT_EQ(r[0].F, kUnset);
    EXPECT_FALSE(r[0].letters & LBit::F);
}

TEST(AptReader, RapidAndFeedMoves)
{
    // RAPID holds for one GOTO; the third returns to G1 without a statement asking for it.
    auto r = Read("GOTO/1,2,3\nRAPID\nGOTO/4,5,6\nGOTO/7,8,9");
    EXPECT_EQ(r[0].gCodes, GBit::G1);
    EXPECT_EQ(r[1].gCodes, GBit::G0);
    EXPECT_EQ(r[2].gCodes, GBit::G1);
    r = Read("RAPID\nGOTO/1,2,3");
    EXPECT_EQ(r[0].gCodes, 0u);  // the last motion already is rapid
    r = Read("GOTO/1,2,3,0,0,1\nGOTO/1,2\nGOTO/1,2,3 $$ NOTE");
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].X, 1);
    EXPECT_EQ(r[0].Z, 3);
}

TEST(AptReader, CircleAndMovarcArcs)
{
    auto r = Read("CIRCLE/0,0,0,0,0,-1,5\nGOTO/5,0,0");
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].gCodes, GBit::G17 | GBit::G2);
    EXPECT_EQ(r[0].letters, LBit::G | LBit::I | LBit::J | LBit::X | LBit::Y | LBit::Z);
    EXPECT_EQ(r[0].X, 5);
    r = Read("CIRCLE/0,0,0,0,1,0,5\nGOTO/5,0,0");
    EXPECT_EQ(r[0].gCodes, GBit::G18 | GBit::G3);
    EXPECT_TRUE(r[0].letters & LBit::K);
    // An axis along +Z turns counter-clockwise, and here G3 stands alone without a plane bit.
    r = Read("MOVARC/CENTER,0,0,0,AXIS,0,0,1,RADIUS,5\nGOTO/5,0,0");
    EXPECT_EQ(r[0].gCodes, GBit::G3);
    // A CIRCLE with a missing field is passed over.
    EXPECT_EQ(Read("CIRCLE/0,0\nGOTO/5,0,0")[0].gCodes, GBit::G1);
}

TEST(AptReader, GoForwardArcInOneStatement)
{
    // From (10, 0) around the origin, leaving upwards: counter-clockwise.
    auto r = Read("GOTO/10,0,0\nINDIRV/0,1,0\n"
                  "TLON,GOFWD/(CIRCLE/0,0,0,10),ON,(LINE/0,0,0,0,10,0)");
    // INDIRV writes no record. Circle and line meet at (0, 10) and (0, -10), and going upwards (0,
    // 10) comes first, after a quarter turn.
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[1].X, 0);
    EXPECT_EQ(r[1].Y, 10);
    EXPECT_EQ(r[1].gCodes, GBit::G3);
    EXPECT_EQ(r[1].letters, LBit::G | LBit::X | LBit::Y | LBit::Z | LBit::I | LBit::J | LBit::K);
    // Leaving downwards: clockwise, the long way round.
    r = Read("GOTO/10,0,0\nINDIRV/0,-1,0\n"
             "TLON,GOFWD/(CIRCLE/0,0,0,10),ON,2,INTOF,(LINE/0,0,0,0,10,0),X,Y,0,10,0");
    // Clockwise from (10, 0) the circle crosses the line at (0, -10) first and reaches (0, 10)
    // after three quarters of a turn.
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[1].gCodes, GBit::G2);
    // Too few fields, or keywords that do not match: passed over.
    EXPECT_EQ(Read("TLON,GOFWD/(CIRCLE/0,0,0,10),ON").size(), 0u);
    EXPECT_EQ(Read("TLON,GOLFT/(CIRCLE/0,0,0,10),ON,(LINE/0,0,0,0,10,0)").size(), 0u);
}

TEST(AptReader, ContinuationSequenceFieldCommentsAndEnd)
{
    auto r = Read("GOTO/1,2,$\n3");
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].Z, 3);
    // A joined statement takes the number of its last line.
    EXPECT_EQ(r[0].blockNumber, 2);
    // Ten characters of statement, 61 blanks and the blank before the field put its first
    // character in column 73.
    const std::string pad(72 - 11, ' ');
    r = Read("GOTO/1,2,3" + pad + " A0000010");
    EXPECT_EQ(r.size(), 1u);
    // A field that begins with a digit is not cut off, so it counts as one more GOTO field.
    r = Read("GOTO/1,2,3" + pad + " 10000010");
    EXPECT_EQ(r.size(), 0u);  // read whole: four fields no more
    // Only LOADTL and END leave records; the five statements between them leave none.
    r = Read("LOADTL/3\nPPRINT HELLO\n$$ COMMENT\nCOOLNT/ON\nPARTNO X\nUNITS/MM\nEND");
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].T, 3);
    EXPECT_EQ(r[0].mCodes, MBit::M6);
    EXPECT_EQ(r[0].letters, LBit::M | LBit::T);
    EXPECT_EQ(r[1].mCodes, MBit::M30);
    EXPECT_TRUE(Read("LOADTL/X").empty());
}
