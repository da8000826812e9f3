/*
 * Reads a file into tidied text and scores its lines to judge which kind of program it holds.
 * DetectFileKind has ReadNCFile load at most kKindReadLimit bytes, folded to upper case, and
 * passes the text to DetectTextKind, which counts the lines that look like each kind and weighs
 * each count against the number of lines. The words searched for are upper case, so a caller of
 * DetectTextKind must fold the text first.
 */
#include "app/ProgramFileKind.h"

#include "ncwords/CharClass.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <vector>

namespace filesearch {

namespace {

// Only the first 32000 characters count; a megabyte is plenty for the rules
// that look further (a LF CR CR sequence, the NUL test).
constexpr size_t kKindReadLimit = 1 << 20;

bool FindAt(std::string_view line, std::string_view word, size_t& pos)
{
    pos = line.find(word);
    return pos != std::string_view::npos;
}

bool ContainsAny(std::string_view line, std::initializer_list<std::string_view> words)
{
    return std::any_of(words.begin(), words.end(), [&](std::string_view w) { return line.find(w) != std::string_view::npos; });
}

} // namespace

int ReadNCFile(const std::string& path, std::string& text, bool upperCase, size_t maxBytes)
{
    text.clear();
    std::FILE* f = std::fopen(path.c_str(), "rbe");
    if (!f)
        return -2;
    std::string data;
    try {
        char buf[65536];
        // A short read ends the loop; asking for no more than the remainder keeps data within
        // maxBytes.
        while (data.size() < maxBytes) {
            size_t want = std::min(sizeof buf, maxBytes - data.size());
            size_t got = std::fread(buf, 1, want, f);
            data.append(buf, got);
            if (got < want)
                break;
        }
    } catch (const std::bad_alloc&) {
        std::fclose(f);
        return -1;
    }
    std::fclose(f);
    const size_t firstNul = data.find('\0');
    const std::string_view beforeNul(data.data(), firstNul == std::string::npos ? data.size() : firstNul);
    // This runs before the cut of a final CR LF, so text converted here has no CR left for that
    // cut to find.
    if (beforeNul.find("\n\r\r") != std::string_view::npos)
        std::replace(data.begin(), data.end(), '\r', '\n');
    if (data.size() > 3 && data.compare(data.size() - 2, 2, "\r\n") == 0)
        data.resize(data.size() - 2);
    if (upperCase)
        for (char& c : data)
            c = static_cast<char>(UpperByte(static_cast<unsigned char>(c)));
    size_t nul = data.find('\0');
    // With 20 bytes and the first NUL at index 5, 15 < 20 keeps all the text with "~" in place of
    // the NULs; at index 12, 22 is not below 20 and the text ends after 12 bytes.
    if (nul != std::string::npos && nul + 10 < data.size()) {
        std::replace(data.begin(), data.end(), '\0', '~');
        nul = std::string::npos;
    }
    text = nul == std::string::npos ? std::move(data) : data.substr(0, nul);
    return 0;
}

int DetectTextKind(std::string_view text)
{
    text = text.substr(0, std::min<size_t>(text.size(), 32000));
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (start < text.size() && lines.size() < 500) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        // CR LF counts as one line break, a lone CR or LF as one each. Blank lines stay in the
        // list and so weigh in n.
        start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
    }
    const double n = static_cast<double>(lines.size());
    // Empty text must leave here, as the shares below divide by n.
    if (lines.empty())
        return 1;
    long gcode = 0, apt = 0, conv = 0;
    // The first line is not scored but counts in n: of three lines, one G-code line gives 1/3 =
    // 0.333, just over the limit, while a single line always ends as 1.
    for (size_t i = 1; i < lines.size(); ++i) {
        std::string_view line = lines[i];
        size_t lead = 0;
        while (lead < line.size() && static_cast<unsigned char>(line[lead]) <= ' ')
            ++lead;
        line.remove_prefix(lead);
        if (line.size() < 2)
            continue;
        const char c0 = line[0];
        if (((c0 == 'N' || c0 == 'G') && IsDigitByte(static_cast<unsigned char>(line[1]))) || c0 == 'X' ||
            c0 == 'Y' || c0 == 'Z' || c0 == '(')
            ++gcode;
        // The APT count is separate from the G-code one, so a line can add to both.
        if (ContainsAny(line, {"FEDRAT", "GOTO", "CYCLE", "CIRCLE", "POINT", "SPINDL", "TANTO", "PPRINT", "LOAD",
                               "LINE", "PARTNO"}))
            ++apt;
        if (ContainsAny(line, {"TOOL CALL", "CR ", "CC ", "CP ", "DATUM SHIFT", "BLK FORM", "LBL ", "CALL", "L "})) {
            ++conv;
            continue;
        }
        struct Marker {
            std::string_view word;
            int extra;
        };
        const Marker markers[] = {{"BEGIN PGM ", 100}, {"CYCL DEF ", 10}, {" FMAX", 10}, {"F MAX ", 10}};
        for (const Marker& m : markers) {
            size_t pos;
            if (FindAt(line, m.word, pos)) {
                // "0 BEGIN PGM TEST MM" has the word at index 2 and adds 100 + 1, enough by itself
                // for 300 lines (101/300 = 0.337).
                if (pos + 1 < 50) // 1-based position under 50
                    conv += m.extra;
                ++conv;
                break;
            }
        }
    }
    // The order settles ties: G-code wins over APT, and APT over conversational, when several
    // shares pass the limit.
    if (gcode / n > 0.33)
        return 0;
    if (apt / n > 0.33)
        return 2;
    if (conv / n > 0.33)
        return 3;
    return 1;
}

int DetectFileKind(const std::string& path)
{
    std::string text;
    if (ReadNCFile(path, text, true, kKindReadLimit) != 0)
        return -1;
    return DetectTextKind(text);
}

} // namespace filesearch
