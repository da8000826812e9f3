#pragma once
// The modal state of one plot build while it walks the records: what the
// machine would hold (plane, motion, cycle, offsets, rotaries, F, S, T), the
// point being assembled and the step counter. Not kept after the build.

#include <cfloat>
#include <climits>

#include "backplot/PlotPoint.h"
#include "backplot/PlotSettings.h"
#include "backplot/PlotToolList.h"

namespace backplot {

struct PlotWalkState {
  static constexpr int kNoMotion = INT_MAX;  // before the first G0-G3 ("above 1")

  double cur[6] = {0, 0, 0, 0, 0, 0};  // X, Y, Z, I, J, K in program coordinates
  double prev[3] = {0, 0, 0};          // start point of the next arc
  int motion = kNoMotion;              // 0 rapid, 1 linear, 2 clockwise, 3 counter-clockwise
  int plane = 17;
  bool polar = false;
  int savedPlane = 17;
  bool incremental = false, compLeft = false, compRight = false;
  bool inCycle = false;
  bool returnToR = false;  // G99
  double rLevel = kNone;
  bool firstMove = true;   // the next straight move is a pen-up positioning move
  double prevF = kNone, prevS = kNone, prevT = kNone;
  double lastA = 0, lastB = 0, lastC = 0;
  double minA = kNone, maxA = DBL_MIN, minB = kNone, maxB = DBL_MIN;
  Offset3 fixture, g92;
  Offset3 datum;  // the origin a G52 (a conversational datum shift) moved to
  double guideU = kNone, guideV = kNone, guideW = 0;  // Wire EDM upper guide
  PlotPoint pt;  // the point being assembled; kept from record to record
  int counter = 1;
  int lastBlock = kNoInt;
  bool blockLeft = false;  // a record of another block came since lastBlock's last step
  bool endFlag = false, overplotSeen = false, realMove = false;
  bool overplotPending = false;  // the second program has made no point yet
  long long firstPenUp = -1;
  bool rotaryChanged = false;
  PlotToolList::Cursor cursor;
  bool cWordSeen = false;
  bool inToolImageBlock = false;
  int unknownFixtureReported = 0;

  // Every record passes through here first: a record of another block ends
  // the current pass through lastBlock.
  void SeeRecord(int blockNo) {
    if (blockNo != lastBlock) blockLeft = true;
  }
  // The point buffer's StepNo for a record of this block; a new block, or a
  // new pass through the same block (a loop), moves the counter on, so all
  // points of one record share one step number.
  void TakeStep(int blockNo) {
    pt.StepNo = counter;
    if (blockNo != lastBlock || blockLeft) {
      ++counter;
      lastBlock = blockNo;
      blockLeft = false;
    }
  }
  // What a program position adds to be in the plot frame.
  Offset3 Shift() const {
    return {fixture.X + g92.X + datum.X, fixture.Y + g92.Y + datum.Y, fixture.Z + g92.Z + datum.Z};
  }
  double ZShift() const { return Shift().Z; }
};

}  // namespace backplot
