#include "backplot/DemoScript.h"

namespace backplot {

DemoColors DemoScheme(int index) {
  static const DemoColors kSchemes[4] = {
      {0xFFFFFF, 0xFF0000, 0x0000FF, 0x008000},  // white, blue, red, green
      {0x808000, 0xFFFFFF, 0x0000FF, 0x008000},  // teal, white, red, green
      {0x00FFFF, 0xFF0000, 0x0000FF, 0x008000},  // yellow, blue, red, green
      {0xC0C0C0, 0x000000, 0x0000FF, 0x00FFFF},  // silver, black, red, yellow
  };
  return kSchemes[index < 0 ? 0 : index % 4];
}

std::vector<DemoStep> DemoRound(int scheme, const std::function<unsigned()>& random) {
  std::vector<DemoStep> s;
  s.reserve(1200);
  auto add = [&s](DemoOp op, int waitMs = 0, double a = 0, double b = 0, double c = 0) {
    s.push_back(DemoStep{op, a, b, c, waitMs});
  };
  auto tenth = [&random](unsigned n) { return 0.1 * static_cast<double>((random ? random() : 0u) % n); };
  add(DemoOp::Colors, 0, scheme < 0 ? 0 : scheme % 4);
  // Tumble.
  for (int i = 0; i < 500; ++i) {
    const double x = 1 + tenth(3), y = 1 + tenth(3), z = 1 + tenth(2);
    add(DemoOp::Turn, kDemoFrameMs, x, y, z);
  }
  add(DemoOp::StopCheck);
  // Zoom by compounding factors.
  double factor = 1;
  for (int i = 0; i < 10; ++i) {
    factor *= 1.01;
    add(DemoOp::Zoom, kDemoFrameMs, factor);
  }
  add(DemoOp::StopCheck, 1000);
  add(DemoOp::View, 1000, 3);
  add(DemoOp::StopCheck);
  // The colour modes, each for a second, back to the user's between them;
  // the A/B angle mode (6) is left out.
  add(DemoOp::RememberColorMode);
  for (int mode = 0; mode <= 8; ++mode) {
    if (mode == 6) continue;
    add(DemoOp::ColorMode, 1000, mode);
    add(DemoOp::RestoreColorMode);
    add(DemoOp::StopCheck);
  }
  add(DemoOp::View, 3000, 0);
  add(DemoOp::StopCheck);
  for (int i = 0; i < 2; ++i) {
    add(DemoOp::ShowRapids, 1000, 0);
    add(DemoOp::ShowRapids, 1000, 1);
  }
  for (int i = 0; i < 4; ++i) {
    add(DemoOp::ShowAxis, 500, 0);
    add(DemoOp::ShowAxis, 500, 1);
  }
  add(DemoOp::View, 2000, 1);
  add(DemoOp::View, 2000, 2);
  add(DemoOp::View, 2000, 0);
  // Spin about Z while zooming, without the cycle symbols.
  add(DemoOp::ShowCycleSymbols, 0, 0);
  for (int i = 0; i < 180; ++i) {
    add(DemoOp::Turn, 0, 0, 0, 2);
    add(DemoOp::Zoom, kDemoFrameMs, 1.01);
  }
  add(DemoOp::ShowCycleSymbols, 0, 1);
  add(DemoOp::View, 0, 0);
  for (int i = 0; i < 50; ++i) add(DemoOp::NextBlock, 100);
  for (int i = 0; i < 40; ++i) add(DemoOp::PrevBlock, 100);
  add(DemoOp::StopCheck);
  // Replay at 60 %, then the whole plot again at full speed.
  add(DemoOp::ReplaySpeed, 0, 60);
  add(DemoOp::StartReplay, 1000);
  add(DemoOp::ReplayFromStart);
  add(DemoOp::ReplaySpeed, 0, 100);
  add(DemoOp::StartReplay, 1000);
  for (int i = 0; i < 10; ++i) add(DemoOp::Zoom, kDemoFrameMs, 0.99);
  add(DemoOp::Wait, 500);
  add(DemoOp::View, 1000, 0);
  // Pan in a square.
  for (auto [axis, plus] : {std::pair{0, 1}, std::pair{1, 0}, std::pair{0, 0}, std::pair{1, 1}})
    for (int i = 0; i < 5; ++i) add(DemoOp::Pan, 100, axis, plus);
  add(DemoOp::Wait, 1000);
  add(DemoOp::StopCheck);
  return s;
}

}  // namespace backplot
