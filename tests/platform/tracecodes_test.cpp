/*
 * Checks that a new trace code pushes the former one into prevCode, and that the error box text
 * adds codes and step only when there are some.
 */
#include "platform/TraceCodes.h"

#include <gtest/gtest.h>

TEST(TraceCodes, CodesShiftAndTheStepStays)
{
    // Clears codes left in the shared trace state by earlier callers.
    ResetTraceState();
    SetTraceStep(7);
    SetTraceCode(10150);
    SetTraceCode(10154);
    TraceState s = GetTraceState();
    EXPECT_EQ(s.code, 10154);
    EXPECT_EQ(s.prevCode, 10150);
    EXPECT_EQ(s.step, 7);
    EXPECT_EQ(ErrorBoxText("X"), "X\n\nInternal error \nC=10154 P=10150 s=7");
}

TEST(TraceCodes, ErrorBoxWithoutACodeOrMessage)
{
    EXPECT_EQ(ErrorBoxText("Boom", TraceState{}), "Boom\n\nInternal error ");
    EXPECT_EQ(ErrorBoxText("", TraceState{}), "\n\nInternal error ");
    EXPECT_EQ(ErrorBoxText("m", TraceState{11023, 11022, -4}), "m\n\nInternal error \nC=11023 P=11022 s=-4");
}
