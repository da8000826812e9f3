/*
 * Turns text into numbers by way of std::from_chars, which ignores the locale. The floating-point
 * entry points share one converter that demands the whole text be used up and writes the result on
 * success alone; the integer helper serves the dotted form.
 */
#include "rastrel/NumberText.h"

#include <charconv>
#include <climits>
#include <cmath>

namespace rastrel {

namespace {
bool ConvertAll(std::string_view t, double& v, std::chars_format fmt)
{
    bool negative = false;
    // from_chars takes no leading plus, so the sign is handled here. The test below then refuses a
    // second sign, and also "inf" and "nan", which from_chars would accept.
    if (!t.empty() && (t.front() == '+' || t.front() == '-')) {
        negative = t.front() == '-';
        t.remove_prefix(1);
    }
    if (t.empty() || !((t.front() >= '0' && t.front() <= '9') || t.front() == '.'))
        return false;
    double out = 0.0;
    const auto res = std::from_chars(t.data(), t.data() + t.size(), out, fmt);
    if (res.ec != std::errc() || res.ptr != t.data() + t.size() || !std::isfinite(out))
        return false;
    v = negative ? -out : out;
    return true;
}
}  // namespace

double ParseDecimalOrZero(std::string_view text)
{
    double v = 0.0;
    return ConvertAll(text, v, std::chars_format::fixed) ? v : 0.0;
}

bool ParseFloatDot(std::string_view text, double& value)
{
    return ConvertAll(text, value, std::chars_format::general);
}

bool IsFloatDot(std::string_view text)
{
    double v;
    return ParseFloatDot(text, v);
}

namespace {
bool ParseInt(std::string_view t, int& out)
{
    if (!t.empty() && t.front() == '+')
        t.remove_prefix(1);
    if (t.empty())
        return false;
    const auto res = std::from_chars(t.data(), t.data() + t.size(), out);
    return res.ec == std::errc() && res.ptr == t.data() + t.size();
}
}  // namespace

bool SplitDottedNumber(std::string_view text, int& whole, int& fraction)
{
    const std::size_t dot = text.find('.');
    // "200.12" gives 200 and 12. "1.2.3" fails, because the part after the first dot must convert
    // whole.
    if (text.size() <= 2 || dot == std::string_view::npos)
        return false;
    if (!ParseInt(text.substr(0, dot), whole))
        return false;
    return ParseInt(text.substr(dot + 1), fraction);
}

bool HasCycleKeyword(std::string_view text)
{
    return text.find("CYCL") != std::string_view::npos ||
           text.find("cycl") != std::string_view::npos;
}

int TruncToInt(double v)
{
    // NaN would pass both range tests below and reach the cast, where the result is undefined.
    if (std::isnan(v))
        return 0;
    if (v >= 2147483647.0)
        return INT_MAX;
    if (v <= -2147483648.0)
        return INT_MIN;
    return static_cast<int>(v);
}

}  // namespace rastrel
