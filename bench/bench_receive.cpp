// Processing a program received from a machine: the received bytes split
// into lines, passed through every receive filter, and once received in EIA
// tape code; the time and the memory the processing adds.
//
//   bench_receive [FILE] [-n LINES] [-o OUT]
// FILE: the received bytes (else a generated 1,000,000-line milling program
// of about 30 MB with comments); OUT: the processed text of the ASCII run.
#include "BenchUsage.h"
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "BenchMemory.h"
#include "BenchProgram.h"
#include "BigProgram.h"
#include "dnc/ReceivedText.h"
#include "dnc/TapeCode.h"

namespace {

double Ms(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

} // namespace

int main(int argc, char** argv)
{
    if (bench::AnswerHelp(argc, argv,
                          "usage: bench_receive [FILE] [-n LINES] [-o OUT]"))
        return 0;
    const BenchProgram program =
        ReadBenchProgram(argc, argv, [](long n) { return bench::CommentedProgram(n); });
    if (!program.ok)
        return 2;
    const std::string& data = program.text;
    const std::string& outPath = program.outPath;
    dnc::ReceiveFilter every;
    every.noNulls = every.noSpaces = every.noComments = every.remBlankLines = every.noBelow32 = every.noAbove127 =
        true;
    every.extra = "%";
    const long before = StatusKb("VmRSS:");
    auto t0 = std::chrono::steady_clock::now();
    std::string text = dnc::ProcessReceivedData(data, every);
    const double ascii = Ms(t0);
    const long peak = StatusKb("VmHWM:");
    std::printf("every filter, ASCII   %8.1f ms  %.1f MB out, %.1f x the data in extra memory\n", ascii,
                text.size() / 1e6, (peak - before) * 1024.0 / static_cast<double>(data.size()));
    if (!outPath.empty())
        std::ofstream(outPath, std::ios::binary) << text;

    // The same program as an EIA machine sends it.
    dnc::TapeTable send{};
    dnc::BuildTapeCodeTable(send, 0);
    std::string eia;
    eia.reserve(data.size());
    for (char c : text) {
        if (c == '\r')
            continue;
        eia += static_cast<char>(send[static_cast<unsigned char>(c)]);
    }
    text.clear();
    text.shrink_to_fit();
    every.eia = true;
    t0 = std::chrono::steady_clock::now();
    text = dnc::ProcessReceivedData(eia, every);
    std::printf("every filter, EIA     %8.1f ms  %.1f MB out\n", Ms(t0), text.size() / 1e6);
    return 0;
}
