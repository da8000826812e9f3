/*
 * Judges a record by its G codes first, and by its address letters only when those codes leave it
 * open.
 */
#include "backplot/DrawableRecord.h"

#include "platform/TraceCodes.h"

namespace backplot {

using namespace interp;

namespace {
constexpr uint32_t kMotion = gc::G0 | gc::G1 | gc::G2 | gc::G3;
}  // namespace

bool IsDrawableRecord(const neutralformatRec& rec, bool multiaxis, bool& yWordSeen) {
  SetTraceCode(11016);
  const bool namesY = (rec.letters & lt::Bit('Y')) != 0;
  if (rec.gCodes & kMotion) {
    if (namesY) yWordSeen = true;
    return true;
  }
  // Motion codes have returned by now, so G1 beside a non-modal code still draws, while G4 with X
  // stops here.
  if (rec.gCodes & ~gc::ModalOnly) return false;
  if (rec.letters & lt::Bit('X')) return true;
  if (namesY) {
    yWordSeen = true;
    return true;
  }
  if (rec.letters & (lt::Bit('Z') | lt::Bit('I') | lt::Bit('J') | lt::Bit('K'))) return true;
  return multiaxis && (rec.letters & lt::Bit('C'));
}

}  // namespace backplot
