// Circles and polar moves of the conversational reader: the pole CC, arcs C
// (about the pole), CR (by radius), CT (tangent to the last straight move),
// the helix CP and the polar line LP, with the polar words PA, IPA, PR, IPR.
#include <algorithm>
#include <cmath>

#include "interp/ConversationalReader.h"
#include "interp/ReaderGeometry.h"
#include "ncwords/Geometry.h"

namespace interp {

namespace {

constexpr double kDegToRad = 0.017453293;

bool Known(double v) { return !IsVacant(v); }

double Snap(double v) { return std::fabs(v) < 0.00001 ? 0.0 : v; }

}  // namespace

void ConversationalReader::PolarAngleWord(double value, bool incremental) {
  polarAngle_ = incremental ? polarAngle_ + value : value;
  if (polarAngle_ > 360) polarAngle_ = std::fmod(polarAngle_, 360.0);
  polarIncrement_ = value;
  polarIncremental_ = incremental;
}

void ConversationalReader::RotationCodes() {
  rec_.letters |= lt::Bit('G');
  if (rotation_ == 2) rec_.gCodes |= gc::G2;
  else if (rotation_ == 3) rec_.gCodes |= gc::G3;
}

// Centre (c1, c2) on the plane axes; the third centre field takes the start's
// coordinate on the remaining axis.
void ConversationalReader::CentreFields(double c1, double c2, const double start[3]) {
  int a, b, t;
  PlaneAxes(plane_, a, b, t);
  double* centre[3] = {&rec_.I, &rec_.J, &rec_.K};
  *centre[a] = c1;
  *centre[b] = c2;
  *centre[t] = start[t];
}

// CC: the circle centre and pole; the pole angle becomes the direction from
// the pole to the current position in the new working plane.
void ConversationalReader::Cc() {
  for (int a = 0; a < 3; ++a) {
    if (AxisGiven(a)) centre_[a] = end_[a];
    else if (Known(cur_[a])) centre_[a] = cur_[a];
  }
  plane_ = PlaneFromLetters(rec_.letters);
  lastKeyword_ = "CC";
  int a, b, t;
  PlaneAxes(plane_, a, b, t);
  if (Known(cur_[a]) && Known(cur_[b])) {
    const double angle = VectorAngle(cur_[a] - centre_[a], cur_[b] - centre_[b]);
    if (angle != kNoDirection) polarAngle_ = angle;
  }
}

void ConversationalReader::C() {
  RotationCodes();
  const double start[3] = {cur_[0], cur_[1], cur_[2]};
  // An arc about the pole turns in the pole's plane: a C block that names
  // one axis (C X+60 after CC X+55 Z+0) or all three keeps it; only two
  // named axes choose the plane themselves.
  const uint32_t axes = rec_.letters & (lt::Bit('X') | lt::Bit('Y') | lt::Bit('Z'));
  if (axes && (axes & (axes - 1)) && axes != (lt::Bit('X') | lt::Bit('Y') | lt::Bit('Z')))
    plane_ = PlaneFromLetters(rec_.letters);
  TakeGivenAxes();
  int a, b, t;
  PlaneAxes(plane_, a, b, t);
  rec_.I = centre_[0];
  rec_.J = centre_[1];
  rec_.K = centre_[2];
  if (Known(start[t])) CentreFields(centre_[a], centre_[b], start);
  write_ = true;
  lastKeyword_ = "C";
}

void ConversationalReader::Cr() {
  RotationCodes();
  double start[3] = {cur_[0], cur_[1], cur_[2]};
  plane_ = PlaneFromLetters(rec_.letters);
  TakeGivenAxes();
  int a, b, t;
  PlaneAxes(plane_, a, b, t);
  double r = modalRadius_;
  if ((rotation_ == 3 && plane_ == 17) || (rotation_ == 2 && plane_ == 18) || (rotation_ == 3 && plane_ == 19))
    r = -r;
  if (r == 0) rec_.errors |= er::ZeroRadius;
  if (Known(start[a]) && Known(start[b]) && Known(cur_[a]) && Known(cur_[b])) {
    if (start[a] == cur_[a] && start[b] == cur_[b]) rec_.errors |= er::FullCircleByRadius;
    double c1 = (start[a] + cur_[a]) / 2, c2 = (start[b] + cur_[b]) / 2;
    ArcCentreFromRadius(start[a], start[b], cur_[a], cur_[b], r, c1, c2);
    CentreFields(c1, c2, start);
  }
  write_ = true;
  lastKeyword_ = "CR";
}

// CT: the arc that leaves the start along the last straight move. The end
// point mirrored in the normal at the start gives a third point of the circle.
void ConversationalReader::Ct() {
  plane_ = PlaneFromLetters(rec_.letters);
  int a, b, t;
  PlaneAxes(plane_, a, b, t);
  const double s3[3] = {cur_[0], cur_[1], cur_[2]};
  TakeGivenAxes();
  const double s[2] = {s3[a], s3[b]}, e[2] = {cur_[a], cur_[b]};
  const bool known = Known(s[0]) && Known(s[1]) && Known(e[0]) && Known(e[1]) && Known(moveStart_[a]) &&
                     Known(moveStart_[b]);
  const double d[2] = {known ? s[0] - moveStart_[a] : 0.0, known ? s[1] - moveStart_[b] : 0.0};
  const double theta = VectorAngle(d[0], d[1]);
  if (theta == kNoDirection) {
    rec_.errors |= 0x100;
    write_ = true;
    return;
  }
  const double tr = theta * kDegToRad, ct = std::cos(tr), st = std::sin(tr);
  const double v[2] = {e[0] - s[0], e[1] - s[1]};
  const double along = -(v[0] * ct + v[1] * st), across = -v[0] * st + v[1] * ct;
  const double q[2] = {s[0] + along * ct - across * st, s[1] + along * st + across * ct};
  double points[6] = {q[0], q[1], s[0], s[1], e[0], e[1]};
  double circle[3];
  rec_.letters |= lt::Bit('G');
  if (!CircleFrom3Points(points, circle)) {
    rec_.gCodes |= gc::G1;  // the end lies on the tangent: a straight move
  } else {
    CentreFields(circle[0], circle[1], s3);
    const double len = std::hypot(d[0], d[1]);
    const double u[2] = {d[0] / len, d[1] / len};
    neutralformatRec arc{};
    arc.X = e[0], arc.Y = e[1], arc.I = circle[0], arc.J = circle[1];
    double side = SideOfLine(u, arc, s);
    if (plane_ == 18) side = -side;
    rec_.gCodes |= side > 0 ? gc::G3 : gc::G2;
  }
  write_ = true;
  lastKeyword_ = "CT";
}

void ConversationalReader::Lp() {
  const double px = centre_[0] + polarRadius_ * std::cos(polarAngle_ * kDegToRad);
  const double py = centre_[1] + polarRadius_ * std::sin(polarAngle_ * kDegToRad);
  rec_.X = px;
  rec_.Y = py;
  if (!modalCycleCall_) {
    rec_.letters |= lt::Bit('G');
    rec_.gCodes |= gc::G1;
    if (apprDep_) rec_.status |= 0x80000001;
    write_ = true;
    for (int k = 0; k < 3; ++k) moveStart_[k] = cur_[k];
  }
  end_[0] = cur_[0] = px;
  end_[1] = cur_[1] = py;
  if (AxisGiven(2)) rec_.Z = cur_[2] = end_[2];
  if (modalCycleCall_) {
    if (ExpandCycleCall(cycle_, cur_)) write_ = true;
    rec_.status |= 0x80000002;
    for (int k = 0; k < 3; ++k) moveStart_[k] = cur_[k];
  }
  lastKeyword_ = "LP";
}

// CP: a helix about the pole in the working plane. Up to one turn it is one
// record; a multi-turn IPA writes one record per started turn, rising evenly
// from the start to the block's end on the remaining axis.
void ConversationalReader::Cp() {
  RotationCodes();
  int a, b, t;
  PlaneAxes(plane_, a, b, t);
  rec_.I = centre_[0];
  rec_.J = centre_[1];
  rec_.K = centre_[2];
  // Each record's centre lies in the plane through its own start.
  double* centreT = t == 0 ? &rec_.I : t == 1 ? &rec_.J : &rec_.K;
  if (Known(cur_[t])) *centreT = cur_[t];
  lastKeyword_ = "CP";
  const double s1 = Known(cur_[a]) ? cur_[a] : RecordAxis(rec_, a);
  const double s2 = Known(cur_[b]) ? cur_[b] : RecordAxis(rec_, b);
  const double rho = std::hypot(s1 - centre_[a], s2 - centre_[b]);
  auto place = [&](double angle) {
    RecordAxis(rec_, a) = Snap(centre_[a] + rho * std::cos(angle * kDegToRad));
    RecordAxis(rec_, b) = Snap(centre_[b] + rho * std::sin(angle * kDegToRad));
  };
  const double turns = std::fabs(polarIncrement_);
  if (turns <= 360) {
    place(polarAngle_);
    if (AxisGiven(t)) RecordAxis(rec_, t) = end_[t];
    for (int k = 0; k < 3; ++k) cur_[k] = RecordAxis(rec_, k);
    write_ = true;
    return;
  }
  if (turns > 5400 || !polarIncremental_) return;
  const double sign = polarIncrement_ < 0 ? -1.0 : 1.0;
  const double startAngle = polarAngle_ - polarIncrement_;
  const double riseStart = Known(cur_[t]) ? cur_[t] : RecordAxis(rec_, t);
  const double riseEnd = AxisGiven(t) && Known(end_[t]) ? end_[t] : riseStart;
  double swept = 0;
  while (swept < turns && !stopped_) {
    swept = std::min(swept + 360, turns);
    *centreT = Known(cur_[t]) ? cur_[t] : RecordAxis(rec_, t);
    place(std::fmod(startAngle + sign * swept, 360.0));
    RecordAxis(rec_, t) = riseStart + (riseEnd - riseStart) * (swept / turns);
    for (int k = 0; k < 3; ++k) cur_[k] = RecordAxis(rec_, k);
    rec_.progNo = currentLabel_;
    rec_.gCodes |= (incUsed_ ? gc::G91 : gc::G90) | PlaneBit(plane_);
    rec_.status = 0;
    Append(rec_);
    ++rec_.recNo;
  }
}

}  // namespace interp
