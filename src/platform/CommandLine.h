#pragma once
// The program's command line. Argument 0 is the program and is never
// examined. A switch is an argument whose first character is "-"; a file
// argument is any other non-empty argument (an empty argument, "", is
// neither and is ignored). Switches are matched as whole arguments, so "-vc"
// is not "-v" and "-o1" is not "-o".
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class CommandLine {
public:
    CommandLine() = default;
    explicit CommandLine(std::vector<std::string> args) : args_(std::move(args)) {}
    CommandLine(int argc, char** argv);

    static bool isSwitch(std::string_view arg) { return !arg.empty() && arg.front() == '-'; }
    static bool isFileArg(std::string_view arg) { return !arg.empty() && arg.front() != '-'; }

    // Some argument equals sw, compared without regard to ASCII case.
    bool hasSwitch(std::string_view sw) const;
    // Some argument equals arg exactly (the entry point's "-fx" test).
    bool hasExact(std::string_view arg) const;
    // File argument number index (0 first); "" when there are not that many.
    std::string fileArg(int index) const;
    std::vector<std::string> fileArgs() const;
    // Number of arguments after the program, switches included.
    int count() const { return args_.empty() ? 0 : static_cast<int>(args_.size()) - 1; }
    const std::vector<std::string>& args() const { return args_; }

private:
    std::vector<std::string> args_;
};

// The running program's command line, set once by the entry point.
void setProgramCommandLine(CommandLine cl);
const CommandLine& programCommandLine();

// The name's folder part as given followed by the found file's own name:
// true case of an existing file found without regard to case, the first
// match of a name with wildcards. The name unchanged when nothing is found
// (and for "").
std::string longFileName(const std::string& name);

} // namespace platform

// Helpers every part of the program reads the command line through.
bool HasCmdSwitch(std::string_view sw);
std::string GetCmdFileArg(int index);
// Appends every file argument, in order; returns the number of arguments
// after the program (switches included).
int GetCmdFileArgs(std::vector<std::string>& list);
std::string GetLongFileName(const std::string& name);
