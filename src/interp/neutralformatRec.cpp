#include "interp/neutralformatRec.h"

namespace interp {

neutralformatRec StartRecord() {
  neutralformatRec r{};
  r.recNo = 0;
  r.blockNo = 0;
  r.cycleCodes = cc::Base;
  r.fixture = 0;
  r.seqNo = kVacant;
  r.F = r.S = r.T = kVacant;
  r.X = r.Y = r.Z = 0.0;
  r.I = r.J = r.K = 0.0;
  r.U = r.V = r.W = kVacant;
  r.A = r.B = r.C = 0.0;
  r.R = kVacant;
  r.rotAngle = 0.0;
  r.progNo = kVacant;
  r.P = kVacant;
  r.cycleZ = kVacant;
  r.repeatMark = kVacant;
  r.Q = kVacant;
  r.offsetNo = kVacant;
  r.cycle1 = r.cycle2 = r.cycle3 = 0.0;
  r.cycle4 = r.cycle5 = r.cycle6 = kVacant;
  return r;
}

bool IsMotionRecord(const neutralformatRec& rec, double modalMotion) {
  if (rec.gCodes & (gc::G0 | gc::G1 | gc::G2 | gc::G3)) return true;
  constexpr uint32_t kModalOnly = gc::G17 | gc::G18 | gc::G19 | gc::G40 | gc::G41 | gc::G42 |
                                  gc::G43 | gc::G44 | gc::G49 | gc::G54_59 | gc::G70_79 |
                                  gc::G80 | gc::G81_89 | gc::G90 | gc::G91 | gc::G98 | gc::G99;
  if (rec.gCodes & ~kModalOnly) return false;
  constexpr uint32_t kXYZ = lt::Bit('X') | lt::Bit('Y') | lt::Bit('Z');
  constexpr uint32_t kIJK = lt::Bit('I') | lt::Bit('J') | lt::Bit('K');
  if (rec.letters & kXYZ) return true;
  return modalMotion >= 0.0 && modalMotion <= 3.0 && (rec.letters & kIJK) != 0;
}

}  // namespace interp
