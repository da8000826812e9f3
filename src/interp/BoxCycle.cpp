/*
 * Turns one box cycle block into its corner moves: the block's words update the remembered target
 * and taper, then the same record is rewritten for each move. Memory persists between calls, so
 * later blocks may give only the words that change.
 */
#include "interp/BoxCycle.h"

#include <cctype>

namespace interp {

void ExpandTurningBoxCycle(const BoxCycleInput& in, RecordSink& out, neutralformatRec& rec,
                           double& curX, double& curZ, BoxCycleMemory& m) {
  if (in.motion != 90 && in.motion != 92) return;
  if (rec.gCodes & (gc::G90 | gc::G92)) {
    m.targetX = m.startX = in.startX;
    m.targetZ = m.startZ = in.startZ;
    m.taper = 0;
  }
  const parseBlockEx& w = *in.words;
  for (int j = 1; j <= w.count; ++j) {
    const int L = w.letter[j] < 128 ? std::toupper(w.letter[j]) : 0;
    const double v = w.value[j];
    if (L == 'I' || L == 'R') m.taper = v;
    if (L == 'X') m.targetX = v;
    if (L == 'Z') m.targetZ = v;
    if (L == 'U') m.targetX += in.diameter ? v * 0.5 : v;
    if (L == 'W') m.targetZ += v;
  }
  auto write = [&] {
    rec.blockNo = in.blockNo;
    out.Append(rec);
    ++rec.recNo;
  };
  rec.gCodes = gc::G0;
  rec.letters |= lt::Bit('G') | lt::Bit('X') | lt::Bit('Z');
  // With start X50 Z2, target X40 Z-30 and taper -1, the moves go to X39 Z2, X40 Z-30, X50 Z-30
  // and back to X50 Z2.
  rec.X = m.targetX + m.taper;
  rec.Z = m.startZ;
  rec.status |= st::ByCycle | st::LatheCycle;
  write();
  rec.gCodes = gc::G1;
  rec.letters |= lt::Bit('F');
  rec.X = m.targetX;
  rec.Z = m.targetZ;
  write();
  rec.X = m.startX;
  rec.Z = m.targetZ;
  write();
  rec.gCodes = gc::G0;
  rec.X = m.startX;
  rec.Z = m.startZ;
  curX = m.startX;
  curZ = m.startZ;
}

}  // namespace interp
