// Corner rounding (RND) and chamfer (CHF) of the conversational reader, and
// the reduced approach (APPR) and departure (DEP). A corner block names the
// end of the straight move before it; the next straight move completes it by
// rewriting the move's record (shortened into the corner) and the corner
// block's own placeholder record (the arc or chamfer line). Both records are
// remembered by index, so records written in between are left alone. A corner
// that cannot be made stays sharp and its reason goes to the block messages.
#include <cmath>

#include "interp/ConversationalReader.h"
#include "interp/ReaderGeometry.h"
#include "ncwords/Geometry.h"
#include "ncwords/WordTests.h"

namespace interp {

namespace {

bool Known(double v) { return !IsVacant(v); }

}  // namespace

bool ConversationalReader::Rnd() {
  if (lastKeyword_ != "L") {
    Message("Rounding ignored: RND must follow a straight line L");
    return false;
  }
  pendingRounding_ = true;
  roundingRadius_ = modalRadius_;
  feedAfterCorner_ = (rec_.letters & lt::Bit('F')) ? lastFeed_ : kVacant;
  write_ = true;
  lastKeyword_ = "RND";
  cornerHere_ = true;
  cornerMove_ = lineMoveRecord_;
  cornerPlaceholder_ = -1;
  return true;
}

bool ConversationalReader::Chf(size_t j) {
  write_ = false;
  if (lastKeyword_ != "L") {
    Message("Chamfer ignored: CHF must follow a straight line L");
    return false;
  }
  double length;
  if (j + 1 < words_.size() && ParseFloatDot(words_[j + 1], length)) {
    chamferLength_ = length;
    write_ = true;
    pendingChamfer_ = true;
    feedAfterCorner_ = (rec_.letters & lt::Bit('F')) ? lastFeed_ : kVacant;
    cornerHere_ = true;
    cornerMove_ = lineMoveRecord_;
    cornerPlaceholder_ = -1;
  }
  lastKeyword_ = "CHF";
  return true;
}

// The F word of a corner block feeds the corner alone: the block after it
// goes back to the feed before, unless it names a feed of its own. A corner
// block without F changes no feed.
void ConversationalReader::EndCornerFeed() {
  if (Known(feedAfterCorner_) && !(rec_.letters & lt::Bit('F'))) rec_.F = feedAfterCorner_;
  feedAfterCorner_ = kVacant;
}

void ConversationalReader::RefuseCorner(const std::string& reason) { Message("Corner left sharp: " + reason); }

// A (start of the move into the corner), B (the corner) and C (this block's
// end) on the plane axes of the block's plane; false (with the reason in the
// block messages) when the corner statement was not the last one, a leg has
// no length, a point is unknown or the corner's records are missing.
bool ConversationalReader::CornerPoints(const char* keyword, double a[2], double b[2], double c[2], int& first,
                                        int& second) {
  if (lastKeyword_ != keyword) {
    RefuseCorner(std::string("another statement came between ") + keyword + " and the next line");
    return false;
  }
  plane_ = PlaneFromLetters(rec_.letters);
  int third;
  PlaneAxes(plane_, first, second, third);
  const int axes[2] = {first, second};
  for (int k = 0; k < 2; ++k) {
    const int ax = axes[k];
    a[k] = moveStart_[ax];
    b[k] = cur_[ax];
    c[k] = AxisGiven(ax) ? end_[ax] : cur_[ax];
    if (!Known(a[k]) || !Known(b[k]) || !Known(c[k])) {
      RefuseCorner("a corner point is unknown");
      return false;
    }
  }
  if ((a[0] == b[0] && a[1] == b[1]) || (b[0] == c[0] && b[1] == c[1])) {
    RefuseCorner("a line of the corner has no length");
    return false;
  }
  const long long count = static_cast<long long>(out_.Count());
  if (cornerMove_ < 0 || cornerPlaceholder_ <= cornerMove_ || cornerPlaceholder_ >= count) {
    RefuseCorner("the line into the corner wrote no record");
    return false;
  }
  return true;
}

void ConversationalReader::CompleteRounding() {
  pendingRounding_ = false;
  EndCornerFeed();
  double A[2], B[2], C[2];
  int first, second;
  if (!CornerPoints("RND", A, B, C, first, second)) return;
  double l1[3], l2[3], cand[8];
  LineThroughPoints(A[0], A[1], B[0], B[1], l1);
  LineThroughPoints(B[0], B[1], C[0], C[1], l2);
  if ((l1[0] == l2[0] && l1[2] == l2[2]) ||
      !OffsetLineIntersections(l1[0], l1[1], l1[2], l2[0], l2[1], l2[2], roundingRadius_, cand)) {
    RefuseCorner("the lines are parallel");
    return;
  }
  const double triangle[6] = {A[0], A[1], B[0], B[1], C[0], C[1]};
  int found = -1;
  for (int k = 0; k < 4 && found < 0; ++k)
    if (PointInTriangle(triangle, cand[2 * k], cand[2 * k + 1])) found = k;
  if (found < 0) {
    Message("No center selected");
    return;
  }
  const double M[2] = {cand[2 * found], cand[2 * found + 1]};
  double T1[2], T2[2];
  FootOfPerpendicular(A[0], A[1], B[0], B[1], M[0], M[1], T1[0], T1[1]);
  FootOfPerpendicular(B[0], B[1], C[0], C[1], M[0], M[1], T2[0], T2[1]);

  neutralformatRec& move = out_[static_cast<size_t>(cornerMove_)];
  RecordAxis(move, first) = T1[0];
  RecordAxis(move, second) = T1[1];

  const double len = std::hypot(B[0] - A[0], B[1] - A[1]);
  double u[2] = {(B[0] - A[0]) / len, (B[1] - A[1]) / len};
  if (std::fabs(u[0]) == 1) u[1] = 0;
  if (std::fabs(u[1]) == 1) u[0] = 0;

  neutralformatRec& arc = out_[static_cast<size_t>(cornerPlaceholder_)];
  RecordAxis(arc, first) = T2[0];
  RecordAxis(arc, second) = T2[1];
  double* centre[3] = {&arc.I, &arc.J, &arc.K};
  *centre[first] = M[0];
  *centre[second] = M[1];
  // The third coordinate: the arc's start, the end of the move before it.
  const int third = 3 - first - second;
  *centre[third] = RecordAxis(move, third);
  arc.letters = lt::Bit('G');
  arc.gCodes2 = 0;
  double p[2] = {T1[0], T1[1]}, q[2] = {T2[0], T2[1]};
  double side = ArcSideTest(u, p, q, M);
  if (plane_ == 18) side = -side;
  arc.gCodes = (side > 0 ? gc::G2 : gc::G3) | PlaneBit(plane_);

  cur_[first] = T2[0];
  cur_[second] = T2[1];
}

void ConversationalReader::CompleteChamfer() {
  pendingChamfer_ = false;
  EndCornerFeed();
  double A[2], B[2], C[2];
  int first, second;
  if (!CornerPoints("CHF", A, B, C, first, second)) return;
  const double ab = std::hypot(B[0] - A[0], B[1] - A[1]), bc = std::hypot(C[0] - B[0], C[1] - B[1]);
  const double len = chamferLength_;
  if (!(len > 0) || len > ab || len > bc) {
    RefuseCorner("the chamfer does not fit the lines");
    return;
  }
  neutralformatRec& move = out_[static_cast<size_t>(cornerMove_)];
  RecordAxis(move, first) = A[0] + (B[0] - A[0]) * (ab - len) / ab;
  RecordAxis(move, second) = A[1] + (B[1] - A[1]) * (ab - len) / ab;
  neutralformatRec& line = out_[static_cast<size_t>(cornerPlaceholder_)];
  RecordAxis(line, first) = B[0] + (C[0] - B[0]) * len / bc;
  RecordAxis(line, second) = B[1] + (C[1] - B[1]) * len / bc;
  line.letters = lt::Bit('G');
  line.gCodes |= gc::G1;
}

}  // namespace interp
