/*
 * Converts between doubles and text with std::to_chars and std::from_chars, which ignore the
 * process locale. The formatters send NaN and infinities through nonFinite, write finite values
 * into a stack buffer and pad on the left. parseNumber trims the text, turns the separator into a
 * point and checks the form by hand before it converts.
 */
#include "calc/CalcFormat.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace calc {

namespace {

std::string padLeft(std::string text, int width)
{
    // The width is a minimum: longer text is never cut.
    if (width > 0 && static_cast<int>(text.size()) < width)
        text.insert(0, static_cast<size_t>(width) - text.size(), ' ');
    return text;
}

std::string nonFinite(double value)
{
    // Comparisons with NaN are false, so its sign has to come from the sign bit.
    if (std::isnan(value))
        return std::signbit(value) ? "-nan" : "nan";
    return value < 0 ? "-inf" : "inf";
}

}  // namespace

std::string formatFixed(double value, int decimals, int width)
{
    if (!std::isfinite(value))
        return padLeft(nonFinite(value), width);
    // As in printf, a negative precision counts as not given, which means 6.
    if (decimals < 0)
        decimals = 6;
    char buf[400];  // the largest double has 309 integer digits
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    if (res.ec != std::errc())
        return padLeft(nonFinite(value), width);
    return padLeft(std::string(buf, res.ptr), width);
}

std::string formatGeneral(double value, int precision, int width)
{
    if (!std::isfinite(value))
        return padLeft(nonFinite(value), width);
    if (precision < 0)
        precision = 6;
    // The g conversion takes a precision of 0 as 1.
    if (precision == 0)
        precision = 1;
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, precision);
    return padLeft(std::string(buf, res.ptr), width);
}

bool parseNumber(std::string_view text, char separator, double& value)
{
    size_t b = 0, e = text.size();
    while (b < e && (text[b] == ' ' || text[b] == '\t'))
        ++b;
    while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t'))
        --e;
    std::string t(text.substr(b, e - b));
    if (t.empty())
        return false;
    // With ',' as separator "1,5" becomes "1.5", while "1.5" itself is refused.
    for (char& c : t) {
        if (c == separator)
            c = '.';
        else if (c == '.' && separator != '.')
            return false;  // a '.' is no decimal point in a comma locale
    }
    // from_chars accepts no leading plus, so it is skipped here; "+-5" is refused.
    size_t start = (t[0] == '+') ? 1 : 0;
    if (start < t.size() && t[start] == '-' && start == 1)
        return false;
    // Only plain decimal numbers: digits with at most one point, an optional sign
    // and an optional exponent; no "inf", "nan" or hexadecimal forms.
    size_t i = start;
    if (i < t.size() && t[i] == '-')
        ++i;
    size_t digits = 0;
    bool point = false;
    for (; i < t.size(); ++i) {
        char c = t[i];
        if (c >= '0' && c <= '9')
            ++digits;
        else if (c == '.' && !point)
            point = true;
        else
            break;
    }
    // Digits on either side of the point count: "5." and ".5" pass, "." fails.
    if (digits == 0)
        return false;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        size_t j = i + 1;
        if (j < t.size() && (t[j] == '+' || t[j] == '-'))
            ++j;
        size_t expDigits = 0;
        while (j < t.size() && t[j] >= '0' && t[j] <= '9') {
            ++j;
            ++expDigits;
        }
        // "1e-3" passes, "1e" and "1e+" do not.
        if (expDigits == 0)
            return false;
        i = j;
    }
    if (i != t.size())
        return false;
    double v = 0;
    auto res = std::from_chars(t.data() + start, t.data() + t.size(), v);
    // A well-formed number outside the range of double, such as 1e999, fails here, before value is
    // written.
    if (res.ec != std::errc() || res.ptr != t.data() + t.size())
        return false;
    value = v;
    return true;
}

}  // namespace calc
