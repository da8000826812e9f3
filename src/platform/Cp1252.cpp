/*
 * Converts text between Windows-1252, UTF-8 and UTF-16, decoding to a Unicode code point and
 * encoding that again. The two decoders return 0xFFFFFFFF for malformed input, and each caller
 * decides what stands in its place: a replacement character, U+FFFD, or the byte read as
 * Windows-1252. A decoder moves on by at least one unit even on failure, which is what ends the
 * callers' loops. One table serves both directions, so every single byte survives a trip to
 * Unicode and back.
 */
#include "platform/Cp1252.h"
#include "platform/Utf8.h"

namespace platform {

namespace {
// 0x80..0x9F; the undefined bytes stand for themselves.
const char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};


void appendUtf16(std::u16string& out, char32_t c)
{
    if (c < 0x10000) {
        out += static_cast<char16_t>(c);
    } else {
        // Leaves 20 bits, ten for each surrogate: U+1F600 becomes 0xF600, giving 0xD83D and
        // 0xDE00. Values above 0x10FFFF would not fit, so callers must keep them out.
        c -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (c >> 10));
        out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    }
}

// Decodes one UTF-8 character at s[i]; advances i. Returns 0xFFFFFFFF on an
// invalid sequence (i advanced by one byte).
char32_t nextUtf8(std::string_view s, size_t& i)
{
    unsigned char b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
        ++i;
        return b;
    }
    int len = 0;
    char32_t c = 0;
    if ((b & 0xE0) == 0xC0) { len = 2; c = b & 0x1F; }
    else if ((b & 0xF0) == 0xE0) { len = 3; c = b & 0x0F; }
    else if ((b & 0xF8) == 0xF0) { len = 4; c = b & 0x07; }
    else { ++i; return 0xFFFFFFFF; }
    if (i + len > s.size()) { ++i; return 0xFFFFFFFF; }
    for (int k = 1; k < len; ++k) {
        unsigned char cb = static_cast<unsigned char>(s[i + k]);
        // Only the lead byte is skipped, so the byte that broke the sequence is decoded afresh: in
        // E2 41 42 the "A" and "B" survive.
        if ((cb & 0xC0) != 0x80) { ++i; return 0xFFFFFFFF; }
        c = (c << 6) | (cb & 0x3F);
    }
    // Smallest value each length may carry, indexed by length. It rejects overlong forms such as
    // C0 80, which decodes to 0 where two bytes need at least 0x80.
    static const char32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < kMin[len] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) { ++i; return 0xFFFFFFFF; }
    i += len;
    return c;
}

char32_t nextUtf16(std::u16string_view s, size_t& i)
{
    char16_t u = s[i++];
    // The low half is consumed only when it completes a pair; after a lone high surrogate the next
    // unit is decoded by itself.
    if (u >= 0xD800 && u <= 0xDBFF && i < s.size() && s[i] >= 0xDC00 && s[i] <= 0xDFFF)
        return 0x10000 + ((char32_t(u) - 0xD800) << 10) + (s[i++] - 0xDC00);
    if (u >= 0xD800 && u <= 0xDFFF)
        return 0xFFFFFFFF;
    return u;
}
} // namespace

// Does no checking of its own, so c must be a valid code point. U+20AC takes the three-byte branch
// and gives E2 82 AC.
void appendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

char32_t cp1252ToUnicode(unsigned char byte)
{
    return (byte >= 0x80 && byte < 0xA0) ? kHigh[byte - 0x80] : byte;
}

bool unicodeToCp1252(char32_t c, unsigned char& byte)
{
    // 0x80 to 0x9F is left to the table: U+0081 is found there, but U+0080 is not and fails. On
    // failure byte is unchanged.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
        byte = static_cast<unsigned char>(c);
        return true;
    }
    for (int i = 0; i < 32; ++i) {
        if (kHigh[i] == c) {
            byte = static_cast<unsigned char>(0x80 + i);
            return true;
        }
    }
    return false;
}

std::string cp1252ToUtf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    for (char ch : bytes)
        appendUtf8(out, cp1252ToUnicode(static_cast<unsigned char>(ch)));
    return out;
}

std::string readableUtf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size();) {
        // nextUtf8 moves i, so the start is kept to copy a valid sequence unaltered or to reread
        // the one bad byte. Mixed text works: C3 A9 stays as it is, and a lone E9 after it also
        // comes out as C3 A9.
        const size_t start = i;
        if (nextUtf8(bytes, i) == 0xFFFFFFFF)
            appendUtf8(out, cp1252ToUnicode(static_cast<unsigned char>(bytes[start])));
        else
            out.append(bytes.substr(start, i - start));
    }
    return out;
}

std::u16string cp1252ToUtf16(std::string_view bytes)
{
    std::u16string out;
    out.reserve(bytes.size());
    // Every mapped value fits one unit, so indices into the result equal those into bytes.
    for (char ch : bytes)
        out += static_cast<char16_t>(cp1252ToUnicode(static_cast<unsigned char>(ch)));
    return out;
}

std::string utf8ToCp1252(std::string_view utf8, char replacement)
{
    std::string out;
    out.reserve(utf8.size());
    size_t i = 0;
    while (i < utf8.size()) {
        char32_t c = nextUtf8(utf8, i);
        unsigned char b;
        // b is set only when the lookup succeeds, hence the order of the tests. An unmappable
        // character costs one replacement whatever its length, but malformed input costs one per
        // rejected byte: a cut-off E2 82 gives two.
        out += (c != 0xFFFFFFFF && unicodeToCp1252(c, b)) ? static_cast<char>(b) : replacement;
    }
    return out;
}

std::string utf16ToCp1252(std::u16string_view text, char replacement)
{
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        char32_t c = nextUtf16(text, i);
        unsigned char b;
        out += (c != 0xFFFFFFFF && unicodeToCp1252(c, b)) ? static_cast<char>(b) : replacement;
    }
    return out;
}

std::u16string utf8ToUtf16(std::string_view utf8)
{
    std::u16string out;
    out.reserve(utf8.size());
    size_t i = 0;
    while (i < utf8.size()) {
        char32_t c = nextUtf8(utf8, i);
        // The error value must be swapped before encoding; appendUtf16 would split it into
        // meaningless units.
        appendUtf16(out, c == 0xFFFFFFFF ? 0xFFFD : c);
    }
    return out;
}

std::string utf16ToUtf8(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        char32_t c = nextUtf16(text, i);
        appendUtf8(out, c == 0xFFFFFFFF ? 0xFFFD : c);
    }
    return out;
}

} // namespace platform
