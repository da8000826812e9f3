// CNCToBMP of a generated 100,000-block milling program into 300 x 200.
#include "BenchUsage.h"
#include "rastrel/PreviewRenderer.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (bench::AnswerHelp(argc, argv,
                          "usage: bench_rastrel   (no arguments: a generated 100,000-block program)"))
        return 0;
    // mkdtemp writes the unique name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char dir[] = "/tmp/bench_rastrelXXXXXX";
    if (!mkdtemp(dir))
        return 1;
    const std::string nc = std::string(dir) + "/big.nc", bmp = std::string(dir) + "/big.bmp";
    {
        // The block closes the stream, so the whole program is on disk before the first run reads
        // it.
        std::ofstream f(nc, std::ios::binary);
        f << "%\r\nO1000\r\nG90 G17 G0 X0 Y0 Z5\r\nG1 Z-1 F500\r\n";
        for (int k = 0; k < 100000; ++k) {
            // In radians: one turn takes about 628 blocks.
            const double a = k * 0.01;
            // Each four blocks make a line to radius 50, an arc to radius 48, a rapid Z move to
            // between 0.2 and 3.8, and a feed back to Z-1. Successive XY points lie about 2.06
            // apart, well under the 60 that an R30 arc can span.
            switch (k % 4) {
            case 0: f << "N" << k << " G1 X" << 50 * std::cos(a) << " Y" << 50 * std::sin(a) << "\r\n"; break;
            case 1: f << "N" << k << " G2 X" << 48 * std::cos(a) << " Y" << 48 * std::sin(a) << " R30\r\n"; break;
            case 2: f << "N" << k << " G0 Z" << (k % 40) * 0.1 << "\r\n"; break;
            default: f << "N" << k << " G1 Z-1 F" << 400 + k % 100 << "\r\n"; break;
            }
        }
        f << "M30\r\n%\r\n";
    }
    const double angles[3] = {0, 0, 0};
    double best = 1e9;
    for (int run = 0; run < 5; ++run) {
        const auto t0 = std::chrono::steady_clock::now();
        // A new renderer for each run, so no run can use what an earlier object held.
        const int r = rastrel::PreviewRenderer().CNCToBMP(nc.c_str(), bmp.c_str(), 300, 200,
                                                          nullptr, angles, 0);
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        std::printf("run %d: result %d, %.1f ms\n", run, r, ms);
        best = std::min(best, ms);
    }
    std::printf("CNCToBMP 100,000 blocks into 300 x 200: best %.1f ms (target <= 300 ms)\n", best);
    // Both files go first, because rmdir removes only an empty directory.
    std::remove(nc.c_str());
    std::remove(bmp.c_str());
    rmdir(dir);
    return 0;
}
