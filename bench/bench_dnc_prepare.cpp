// Send-file preparation of a big program: every send filter on, in ASCII and
// in EIA tape code, and with INCLUDE lines expanded. Prints the time and the
// memory used beyond the program's own text for each run.
//
//   bench_dnc_prepare [FILE]       (without FILE: a generated 1,000,000-line
//                                   program of about 30 MB with many comments)
#include "BenchUsage.h"
#include "BenchMemory.h"
#include "BigProgram.h"
#include "dnc/SendPrep.h"
#include "platform/TempFile.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

// Every 100th line of the text becomes an INCLUDE line.
std::string WithIncludes(const std::string& text, int& count)
{
    std::string out;
    // The spare room is 24 bytes for each 100 bytes of text. In a big text that more than covers
    // the INCLUDE lines, which are 19 bytes long and come once in 100 lines, so the string need
    // not grow while it is built.
    out.reserve(text.size() + text.size() / 100 * 24);
    count = 0;
    size_t pos = 0;
    for (int line = 0; pos < text.size(); ++line) {
        size_t end = text.find('\n', pos);
        // The end moves past the line break, or to the end of the text when the last line has
        // none. Lines are therefore copied with their own break, and pos reaches text.size() to
        // end the loop.
        end = end == std::string::npos ? text.size() : end + 1;
        if (line % 100 == 50) {
            out += "(*INCLUDE SUB.NC)\r\n";
            ++count;
        } else {
            out.append(text, pos, end - pos);
        }
        pos = end;
    }
    return out;
}

void Run(const char* name, const std::string& text, const dnc::MEntry& machine, const std::string& folder)
{
    const std::string out = platform::createTempFile("vxk");
    dnc::SendRequest request;
    // The request gets its own copy, so each run starts from the same unfiltered text.
    request.text = text;
    request.outputPath = out;
    request.documentFolder = folder;
    // Read after the copy above, so the program's text belongs to the baseline and not to the
    // extra memory. The peak is reset next, or the high-water mark of an earlier run would be
    // charged to this one.
    const long before = StatusKb("VmRSS:");
    ResetPeak();
    const auto t0 = std::chrono::steady_clock::now();
    const dnc::SendResult r = dnc::PrepareSendFile(std::move(request), machine);
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const long peak = StatusKb("VmHWM:");
    const double textMb = text.size() / 1048576.0;
    // The readings are in kB and the text size in bytes, so both are brought to units of 1048576
    // bytes before the ratio is taken. With a 30 MB text, a peak 30720 kB above the baseline
    // prints as 30.0 MB and 1.00 x text.
    const double extraMb = (peak - before) / 1024.0;
    std::printf("%-26s %7.3f s  %7.1f MB/s  sent %7.1f MB  extra memory %6.1f MB (%.2f x text)%s%s\n", name, s,
                textMb / s, r.bytes / 1048576.0, extraMb, extraMb / textMb, r.ok ? "" : "  FAILED: ",
                r.ok ? "" : r.error.c_str());
    platform::removeFile(out);
}

} // namespace

int main(int argc, char** argv)
{
    if (bench::AnswerHelp(argc, argv,
                          "usage: bench_dnc_prepare [FILE]"))
        return 0;
    std::string text;
    if (argc > 1) {
        std::ifstream in(argv[1], std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "cannot read %s\n", argv[1]);
            return 1;
        }
        std::ostringstream ss;
        ss << in.rdbuf();
        text = ss.str();
    } else {
        text = bench::CommentedProgram(1000000);
    }
    std::printf("program: %.1f MB\n", text.size() / 1048576.0);

    dnc::MEntry ascii;
    ascii.noSendNulls = ascii.noSendSpaces = ascii.noSendComments = ascii.noSendLT32 = ascii.noSendGT127 = true;
    ascii.filterDn = "%";
    Run("ASCII, every filter", text, ascii, "");

    // Copied from the ASCII entry, so the filters stay the same and the two runs differ in the
    // character code alone.
    dnc::MEntry eia = ascii;
    eia.charCode = 1;
    Run("EIA, every filter", text, eia, "");

    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("bench_dnc_prepare_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the run below needs it.
    std::ofstream((folder / "SUB.NC").string(), std::ios::binary) << "G0 X0 Y0 (SUB)\r\nG1 Z-1\r\nG0 Z5";
    int includes = 0;
    const std::string included = WithIncludes(text, includes);
    dnc::MEntry expand = ascii;
    expand.processIncludes = true;
    char name[64];
    std::snprintf(name, sizeof name, "ASCII, %d includes", includes);
    Run(name, included, expand, folder.string());
    std::filesystem::remove_all(folder);
    return 0;
}
