#pragma once
// Bits of neutralformatRec that the converter's writers read beyond those the
// record header names, and the small tests on them the writers share.
#include <cmath>
#include <cstdint>

#include "interp/RecordStream.h"
#include "interp/neutralformatRec.h"

namespace textops::rb {

// status
inline constexpr uint32_t Comment = 0x4;       // the block holds a comment
inline constexpr uint32_t HWithG43 = 0x8;      // D/H number is a length offset
inline constexpr uint32_t DWithG41 = 0x10;     // D/H number is a radius offset
inline constexpr uint32_t AptText = 0x20;      // PPRINT (D/H 1) or INSERT (D/H 2)
inline constexpr uint32_t AuxFun = 0x40, PreFun = 0x80;  // APT AUXFUN, PREFUN: D/H is the number
inline constexpr uint32_t Clearance = 0x80000008;        // conversational cycle-clearance move
// errors
inline constexpr uint32_t NotConverted = 0x200, Partial = 0x400;
// mCodes beyond the named ones
inline constexpr uint32_t M3 = 0x8, M4 = 0x10, M5 = 0x20, M6 = 0x40, M7 = 0x80, M8 = 0x100, M9 = 0x200,
                          M19 = 0x400, M20 = 0x800, M25 = 0x1000, M26 = 0x2000, M13 = 0x80000, M14 = 0x100000;
// letters: conversational IX, IY, IZ
inline constexpr uint32_t IncrementalLetters = 0x8000000 | 0x10000000 | 0x20000000;
// gCodes: any drilling or turning cycle
inline constexpr uint32_t CycleBits = interp::gc::G70_79 | interp::gc::G81_89;

inline bool Has(const interp::neutralformatRec& r, char letter) { return (r.letters & interp::lt::Bit(letter)) != 0; }

// A turning cycle (G70-G76): one block does the whole cycle, so no cycle
// state goes on after it (a lathe has no G80 to end one).
inline bool TurningCycle(const interp::neutralformatRec& r) {
  constexpr uint32_t kTurning = interp::cc::G70 | interp::cc::G71 | interp::cc::G72 | interp::cc::G73 |
                                interp::cc::G74 | interp::cc::G75 | interp::cc::G76;
  return (r.gCodes & interp::gc::G70_79) && (r.cycleCodes & kTurning);
}

// A lathe's T word: T0101 is tool 1 with its offset 1; a T under 100 names
// the tool alone (offset vacant). An offset 0 cancels the offset.
struct TurretTool {
  double tool, offset;
};
inline TurretTool SplitTurretTool(double t) {
  if (t < 100) return {t, interp::kVacant};
  const double tool = std::trunc(t / 100);
  return {tool, t - tool * 100};
}

}  // namespace textops::rb
