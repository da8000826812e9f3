// G71 and G72 roughing on generated turning programs: whatever the contour
// (steps, faces, tapers, arcs, a start where a pass line lands), written in
// diameters or radii, no move of a roughing cycle runs into the finished
// contour with its allowances.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "ReadHelper.h"

using namespace interp;
using namespace interp::test;

namespace {

struct P {
  double x, z;
};

enum class Kind { G71Outside, G71Inside, G72Outside };

// A generated program and what it means: the contour in radii as written
// (arcs by their end points; their centres come from the records).
struct Generated {
  Kind kind;
  bool diameter;
  std::string text;
  double u = 0, w = 0;  // allowances, U as a radius
  double maxRadius = 0;  // of the contour's arcs
};

std::string Num(double v) {
  char b[32];
  std::snprintf(b, sizeof b, "%.4f", v);
  return b;
}

// One program. G71 outside: the contour rises from the front (X small) to
// the stock's X and runs towards -Z; G71 inside: a bore from its mouth (X
// large) down; G72: from the far Z at the stock's X down to the axis at the
// front. Every contour is monotone, as a type I cycle wants it.
Generated Make(std::mt19937& rng, Kind kind, bool diameter) {
  auto pick = [&](double lo, double hi, double step) {
    const int n = static_cast<int>(std::lround((hi - lo) / step));
    return lo + step * std::uniform_int_distribution<int>(0, n)(rng);
  };
  auto chance = [&](int percent) { return std::uniform_int_distribution<int>(0, 99)(rng) < percent; };
  Generated g{kind, diameter};
  const double depth = pick(0.5, 3, 0.5);
  g.u = pick(0, 0.6, 0.1) * (kind == Kind::G71Inside ? -1 : 1);
  g.w = pick(0, 0.3, 0.1);
  const double z0 = pick(1, 3, 0.5);
  const double x0 = kind == Kind::G71Inside ? pick(3, 6, 1) : pick(24, 34, 1);
  const double xs = diameter ? 2 : 1;
  std::string t = "G18 G0 X" + Num(x0 * xs) + " Z" + Num(z0) + "\r\n";
  const bool landsOnStep = chance(60);
  int steps = std::uniform_int_distribution<int>(2, 6)(rng);
  const char* approach = chance(50) ? "G0" : "G1";
  std::vector<std::string> blocks;
  P cur{};
  auto arc = [&](double dx, double dz) {
    const double r = std::fabs(dx);
    g.maxRadius = std::max(g.maxRadius, r);
    cur = {cur.x + dx, cur.z + dz};
    blocks.push_back(std::string(chance(50) ? "G2" : "G3") + " X" + Num(cur.x * xs) + " Z" + Num(cur.z) + " R" +
                     Num(r));
  };
  auto line = [&](double dx, double dz) {
    cur = {cur.x + dx, cur.z + dz};
    std::string b = "G1";
    if (dx != 0) b += " X" + Num(cur.x * xs);
    if (dz != 0) b += " Z" + Num(cur.z);
    blocks.push_back(b);
  };
  if (kind == Kind::G72Outside) {
    // The pass lines are z0 - w - n depth; the contour's first point with
    // its allowance lies on one of them when it lands on a step.
    steps += static_cast<int>(std::ceil((z0 + 6) / depth));
    const double zFar = landsOnStep ? z0 - 2 * g.w - steps * depth : -pick(10, 25, 0.3);
    cur = {x0, zFar};
    blocks.push_back(std::string(approach) + " Z" + Num(zFar));
    line(-pick(1, 3, 0.5), 0);  // away from the start, which names only Z
    while (cur.x > 6 && cur.z < -3) {
      const int e = std::uniform_int_distribution<int>(0, 3)(rng);
      const double a = pick(1, 5, 0.5), b = pick(1, 4, 0.5);
      if (e == 0) line(-std::min(a, cur.x - 1), 0);
      else if (e == 1) line(0, std::min(b, -cur.z - 2));
      else if (e == 2) line(-std::min(a, cur.x - 1), std::min(b, -cur.z - 2));
      else if (cur.x - b > 0 && cur.z + b < -1) arc(-b, b);
    }
    if (cur.z < 0) line(0, -cur.z);
    line(-cur.x, 0);
  } else {
    // G71: the pass lines are x0 + u + n depth.
    const int dir = kind == Kind::G71Inside ? -1 : 1;  // the contour's way in X
    if (dir == 1) steps = std::min(steps, static_cast<int>((x0 - 3) / depth));
    const double xFirst = landsOnStep ? x0 - dir * steps * depth : x0 - dir * pick(4, 14, 0.3);
    cur = {xFirst, z0};
    blocks.push_back(std::string(approach) + " X" + Num(xFirst * xs));
    // The start point stays clear of the finished part: the first step goes
    // down in Z (a cycle's first block names only X), to the front face or
    // to where a chamfer or a round begins.
    if (chance(60)) {
      line(0, -z0);
    } else {
      line(0, 0.5 - z0);
      if (chance(50)) line(dir * 0.5, -0.5);
      else arc(dir * 0.5, -0.5);
    }
    for (int k = std::uniform_int_distribution<int>(2, 6)(rng); k > 0; --k) {
      const int e = std::uniform_int_distribution<int>(0, 3)(rng);
      const double a = pick(0.5, 4, 0.5), b = pick(1, 8, 0.5);
      const double room = dir * (x0 - cur.x) - 0.5;
      if (e == 0) line(0, -b);
      else if (e == 1 && room > a) line(dir * a, 0);
      else if (e == 2 && room > a) line(dir * a, -b);
      else if (e == 3 && room > a) arc(dir * a, -a);
    }
    line(0, -pick(1, 5, 0.5));
    line(x0 - dir * pick(0, 0.25, 0.25) - cur.x, 0);  // the last face, at or just short of the start's X
  }
  const char* code = kind == Kind::G72Outside ? "G72" : "G71";
  t += std::string(code) + (kind == Kind::G72Outside ? " W" : " U") + Num(depth) + " R" + Num(pick(0.2, 1, 0.1)) + "\r\n";
  t += std::string(code) + " P10 Q20 U" + Num(g.u * xs) + " W" + Num(g.w) + " F0.2\r\n";
  for (size_t i = 0; i < blocks.size(); ++i)
    t += (i == 0 ? "N10 " : i + 1 == blocks.size() ? "N20 " : "") + blocks[i] + "\r\n";
  t += "G0 X" + Num(x0 * xs + 20) + " Z50.\r\nM30\r\n";
  g.text = t;
  return g;
}

// The finished contour with its allowances as a closed outline around the
// part's side of it, arcs finely divided.
std::vector<P> PartOutline(const Generated& g, const std::vector<neutralformatRec>& recs) {
  std::vector<P> o;
  for (const neutralformatRec& r : recs) {
    if (!(r.status & st::Hidden) || !(r.letters & (lt::Bit('X') | lt::Bit('Z')))) continue;
    const P end{r.X + g.u, r.Z + g.w};
    if ((r.gCodes & (gc::G2 | gc::G3)) && !o.empty()) {
      const P c{r.I + g.u, r.K + g.w}, s = o.back();
      const double a0 = std::atan2(s.z - c.z, s.x - c.x), a1 = std::atan2(end.z - c.z, end.x - c.x);
      double sweep = std::remainder(a1 - a0, 2 * M_PI);  // the quarter arc, the short way
      const double rad = std::hypot(end.x - c.x, end.z - c.z);
      for (int k = 1; k < 120; ++k)
        o.push_back({c.x + rad * std::cos(a0 + sweep * k / 120), c.z + rad * std::sin(a0 + sweep * k / 120)});
    }
    o.push_back(end);
  }
  const P first = o.front(), last = o.back();
  const double far = 1e4;
  if (g.kind == Kind::G72Outside) {
    o.push_back({last.x, -far});
    o.push_back({first.x, -far});
  } else {
    const double side = g.kind == Kind::G71Inside ? far : -far;
    o.push_back({last.x, -far});
    o.push_back({side, -far});
    o.push_back({side, first.z});
  }
  return o;
}

bool Inside(const std::vector<P>& poly, P p) {
  bool in = false;
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const P a = poly[i], b = poly[j];
    if ((a.z > p.z) != (b.z > p.z) && p.x < (b.x - a.x) * (p.z - a.z) / (b.z - a.z) + a.x) in = !in;
  }
  return in;
}

double DistanceToOutline(const std::vector<P>& poly, P p) {
  double best = 1e300;
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const P a = poly[j], b = poly[i];
    const double dx = b.x - a.x, dz = b.z - a.z, len2 = dx * dx + dz * dz;
    double t = len2 > 0 ? ((p.x - a.x) * dx + (p.z - a.z) * dz) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    best = std::min(best, std::hypot(p.x - a.x - t * dx, p.z - a.z - t * dz));
  }
  return best;
}

TEST(RoughingStaysOutside, GeneratedTurningPrograms) {
  std::mt19937 rng(20240611);
  int programs = 0;
  for (Kind kind : {Kind::G71Outside, Kind::G71Inside, Kind::G72Outside}) {
    for (bool diameter : {false, true}) {
      for (int n = 0; n < 150; ++n) {
        const Generated g = Make(rng, kind, diameter);
        ReadOptions o;
        o.flags = rf::Lathe | rf::StartG18 | (diameter ? rf::Diameter : 0);
        const ReadResult r = Read(g.text, o);
        ASSERT_TRUE(r.msgs.empty()) << g.text << r.msgs.front();
        const std::vector<P> outline = PartOutline(g, r.recs);
        // The chords the reader draws an arc with (3 degrees at most 6)
        // cut into a convex arc by its sagitta.
        const double tolerance = 1e-6 + g.maxRadius * (1 - std::cos(3 * M_PI / 180));
        P from{};
        int moves = 0;
        for (const neutralformatRec& rec : r.recs) {
          if (!(rec.status & st::LatheCycle)) {
            if (rec.letters & (lt::Bit('X') | lt::Bit('Z'))) from = {rec.X, rec.Z};
            continue;
          }
          ++moves;
          const P to{rec.X, rec.Z};
          for (int k = 0; k <= 50; ++k) {
            const P p{from.x + (to.x - from.x) * k / 50, from.z + (to.z - from.z) * k / 50};
            if (Inside(outline, p) && DistanceToOutline(outline, p) > tolerance) {
              ADD_FAILURE() << "move to X" << to.x << " Z" << to.z << " runs " << DistanceToOutline(outline, p)
                            << " into the part at X" << p.x << " Z" << p.z << " (radii)\n"
                            << g.text;
              return;
            }
          }
          from = to;
        }
        ASSERT_GT(moves, 0) << g.text;
        ++programs;
      }
    }
  }
  EXPECT_EQ(programs, 900);
}

}  // namespace
