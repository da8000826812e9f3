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

} // namespace bench
