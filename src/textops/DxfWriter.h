#pragma once
// The converter's DXF writer: the tool path as an ENTITIES section of text
// DXF. Feed moves are LINEs, arcs ARCs (G18 and G19 arcs with their
// extrusion direction), drilling positions POINTs on layer "CYCLE", the tool
// axis of five-axis data extra LINEs; the layer of a path entity is its tool
// number (1 without one). Rapid moves draw nothing.

#include "interp/LineSource.h"
#include "interp/RecordStream.h"
#include "textops/ConvertSettings.h"

namespace textops {

ConvertResult WriteDxf(const interp::RecordStream& records, const interp::LineSource& source,
                       const ConvertSettings& settings, InputKind input);

}  // namespace textops
