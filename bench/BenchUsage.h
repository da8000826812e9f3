#pragma once
// Every bench answers -h or --help, wherever it stands among the arguments,
// with its usage on standard output and runs nothing; any other argument is
// the bench's own.
#include <cstdio>
#include <cstring>

namespace bench {

inline bool AnswerHelp(int argc, char** argv, const char* usage)
{
    for (int i = 1; i < argc; ++i)
        if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
            std::printf("%s\n", usage);
            return true;
        }
    return false;
}

} // namespace bench
