#include "interp/RotateRecords.h"

#include <cmath>

namespace interp {

void RotateRecords(RecordVector& records) {
  int plane = 17;
  bool active = false;
  double c1 = 0, c2 = 0, angle = 0;
  double motion = kVacant;
  for (neutralformatRec& r : records) {
    if (r.gCodes & gc::G17) plane = 17;
    else if (r.gCodes & gc::G18) plane = 18;
    else if (r.gCodes & gc::G19) plane = 19;
    if (r.gCodes2 & gc2::G68) {
      c1 = r.cycle1;
      c2 = r.cycle2;
      angle = r.rotAngle;
      active = true;
    }
    if (r.gCodes2 & gc2::G69) active = false;
    if (r.gCodes & gc::G0) motion = 0;
    else if (r.gCodes & gc::G1) motion = 1;
    else if (r.gCodes & gc::G2) motion = 2;
    else if (r.gCodes & gc::G3) motion = 3;
    if (!active || !IsMotionRecord(r, motion)) continue;
    if (c1 == kVacant || c2 == kVacant || angle == kVacant) continue;
    double *p1, *p2, *q1, *q2;
    if (plane < 18) p1 = &r.X, p2 = &r.Y, q1 = &r.I, q2 = &r.J;
    else if (plane == 18) p1 = &r.X, p2 = &r.Z, q1 = &r.I, q2 = &r.K;
    else p1 = &r.Y, p2 = &r.Z, q1 = &r.J, q2 = &r.K;
    const double t = angle * 0.017453293;
    const double ct = std::cos(t), sn = std::sin(t);
    auto turn = [&](double* a1, double* a2) {
      if (*a1 == kVacant || *a2 == kVacant) return;
      const double a = *a1 - c1, b = *a2 - c2;
      *a1 = c1 + a * ct - b * sn;
      *a2 = c2 + a * sn + b * ct;
    };
    turn(p1, p2);
    if (motion == 2 || motion == 3) turn(q1, q2);
  }
}

}  // namespace interp
