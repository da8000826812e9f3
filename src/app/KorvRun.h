#pragma once
// The post-processor road of the backplotter, without a window: the Korv
// program and its post configurations beside the program, the work file that
// hands it the document with its marks, and one run's private folder.
//
// Korv is called as: korv WORK /CONFIG /RESULT (three arguments) and writes
// RESULT as a program that the G-code reader's Korv mode reads.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Korv {

// <folder>/korv and the configurations in <folder>/posts.
std::string ProgramIn(const std::string& korvFolder);
// The post configurations: regular files named "*.cfg" (any letter case) with
// at least one character before the extension, in name order.
std::vector<std::string> PostConfigs(const std::string& korvFolder);
// The submenu caption of a configuration: "mill.cfg" gives "mill...".
std::string ItemCaption(const std::string& config);
// "DEBUG.CFG" in any letter case: the document itself is the result.
bool IsDebugConfig(const std::string& config);

// The marks a work file carries (lines from 0, -1 = none).
struct Marks {
    int caretLine = -1;
    int selFirst = -1; // the selection's first and last lines, or both -1
    int selLast = -1;
    std::vector<int> breakpoints;
};

// The work file: per document line a "B" for each breakpoint on it, then
// one of "S" (first selected line), "E" (last selected line) or "C" (caret
// line), tested in that order, then ":", the line's bytes and CR LF.
std::string WorkFileText(int lineCount, const std::function<std::string(int)>& line, const Marks& marks);

// Korv's arguments for a run.
std::vector<std::string> Arguments(const std::string& work, const std::string& config, const std::string& result);

// One run's private folder (mode 0700) with the work file and Korv's result;
// everything in it goes when the run ends.
class RunFolder {
public:
    RunFolder();
    ~RunFolder();
    RunFolder(const RunFolder&) = delete;
    RunFolder& operator=(const RunFolder&) = delete;

    // False, with the system's reason, when the folder could not be made.
    bool ok(std::string* error = nullptr) const;
    // Writes the work file; false with the system's reason.
    bool WriteWork(std::string_view bytes, std::string* error);
    const std::string& workPath() const { return work_; }
    // The work file's path with ".bpx" in place of its extension.
    std::string resultPath() const;

private:
    std::string folder_;
    std::string work_;
    int error_ = 0;
};

} // namespace Korv
