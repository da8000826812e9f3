#pragma once
// Memory figures of the running bench process, from /proc/self/status.
#include <cstdlib>
#include <fstream>
#include <string>

// The value in kB of a status line such as "VmRSS:" or "VmHWM:"; 0 when absent.
inline long StatusKb(const char* key)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0)
            return std::atol(line.c_str() + std::char_traits<char>::length(key));
    return 0;
}

// Starts the peak (VmHWM) afresh from the resident size now.
inline void ResetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}
