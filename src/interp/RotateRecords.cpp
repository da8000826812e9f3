/*
 * Walks the records in order, keeping plane, motion and rotation as modal state, and turns the
 * points of motion records about the G68 centre while a rotation is active.
 */
#include "interp/RotateRecords.h"

#include <cmath>

namespace interp {

void RotateRecords(RecordVector& records) { RecordRotation().Apply(records); }

void RecordRotation::Apply(std::span<neutralformatRec> records) {
  for (neutralformatRec& r : records) {
    if (r.gCodes & gc::G17) plane_ = 17;
    else if (r.gCodes & gc::G18) plane_ = 18;
    else if (r.gCodes & gc::G19) plane_ = 19;
    if (r.gCodes2 & gc2::G68) {
      c1_ = r.cycle1;
      c2_ = r.cycle2;
      angle_ = r.rotAngle;
      active_ = true;
    }
    // Tested after G68, so a record with both codes ends up without a rotation.
    if (r.gCodes2 & gc2::G69) active_ = false;
    if (r.gCodes & gc::G0) motion_ = 0;
    else if (r.gCodes & gc::G1) motion_ = 1;
    else if (r.gCodes & gc::G2) motion_ = 2;
    else if (r.gCodes & gc::G3) motion_ = 3;
    if (!active_ || !IsMotionRecord(r, motion_)) continue;
    if (c1_ == kVacant || c2_ == kVacant || angle_ == kVacant) continue;
    double *p1, *p2, *q1, *q2;
    if (plane_ < 18) p1 = &r.X, p2 = &r.Y, q1 = &r.I, q2 = &r.J;
    else if (plane_ == 18) p1 = &r.X, p2 = &r.Z, q1 = &r.I, q2 = &r.K;
    else p1 = &r.Y, p2 = &r.Z, q1 = &r.J, q2 = &r.K;
    // The factor turns degrees into radians: 90 becomes about 1.5708.
    const double t = angle_ * 0.017453293;
    const double ct = std::cos(t), sn = std::sin(t);
    auto turn = [&](double* a1, double* a2) {
      if (*a1 == kVacant || *a2 == kVacant) return;
      // Both offsets are taken before either coordinate is overwritten, since each result needs
      // both.
      const double a = *a1 - c1_, b = *a2 - c2_;
      *a1 = c1_ + a * ct - b * sn;
      *a2 = c2_ + a * sn + b * ct;
    };
    turn(p1, p2);
    if (motion_ == 2 || motion_ == 3) turn(q1, q2);
  }
}

}  // namespace interp
