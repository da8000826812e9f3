#pragma once
// Generated big programs for the bench programs: milling programs of lines
// and arcs in the three ways G-code gives an arc (centre relative to the
// start point, absolute centre, R word).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

namespace bench {

// n lines after a short header: feed moves and arcs taking turns, a path
// that wanders over a 100 x 60 mm field. arcStyle 0 relative I J, 1 absolute
// I J, 2 R.
inline std::string MillingProgram(long n, int arcStyle)
{
    std::string s;
    s.reserve(static_cast<size_t>(n) * 30);
    s += "%\r\nO1000 (GENERATED)\r\nG21 G90 G17\r\nG0 X0. Y0. Z5.\r\nG1 Z-1. F300.\r\n";
    char buf[128];
    double x = 0, y = 0;
    for (long i = 0; i < n; ++i) {
        if (i % 2 == 0) {
            x = (i % 1000) * 0.1;
            y = ((i / 1000) % 60) * 1.0;
            std::snprintf(buf, sizeof buf, "N%ld G1 X%.3f Y%.3f F500.\r\n", i, x, y);
        } else if (arcStyle == 0) {
            std::snprintf(buf, sizeof buf, "N%ld G2 X%.3f Y%.3f I0.05 J0.\r\n", i, x + 0.1, y);
        } else if (arcStyle == 1) {
            std::snprintf(buf, sizeof buf, "N%ld G2 X%.3f Y%.3f I%.3f J%.3f\r\n", i, x + 0.1, y, x + 0.05, y);
        } else {
            std::snprintf(buf, sizeof buf, "N%ld G2 X%.3f Y%.3f R0.05\r\n", i, x + 0.1, y);
        }
        s += buf;
    }
    s += "M30\r\n%\r\n";
    return s;
}

// A program shaped like a CAM system's output, n numbered blocks after a
// short header: about 60 % G1 moves in X Y (a Z word every few of them), 30 %
// arcs G2/G3 (half by R, half by I J relative to the start; radii 5-250 mm,
// sweeps up to 180 degrees), 10 % G0; F on every feed block. The path wanders
// over a 600 x 400 mm field (arcs may bulge out of it); the same n always gives the same program (about
// 35 bytes a block).
inline std::string CamProgram(long n)
{
    std::string s;
    s.reserve(static_cast<size_t>(n) * 36 + 256);
    s += "%\r\nO2000 (CAM OUTPUT)\r\nN1 G21 G90 G17 G40 G80\r\nN2 T1 M6\r\nN3 S12000 M3\r\n"
         "N4 G0 X0. Y0. Z25.\r\n";
    uint64_t seed = 0x9E3779B97F4A7C15ull;
    auto next = [&seed]() {  // xorshift: the same numbers on every machine
        seed ^= seed << 13;
        seed ^= seed >> 7;
        seed ^= seed << 17;
        return seed;
    };
    auto uniform = [&next](double lo, double hi) {
        return lo + (hi - lo) * static_cast<double>(next() >> 11) / 9007199254740992.0;
    };
    constexpr double kPi = 3.14159265358979323846;
    double x = 0, y = 0, z = 25, heading = 0;
    char buf[160];
    for (long i = 0; i < n; ++i) {
        const long block = 5 + i;
        const int kind = static_cast<int>(next() % 10);  // 0 rapid, 1-6 line, 7-9 arc
        const int feed = 200 + static_cast<int>(next() % 8) * 100;
        // Turn back toward the field's middle when near its edge.
        if (x < 20 || x > 580 || y < 20 || y > 380) heading = std::atan2(200 - y, 300 - x) + uniform(-0.5, 0.5);
        if (kind == 0) {
            x = std::clamp(x + uniform(-40, 40), 0.0, 600.0);
            y = std::clamp(y + uniform(-40, 40), 0.0, 400.0);
            z = i % 2 ? 5. : 2.;
            std::snprintf(buf, sizeof buf, "N%ld G0 X%.3f Y%.3f Z%.1f\r\n", block, x, y, z);
        } else if (kind <= 6) {
            heading += uniform(-0.6, 0.6);
            const double len = uniform(0.5, 12);
            x += len * std::cos(heading);
            y += len * std::sin(heading);
            if (i % 4 == 0) {
                z = -uniform(0.5, 6);
                std::snprintf(buf, sizeof buf, "N%ld G1 X%.3f Y%.3f Z%.3f F%d.\r\n", block, x, y, z, feed);
            } else {
                std::snprintf(buf, sizeof buf, "N%ld G1 X%.3f Y%.3f F%d.\r\n", block, x, y, feed);
            }
        } else {
            const double r = uniform(5, 250);
            double sweep = uniform(5, 180) * kPi / 180;
            bool ccw = next() % 2 == 0;
            double cx = 0, cy = 0, ex = 0, ey = 0;
            // The centre lies square to the heading, on the side the arc
            // turns to; an arc ending outside the field turns the other way,
            // or sweeps less.
            for (int attempt = 0; attempt < 12; ++attempt) {
                const double side = ccw ? kPi / 2 : -kPi / 2;
                cx = x + r * std::cos(heading + side), cy = y + r * std::sin(heading + side);
                const double a0 = std::atan2(y - cy, x - cx), a1 = ccw ? a0 + sweep : a0 - sweep;
                ex = cx + r * std::cos(a1), ey = cy + r * std::sin(a1);
                if (ex >= 0 && ex <= 600 && ey >= 0 && ey <= 400) break;
                if (attempt % 2 == 0)
                    ccw = !ccw;
                else
                    sweep = std::max(sweep * 0.5, 5 * kPi / 180);
            }
            if (i % 2 == 0)
                std::snprintf(buf, sizeof buf, "N%ld G%d X%.3f Y%.3f R%.3f F%d.\r\n", block, ccw ? 3 : 2, ex, ey, r,
                              feed);
            else
                std::snprintf(buf, sizeof buf, "N%ld G%d X%.3f Y%.3f I%.3f J%.3f F%d.\r\n", block, ccw ? 3 : 2, ex,
                              ey, cx - x, cy - y, feed);
            heading += ccw ? sweep : -sweep;
            x = ex;
            y = ey;
        }
        s += buf;
    }
    std::snprintf(buf, sizeof buf, "N%ld G0 Z25.\r\nN%ld M30\r\n%%\r\n", 5 + n, 6 + n);
    s += buf;
    return s;
}

// The programs of the reader and analysis benches: n blocks of a kind.
//   plain    G1 moves
//   cam      a CAM system's output (CamProgram)
//   tinyarcs G1 moves and tiny 180-degree G2 arcs in turn (MillingProgram
//            with I J relative): half the blocks are arcs of 0.05 mm radius
//   arcs     G2/G3 arcs, by centre and by R
//   loop     a macro WHILE loop of n/3 turns
//   calls    a main program calling n/100 subprograms
//   job      a milling job: tool changes with H and D offsets, rapids, feed
//            moves, arcs and drilling cycles, ending in M30 without a line break
//   refs     numbered blocks with n/100 references to sequence numbers: GOTO,
//            M97 P (local subprograms at the end of the main program) and
//            M99 P (subprograms that return to a later block of the caller)
inline std::string GenerateProgram(const std::string& kind, long n) {
  std::string s;
  s.reserve(static_cast<size_t>(n) * 24);
  char buf[160];
  if (kind == "plain") {
    s += "G90 G17 G21\r\n";
    for (long i = 0; i < n; ++i) {
      std::snprintf(buf, sizeof buf, "N%ld G1 X%.3f Y%.3f F500.\r\n", i, (i % 1000) * 0.1, (i % 777) * 0.2);
      s += buf;
    }
  } else if (kind == "cam") {
    return CamProgram(n);
  } else if (kind == "tinyarcs") {
    return MillingProgram(n, 0);
  } else if (kind == "arcs") {
    s += "G90 G17\r\nG0 X0. Y0.\r\n";
    for (long i = 0; i < n; ++i) s += (i % 2 == 0) ? "G2 X10. Y0. I5. J0.\r\n" : "G3 X0. Y0. R5.\r\n";
  } else if (kind == "loop") {
    std::snprintf(buf, sizeof buf, "#1=0\r\nWHILE[#1LT%ld]DO1\r\n", n / 3);
    s += buf;
    s += "G1 X[#1*0.01] Y#1\r\n#1=#1+1\r\nEND1\r\nM30\r\n";
  } else if (kind == "calls") {
    const long calls = n / 100 > 0 ? n / 100 : 1;
    s += "O1\r\n";
    for (long c = 0; c < calls; ++c) {
      std::snprintf(buf, sizeof buf, "M98 P%ld\r\n", 1000 + c);
      s += buf;
      for (int k = 0; k < 80; ++k) s += "G1 X1. Y2.\r\n";
    }
    s += "M30\r\n";
    for (long c = 0; c < calls; ++c) {
      std::snprintf(buf, sizeof buf, "O%ld\r\n", 1000 + c);
      s += buf;
      for (int k = 0; k < 17; ++k) s += "G1 X3. Y4.\r\n";
      s += "M99\r\n";
    }
  } else if (kind == "job") {
    s += "%\r\nO1000 (BIG MILLING JOB)\r\nG90 G17 G21 G40 G80\r\n";
    long i = 0;
    for (int tool = 1; i < n - 1; ++tool) {
      std::snprintf(buf, sizeof buf, "N%ld T%d M6\r\nG0 G54 X0. Y0. S%d M3\r\nG43 H%d Z5.\r\n", i, tool,
                    1000 + tool * 10, tool);
      s += buf;
      i += 3;
      for (int k = 0; k < 2000 && i < n - 1; ++k, ++i) {
        const double x = (k % 500) * 0.1, y = (k % 300) * 0.1;
        switch (k % 10) {
          case 0: std::snprintf(buf, sizeof buf, "G41 D%d G1 X%.3f Y%.3f F800.\r\n", tool, x, y); break;
          case 3: std::snprintf(buf, sizeof buf, "G2 X%.3f Y%.3f I5. J0.\r\n", x + 10, y); break;
          case 4: std::snprintf(buf, sizeof buf, "G3 X%.3f Y%.3f R5.\r\n", x, y); break;
          case 6: std::snprintf(buf, sizeof buf, "G81 X%.3f Y%.3f Z-3. R1. F200.\r\n", x, y); break;
          case 7: s += "G80\r\n"; continue;
          default: std::snprintf(buf, sizeof buf, "G1 X%.3f Y%.3f Z%.3f\r\n", x, y, -(k % 7) * 0.5); break;
        }
        s += buf;
      }
    }
    s += "M30";  // the last line without a line break
  } else if (kind == "refs") {
    // Main program blocks are numbered 10, 20, ...; every 100th line is a
    // reference, in turn a GOTO 50 lines ahead, an M97 call and an M98 call
    // whose subprogram returns with M99 P to the block 10 lines on.
    const long refs = n / 100 > 0 ? n / 100 : 1;
    std::string locals, subs;
    long local = 0, called = 0;
    s += "O0001\r\n";
    for (long i = 1; i < n - refs * 2; ++i) {
      if (i % 100 != 0) {
        std::snprintf(buf, sizeof buf, "N%ld G1 X%.3f Y%.3f\r\n", i * 10, (i % 1000) * 0.1, (i % 777) * 0.2);
        s += buf;
        continue;
      }
      switch ((i / 100) % 3) {
        case 0:
          std::snprintf(buf, sizeof buf, "GOTO %ld\r\n", (i + 50) * 10);
          break;
        case 1:
          std::snprintf(buf, sizeof buf, "M97 P%ld\r\n", 90000000 + local);
          s += buf;
          std::snprintf(buf, sizeof buf, "N%ld G1 X1.\r\nM99\r\n", 90000000 + local++);
          locals += buf;
          continue;
        default:
          std::snprintf(buf, sizeof buf, "O%ld\r\nM99 P%ld\r\n", 2 + called, (i + 10) * 10);
          subs += buf;
          std::snprintf(buf, sizeof buf, "M98 P%ld\r\n", 2 + called++);
          break;
      }
      s += buf;
    }
    s += "M30\r\n";
    s += locals;  // the local subprograms end the main program
    s += subs;
  }
  return s;
}

// n lines of a milling program with many comments: a comment after most
// moves, every fourth line a comment alone, a tool change every 5000 lines
// (upper case only, so it can go out in EIA tape code once comments are off).
inline std::string CommentedProgram(long n)
{
    std::string s;
    s.reserve(static_cast<size_t>(n) * 32);
    char buf[128];
    s += "%\r\nO1000 (BENCH PROGRAM)\r\n";
    for (long i = 0; i < n - 3; ++i) {
        if (i % 5000 == 0)
            std::snprintf(buf, sizeof buf, "N%ld T%ld M6 (TOOL %ld CHANGE)\r\n", i, i % 20 + 1, i % 20 + 1);
        else if (i % 4 == 0)
            std::snprintf(buf, sizeof buf, "N%ld (POCKET %ld PASS)\r\n", i, i % 97);
        else
            std::snprintf(buf, sizeof buf, "N%ld G1 X%.3f Y%.3f (CUT)\r\n", i, (i % 997) * 0.125, (i % 463) * 0.25);
        s += buf;
    }
    s += "M30\r\n";
    return s;
}

} // namespace bench
