#pragma once
// Generated big programs for the bench programs: milling programs of lines
// and arcs in the three ways G-code gives an arc (centre relative to the
// start point, absolute centre, R word).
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

// The programs of the reader and analysis benches: n blocks of a kind.
//   plain    G1 moves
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
