#pragma once
// The backplotter's self-running demonstration as a list of steps, free of
// Qt: one round per colour scheme tumbles and zooms the view, cycles the
// colour modes (all but the A/B angle mode), the show/hide switches and the
// standard views, steps blocks, replays and pans in a square. The window
// plays the steps one at a time, returning to the event loop between them,
// and ends the demo (closing itself) at a StopCheck step once the demo flag
// has been cleared.

#include <cstdint>
#include <functional>
#include <vector>

namespace backplot {

// Background, feed, rapid and highlight colours (Windows colour values) of
// one of the four demo schemes; the cycle colour is left as it is.
struct DemoColors {
  uint32_t background, feed, rapid, highlight;
};
// Scheme `index`, taken modulo 4 (negative counts as 0).
DemoColors DemoScheme(int index);

enum class DemoOp : uint8_t {
  Colors,            // a = scheme index
  Turn,              // add (a, b, c) degrees to the view angles
  Zoom,              // zoom by the factor a
  View,              // standard view a: 0 XY, 1 ZX, 2 YZ, 3 XYZ
  RememberColorMode, // keep the colour mode for RestoreColorMode
  ColorMode,         // colour mode a
  RestoreColorMode,
  ShowRapids,        // a = 1 shown, 0 hidden
  ShowAxis,
  ShowCycleSymbols,
  NextBlock,
  PrevBlock,
  ReplaySpeed,       // speed control to a (percent)
  StartReplay,
  ReplayFromStart,   // editor highlight off, info line empty, whole plot drawn again
  Pan,               // one pan step along axis a (0 x, 1 y), plus when b = 1
  Wait,              // nothing but the pause
  StopCheck,         // the demo ends here once its flag is cleared
};

struct DemoStep {
  DemoOp op = DemoOp::Wait;
  double a = 0, b = 0, c = 0;
  int waitMs = 0;  // pause after the step
};

// The pause after one animation frame (tumble, zoom, turn).
inline constexpr int kDemoFrameMs = 10;

// One round with colour scheme `scheme`; `random` gives non-negative integers
// that vary the tumble between 1.0 and 1.2 degrees a frame.
std::vector<DemoStep> DemoRound(int scheme, const std::function<unsigned()>& random);

}  // namespace backplot
