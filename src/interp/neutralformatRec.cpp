/*
 * Supplies the record a read starts from and judges from a record's code and letter bits whether
 * it moves.
 */
#include "interp/neutralformatRec.h"

namespace interp {

neutralformatRec StartRecord() {
  // The braces zero what is not set below, such as the code words.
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
  // G4 with X stops here; G90 with X goes on and is a move.
  if (rec.gCodes & ~gc::ModalOnly) return false;
  constexpr uint32_t kXYZ = lt::Bit('X') | lt::Bit('Y') | lt::Bit('Z');
  constexpr uint32_t kIJK = lt::Bit('I') | lt::Bit('J') | lt::Bit('K');
  if (rec.letters & kXYZ) return true;
  // Vacant is the largest double, so it fails the upper bound.
  return modalMotion >= 0.0 && modalMotion <= 3.0 && (rec.letters & kIJK) != 0;
}

}  // namespace interp
