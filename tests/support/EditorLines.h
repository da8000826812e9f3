#pragma once
// The number of lines of a text as the editor counts them: CR LF, a lone CR
// and a lone LF each end a line, and a final line end is followed by an empty
// last line.
#include <string_view>

inline int EditorLineCount(std::string_view t)
{
    int n = 1;
    for (std::size_t i = 0; i < t.size(); ++i)
        if (t[i] == '\n' || (t[i] == '\r' && (i + 1 == t.size() || t[i + 1] != '\n')))
            ++n;
    return n;
}
