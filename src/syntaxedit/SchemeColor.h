#pragma once
// Colour values of syntax and colour schemes: Windows colour values 0x00BBGGRR
// (plain colours) and 0xFF0000nn (system colour nn), with the named colours of
// the scheme texts ("blue", "btnface", ...). Qt-free.
#include <cctype>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace SchemeColor {

// Colour value meaning "the view's own colour" in the settings.
inline constexpr uint32_t kViewDefault = 2147483647u;

// True for system colour values (top byte 0xFF).
inline bool IsSystemColor(uint32_t value) { return (value & 0xFF000000u) == 0xFF000000u; }

// 0x00BBGGRR as 0xRRGGBB.
inline uint32_t ToRgb(uint32_t value)
{
    return ((value & 0xFFu) << 16) | (value & 0xFF00u) | ((value >> 16) & 0xFFu);
}

namespace detail {

struct NamedColor {
    const char* name;
    uint32_t value;
};

// The colour names that scheme texts use, in the order of the class library's table.
inline constexpr NamedColor kNamedColors[] = {
    {"black", 0x000000}, {"maroon", 0x000080}, {"green", 0x008000}, {"olive", 0x008080},
    {"navy", 0x800000}, {"purple", 0x800080}, {"teal", 0x808000}, {"gray", 0x808080},
    {"silver", 0xC0C0C0}, {"red", 0x0000FF}, {"lime", 0x00FF00}, {"yellow", 0x00FFFF},
    {"blue", 0xFF0000}, {"fuchsia", 0xFF00FF}, {"aqua", 0xFFFF00}, {"white", 0xFFFFFF},
    {"moneygreen", 0xC0DCC0}, {"skyblue", 0xF0CAA6}, {"cream", 0xF0FBFF}, {"medgray", 0xA4A0A0},
    {"scrollbar", 0xFF000000}, {"background", 0xFF000001}, {"activecaption", 0xFF000002},
    {"inactivecaption", 0xFF000003}, {"menu", 0xFF000004}, {"window", 0xFF000005},
    {"windowframe", 0xFF000006}, {"menutext", 0xFF000007}, {"windowtext", 0xFF000008},
    {"captiontext", 0xFF000009}, {"activeborder", 0xFF00000A}, {"inactiveborder", 0xFF00000B},
    {"appworkspace", 0xFF00000C}, {"highlight", 0xFF00000D}, {"highlighttext", 0xFF00000E},
    {"btnface", 0xFF00000F}, {"btnshadow", 0xFF000010}, {"graytext", 0xFF000011},
    {"btntext", 0xFF000012}, {"inactivecaptiontext", 0xFF000013}, {"btnhighlight", 0xFF000014},
    {"3ddkshadow", 0xFF000015}, {"3dlight", 0xFF000016}, {"infotext", 0xFF000017},
    {"infobk", 0xFF000018}, {"hotlight", 0xFF00001A}, {"gradientactivecaption", 0xFF00001B},
    {"gradientinactivecaption", 0xFF00001C}, {"menuhighlight", 0xFF00001D},
    {"menubar", 0xFF00001E}, {"none", 0x1FFFFFFF}, {"default", 0x20000000},
};

inline std::string Lower(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

inline std::optional<uint32_t> ParseNumber(std::string_view digits, int base)
{
    if (digits.empty())
        return std::nullopt;
    uint64_t v = 0;
    auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v, base);
    if (ec != std::errc() || p != digits.data() + digits.size() || v > 0xFFFFFFFFull)
        return std::nullopt;
    return static_cast<uint32_t>(v);
}

} // namespace detail

// The lower-case name of a colour value ("blue", "btnface", "none"), or an empty
// text when the value has no name.
inline std::string NameOf(uint32_t value)
{
    for (const auto& c : detail::kNamedColors)
        if (c.value == value)
            return c.name;
    return {};
}

// Reads a colour text of a scheme: a name in any letter case, with or without
// the "cl" prefix; "0x" or "$" followed by hexadecimal digits; or decimal digits.
// Gives nothing for an unknown name or a malformed number.
inline std::optional<uint32_t> Parse(std::string_view text)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        return detail::ParseNumber(text.substr(2), 16);
    if (text.size() > 1 && text[0] == '$')
        return detail::ParseNumber(text.substr(1), 16);
    if (!text.empty() && std::isdigit(static_cast<unsigned char>(text[0]))) {
        if (auto v = detail::ParseNumber(text, 10))
            return v;
    }
    std::string name = detail::Lower(text);
    for (int pass = 0; pass < 2; ++pass) {
        for (const auto& c : detail::kNamedColors)
            if (name == c.name)
                return c.value;
        if (name.size() > 2 && name.compare(0, 2, "cl") == 0)
            name.erase(0, 2);
        else
            break;
    }
    return std::nullopt;
}

} // namespace SchemeColor
