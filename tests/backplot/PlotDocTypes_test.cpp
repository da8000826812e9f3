// Plots of APT/CL and conversational documents, and of a document type no
// reader reads.
#include <gtest/gtest.h>

#include "PlotHelper.h"

using namespace backplot;
using namespace backplot::test;

namespace {

TEST(PlotDocTypes, AptGotoWithToolAxisVector) {
  PlotOptions o;
  o.docType = 2;
  PlotRun r;
  Plot(r, Program({"FEDRAT/IPM,20", "GOTO/1,2,3", "GOTO/4,5,6,0,0,1", "FINI"}), o);
  ASSERT_EQ(r.result, BuildResult::Built);
  const PointList& p = r.data.points;
  // Two GOTO points and the end marker make three; stopping here also keeps size() - 2 from
  // wrapping.
  ASSERT_GE(p.size(), 3u);
  // The end marker closes the list, so the last programmed point is the one before it.
  const PlotPoint last = p[p.size() - 2];
  EXPECT_DOUBLE_EQ(last.X, 4);
  EXPECT_DOUBLE_EQ(last.Z, 6);
  EXPECT_EQ(last.Marks & pm::AptVector, pm::AptVector);
  // The fields after X, Y and Z are the axis vector 0,0,1; W takes its third component.
  EXPECT_DOUBLE_EQ(last.W, 1);
  EXPECT_FALSE(r.data.showMessages);  // the panel is for CNC programs
}

TEST(PlotDocTypes, AptFieldThatIsNotANumberIsReported) {
  PlotOptions o;
  o.docType = 2;
  PlotRun r;
  Plot(r, Program({"GOTO/1,2,3", "GOTO/4,X,6"}), o);
  ASSERT_EQ(r.result, BuildResult::Built);
  ASSERT_EQ(r.data.messages.size(), 1u);
  // Blocks count from 1, so the second line is block 2; a bad field costs a message, not the Built
  // result.
  EXPECT_EQ(r.data.messages[0], "Block 2: field \"X\" is not a number");
}

TEST(PlotDocTypes, ConversationalLines) {
  PlotOptions o;
  o.docType = 3;
  PlotRun r;
  Plot(r, Program({"BEGIN PGM 1 MM", "L X+0 Y+0 Z+10 FMAX", "L Z-1 F100", "L X+10", "END PGM 1 MM"}), o);
  ASSERT_EQ(r.result, BuildResult::Built);
  const PointList& p = r.data.points;
  ASSERT_GE(p.size(), 4u);
  EXPECT_DOUBLE_EQ(p[p.size() - 2].X, 10);
  // "L X+10" names no Z, so the -1 of the line before it still holds.
  EXPECT_DOUBLE_EQ(p[p.size() - 2].Z, -1);
}

TEST(PlotDocTypes, OtherTypesGiveTheEndMarkerAlone) {
  PlotOptions o;
  o.docType = 1;
  PlotRun r;
  Plot(r, Program({"G0 X1 Y1"}), o);
  ASSERT_EQ(r.result, BuildResult::Built);
  EXPECT_EQ(r.data.points.size(), 1u);
}

}  // namespace
