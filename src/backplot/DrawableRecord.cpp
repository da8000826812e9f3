#include "backplot/DrawableRecord.h"

#include "platform/TraceCodes.h"

namespace backplot {

using namespace interp;

namespace {
constexpr uint32_t kMotion = gc::G0 | gc::G1 | gc::G2 | gc::G3;
constexpr uint32_t kModalSet = gc::G17 | gc::G18 | gc::G19 | gc::G40 | gc::G41 | gc::G42 | gc::G43 |
                               gc::G44 | gc::G49 | gc::G54_59 | gc::G70_79 | gc::G80 | gc::G81_89 |
                               gc::G90 | gc::G91 | gc::G98 | gc::G99;
}  // namespace

bool IsDrawableRecord(const neutralformatRec& rec, bool multiaxis, bool& yWordSeen) {
  SetTraceCode(11016);
  const bool namesY = (rec.letters & lt::Bit('Y')) != 0;
  if (rec.gCodes & kMotion) {
    if (namesY) yWordSeen = true;
    return true;
  }
  if (rec.gCodes & ~kModalSet) return false;
  if (rec.letters & lt::Bit('X')) return true;
  if (namesY) {
    yWordSeen = true;
    return true;
  }
  if (rec.letters & (lt::Bit('Z') | lt::Bit('I') | lt::Bit('J') | lt::Bit('K'))) return true;
  return multiaxis && (rec.letters & lt::Bit('C'));
}

}  // namespace backplot
