/*
 * Converts between raw characters and caret pairs in two separate passes, one per direction,
 * picked by the mode number. Both build a new string and leave the input as it is. The encoder
 * sets the carets aside first, because a character's place in the final list decides whether it
 * needs a pair.
 */
#include "dnc/CaretNotation.h"

namespace dnc {

namespace {

void AppendPair(std::string& out, unsigned char code)
{
    out += '^';
    out += static_cast<char>(code + 64);
}

std::string Encode(std::string_view text)
{
    std::string chars;
    chars.reserve(text.size());
    bool caret = false;
    for (char c : text) {
        if (c == '^')
            caret = true;
        else
            chars += c;
    }
    std::string out;
    out.reserve(chars.size() * 2 + 1);
    // With " a " both blanks are at the ends, giving "^`a^`"; with " a ^" the last blank is
    // shielded by the caret, giving "^`a ^".
    for (std::string::size_type i = 0; i < chars.size(); ++i) {
        const auto c = static_cast<unsigned char>(chars[i]);
        // The value's ends: its first character, and its last one unless the
        // "^" follows.
        const bool atEnd = i == 0 || (i + 1 == chars.size() && !caret);
        if (c <= 26 || (atEnd && c <= 32))
            AppendPair(out, c);
        else
            out += static_cast<char>(c);
    }
    if (caret)
        out += '^';
    return out;
}

std::string Decode(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::string_view::size_type i = 0; i < text.size(); ++i) {
        if (text[i] == '^' && i + 1 < text.size()) {
            // The partner is consumed here, so a second caret is data: "^^M" gives code 30 and
            // then a plain "M".
            auto x = static_cast<unsigned char>(text[++i]);
            if (x >= 'a' && x <= 'z')
                x = static_cast<unsigned char>(x - 'a' + 'A');
            out += static_cast<char>(static_cast<unsigned char>(x - 64));
        } else {
            out += text[i];
        }
    }
    return out;
}

} // namespace

std::string EncodeControlChars(std::string_view text, int mode)
{
    if (mode == 0)
        return Encode(text);
    if (mode == 1)
        return Decode(text);
    return {};
}

} // namespace dnc
