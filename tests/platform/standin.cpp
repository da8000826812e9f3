// A stand-in for the programs the editor starts, built with the tests.
//
// Started under any name but "korv": writes its process id, its working folder
// and its arguments, each ended by a NUL byte, to the file named by the environment
// variable STANDIN_OUT, then ends; with the first argument "--stay" it stays
// running until it is ended.
//
// Started as ".../korv WORK /CONFIG /RESULT": plays the post-processor. Writes
// its arguments to STANDIN_OUT as above, reads the work file (lines "marks:text"
// with the marks B, S, E, C before the colon) and writes RESULT as a Korv
// program: a header giving the caret, selection and breakpoint lines, then
// each line as "number:text" after a first move "G0 X50." of its own; a copy of
// the work file goes to STANDIN_WORK when set. STANDIN_KORV=none writes no result,
// STANDIN_KORV=hang never ends.
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

void record(int argc, char** argv)
{
    const char* out = std::getenv("STANDIN_OUT");
    if (!out)
        return;
    std::ofstream f(out, std::ios::binary | std::ios::app);
    char cwd[4096] = "";
    if (!::getcwd(cwd, sizeof cwd))
        cwd[0] = '\0';
    f << ::getpid() << '\0' << cwd << '\0';
    for (int i = 1; i < argc; ++i)
        f << argv[i] << '\0';
}

// Runs until killed, or until the test program that started it has gone (then
// another process becomes its parent), so that a failed test leaves none behind.
int StayWhileTheTestRuns()
{
    const pid_t starter = ::getppid();
    while (::getppid() == starter)
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    return 0;
}

int korv(int argc, char** argv)
{
    const char* mode = std::getenv("STANDIN_KORV");
    const std::string how = mode ? mode : "";
    if (how == "hang")
        return StayWhileTheTestRuns();
    if (argc != 4 || argv[2][0] != '/' || argv[3][0] != '/')
        return 2;
    std::ifstream in(argv[1], std::ios::binary);
    if (!in)
        return 3;
    if (how == "none")
        return 0;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (const char* copy = std::getenv("STANDIN_WORK"))
        std::ofstream(copy, std::ios::binary) << text;
    std::vector<std::string> lines;
    std::istringstream s(text);
    for (std::string l; std::getline(s, l);) {
        if (!l.empty() && l.back() == '\r')
            l.pop_back();
        lines.push_back(l);
    }
    // A post-processor adds moves of its own: this one starts at X50.
    std::ostringstream header, body;
    body << "0:G0 X50. Y0.\r\n";
    header << "KORVHEADERSTART\r\n";
    for (size_t i = 0; i < lines.size(); ++i) {
        const size_t colon = lines[i].find(':');
        const std::string marks = lines[i].substr(0, colon);
        for (char m : marks)
            if (m == 'B' || m == 'S' || m == 'E' || m == 'C')
                header << m << "=" << i << "\r\n";
        body << i + 1 << ":" << lines[i].substr(colon + 1) << "\r\n";
    }
    header << "KORVHEADEREND\r\n";
    std::ofstream(argv[3] + 1, std::ios::binary) << header.str() << body.str();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    record(argc, argv);
    std::string self = argv[0];
    if (self.size() >= 4 && self.compare(self.size() - 4, 4, "korv") == 0)
        return korv(argc, argv);
    if (argc > 1 && std::string(argv[1]) == "--stay")
        return StayWhileTheTestRuns();
    return 0;
}
