// Search for Files: content search and folder listing.
//
//   bench_searchfiles FOLDER [MASKS] [TEXT]
//     Searches FOLDER and its subfolders for files matching MASKS (default
//     "*") that contain TEXT (none by default), case ignored, and prints each
//     found path and the time taken.
//
//   bench_searchfiles
//     Times, in a temporary folder: a content search with case ignored through
//     a generated 1,000,000-line program (about 28 MB; the text sits on the
//     last line), cold and warm; and the listing of a tree of 20,000 files in
//     100 folders with the masks "*.nc; *.ncd".
#include "BenchUsage.h"
#include "BigProgram.h"
#include "app/FileSearch.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

struct Count : filesearch::Events {
    long found = 0;
    bool print = false;
    void Found(const filesearch::FoundFile& f) override
    {
        ++found;
        if (print)
            std::printf("%s%s\n", f.folder.c_str(), f.name.c_str());
    }
};

double Seconds(const filesearch::Options& o, Count& c)
{
    std::atomic<bool> stop{false};
    auto t0 = std::chrono::steady_clock::now();
    filesearch::Run(o, c, stop);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

} // namespace

int main(int argc, char** argv)
{
    if (bench::AnswerHelp(argc, argv,
                          "usage: bench_searchfiles FOLDER [MASKS] [TEXT]\n"
                          "       bench_searchfiles   (no arguments: a generated tree in a temporary folder)"))
        return 0;
    if (argc > 1) {
        filesearch::Options o;
        o.folder = argv[1];
        o.masks = argc > 2 ? argv[2] : "*";
        o.text = argc > 3 ? argv[3] : "";
        Count c;
        c.print = true;
        double s = Seconds(o, c);
        std::fprintf(stderr, "%ld files found in %.3f s\n", c.found, s);
        return 0;
    }
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("bench_searchfiles_" + std::to_string(::getpid()));
    fs::create_directories(dir / "big");
    {
        std::string prog = bench::MillingProgram(1000000, 0);
        prog += "(Last Line Marker)\r\n";
        std::ofstream(dir / "big" / "big.nc", std::ios::binary) << prog;
        std::printf("program: %zu bytes\n", prog.size());
    }
    filesearch::Options o;
    o.folder = (dir / "big").string();
    o.masks = "*.nc";
    o.text = "LAST LINE marker";
    for (const char* pass : {"cold", "warm", "warm"}) {
        Count c;
        double s = Seconds(o, c);
        std::printf("content search (%s, case ignored): %.3f s, found %ld\n", pass, s, c.found);
    }
    const fs::path tree = dir / "tree";
    for (int d = 0; d < 100; ++d) {
        fs::path sub = tree / ("d" + std::to_string(d / 10)) / ("s" + std::to_string(d));
        fs::create_directories(sub);
        for (int f = 0; f < 200; ++f) {
            const char* ext = f % 3 == 0 ? ".nc" : f % 3 == 1 ? ".ncd" : ".txt";
            std::ofstream(sub / ("O" + std::to_string(f) + ext)) << "G0 X1\n";
        }
    }
    filesearch::Options l;
    l.folder = tree.string();
    l.masks = "*.nc; *.ncd";
    for (const char* pass : {"cold", "warm"}) {
        Count c;
        double s = Seconds(l, c);
        std::printf("listing 20,000 files (%s): %.3f s, found %ld\n", pass, s, c.found);
    }
    fs::remove_all(dir);
    return 0;
}
