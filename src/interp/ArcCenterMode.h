#pragma once
// Decides how a G-code program gives the centres of its G2/G3 arcs by letting
// its first 16 arcs with I, J, K words vote: 0 no such arc, 1 relative to the
// start point (ties included), 2 absolute. With the lathe flag, X and I are
// diameters (halved) and the plane starts as G18.

#include <functional>
#include <string_view>

#include "ncwords/NcWordContext.h"

namespace interp {

// The whole text: every line that ends with CR, LF or CR LF is examined; text
// after the last line end is not.
int DetectArcCenterMode(std::string_view text, bool lathe, const NcWordContext& context);

// The same over lines that each count as ended.
int DetectArcCenterMode(int lineCount, const std::function<std::string_view(int)>& lineAt,
                        bool lathe, const NcWordContext& context);

}  // namespace interp
