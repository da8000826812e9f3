/*
 * Turns the bytes of a language file into numbered UTF-8 texts and answers lookups by number.
 * loadFile hands the raw bytes to loadBytes, which has decodeLines convert and split them and
 * parseNumber read each number field, then stores the text at that index. Before a load or after
 * clear the vector is empty, so lookups check its size first.
 */
#include "platform/LangTable.h"

#include "platform/Cp1252.h"

#include <charconv>
#include <fstream>
#include <iterator>

namespace platform {

namespace {
// text returns a reference, so the empty answer needs an object that outlives the call.
const std::string kEmpty;

std::string decode(std::string_view b)
{
    auto starts = [&](const char* mark, size_t n) { return b.size() >= n && b.substr(0, n) == std::string_view(mark, n); };
    std::string text;
    if (starts("\xFF\xFE", 2) || starts("\xFE\xFF", 2)) {
        bool le = b[0] == '\xFF';
        std::u16string u;
        u.reserve(b.size() / 2);
        // A single byte left over at the end makes no UTF-16 unit and is dropped.
        for (size_t i = 2; i + 1 < b.size(); i += 2) {
            auto lo = static_cast<unsigned char>(b[le ? i : i + 1]);
            auto hi = static_cast<unsigned char>(b[le ? i + 1 : i]);
            u += static_cast<char16_t>(lo | (hi << 8));
        }
        text = utf16ToUtf8(u);
    } else if (starts("\xEF\xBB\xBF", 3)) {
        text = utf16ToUtf8(utf8ToUtf16(b.substr(3))); // invalid sequences become U+FFFD
    } else {
        text = cp1252ToUtf8(b);
    }
    // The cut comes after conversion because UTF-16 bytes hold zeros within ordinary characters:
    // "A" is 41 00 in little endian.
    auto nul = text.find('\0');
    if (nul != std::string::npos)
        text.resize(nul);
    return text;
}
} // namespace

std::vector<std::string> LangTable::decodeLines(std::string_view bytes)
{
    std::string text = decode(bytes);
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            lines.push_back(text.substr(start, i - start));
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < text.size())
        lines.push_back(text.substr(start));
    return lines;
}

bool LangTable::parseNumber(std::string_view f, long& value)
{
    size_t i = 0;
    while (i < f.size() && (f[i] == ' ' || f[i] == '\t'))
        ++i;
    bool neg = false;
    if (i < f.size() && (f[i] == '+' || f[i] == '-'))
        neg = f[i++] == '-';
    int base = 10;
    if (i < f.size() && f[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < f.size() && f[i] == '0' && (f[i + 1] == 'x' || f[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    if (i >= f.size())
        return false;
    long v = 0;
    auto [p, ec] = std::from_chars(f.data() + i, f.data() + f.size(), v, base);
    // Stopping short of the end rejects the field: "12 " or "12a" is no number.
    if (ec != std::errc() || p != f.data() + f.size())
        return false;
    value = neg ? -v : v;
    return true;
}

void LangTable::loadBytes(std::string_view bytes)
{
    // Starting from blank entries keeps texts of an earlier load from showing through; index 0
    // stays empty, as numbers below 1 are skipped.
    entries_.assign(kEntries, std::string());
    auto lines = decodeLines(bytes);
    for (size_t i = 1; i < lines.size(); ++i) {
        std::string_view line = lines[i];
        if (line.empty() || line.front() == '*')
            continue;
        size_t comma = line.find(',');
        if (comma == std::string_view::npos)
            continue;
        long n = 0;
        if (!parseNumber(line.substr(0, comma), n) || n < 1 || n >= kEntries)
            continue;
        std::string_view t = line.substr(comma + 1);
        // A comma inside quotes survives, since only the first one splits the line: 12,"Open, then
        // save" gives Open, then save.
        size_t q = t.find('"');
        if (q != std::string_view::npos) {
            t = t.substr(q + 1);
            q = t.find('"');
            if (q != std::string_view::npos)
                t = t.substr(0, q);
        }
        entries_[static_cast<size_t>(n)] = std::string(t);
    }
}

bool LangTable::loadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return false;
    loadBytes(bytes);
    return true;
}

bool LangTable::has(int n) const
{
    return n >= 0 && n < static_cast<int>(entries_.size()) && !entries_[static_cast<size_t>(n)].empty();
}

// The reference is good only until the next load or clear.
const std::string& LangTable::text(int n) const
{
    return (n >= 0 && n < static_cast<int>(entries_.size())) ? entries_[static_cast<size_t>(n)] : kEmpty;
}

} // namespace platform
