#pragma once
// What the stand-in program (standin.cpp) wrote: its NUL-ended fields, in the
// order written (pid, working folder, arguments; one run after the other).
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

inline std::vector<std::string> standinFields(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    const std::string s((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    std::vector<std::string> fields;
    for (size_t p = 0; p < s.size();) {
        const size_t e = s.find('\0', p);
        if (e == std::string::npos)
            break; // a record still being written
        fields.push_back(s.substr(p, e - p));
        p = e + 1;
    }
    return fields;
}
