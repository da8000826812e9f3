/*
 * Builds the XML texts that drive syntax highlighting: scheme lists, which pair regular
 * expressions with token names, and a colour list, which gives those tokens their colours. The
 * three syntax builders describe their dialect as a list of sub-schemes, and one shared writer
 * turns that list into XML. The colour list comes either from the user's entries or from a fixed
 * starting text. Tool-change and comment patterns are built from settings as raw regular
 * expressions, then put into an existing scheme text, which is where they get escaped. No state is
 * kept between calls.
 */
#include "settings/SchemeBuilder.h"

#include "settings/HighlightCategory.h"
#include "syntaxedit/SchemeColor.h"

#include <cctype>
#include <cstdio>
#include <vector>

namespace {

constexpr const char* kDecl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";

// Works through the input once, so the ampersands it writes are not escaped again. Pass raw text
// only: escaping twice would change the pattern.
std::string XmlEscaped(const std::string& s)
{
    std::string out;
    for (char c : s) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '\'': out += "&apos;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// One character inside a [...] class, escaped when it means something there.
std::string ClassChar(char c)
{
    if (c == ']' || c == '\\' || c == '^' || c == '-')
        return std::string("\\") + c;
    // The casts matter where char is signed: byte 0xAC would otherwise be negative and print as
    // FFFFFFAC instead of \xAC.
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "\\x%02X", static_cast<unsigned char>(c));
        return buf;
    }
    return std::string(1, c);
}

struct SubScheme {
    std::string name;
    std::vector<std::string> patterns;
    std::string token; // empty: the sub-scheme's name
};

// Writes one Scheme per entry, then a Main scheme that inherits them in list order as inherit0,
// inherit1 and so on. Names and tokens go into single-quoted attributes unescaped, so they must
// not hold quotes or markup. Each Regex element stays on a line of its own because
// RewriteFanucSyntax replaces whole lines.
std::string SchemeListXml(const std::vector<SubScheme>& subs)
{
    std::string x = kDecl;
    x += "<SchemeList root='Main'>\r\n";
    for (const auto& s : subs) {
        x += "  <Scheme name='" + s.name + "'>\r\n";
        for (const auto& p : s.patterns)
            x += "    <Regex token0='" + (s.token.empty() ? s.name : s.token) + "'>" + XmlEscaped(p) + "</Regex>\r\n";
        x += "  </Scheme>\r\n";
    }
    x += "  <Scheme name='Main'";
    for (size_t i = 0; i < subs.size(); ++i)
        x += " inherit" + std::to_string(i) + "='" + subs[i].name + "'";
    x += " defaultToken='default' keywordsIgnoreCase='true'/>\r\n</SchemeList>";
    return x;
}

// Expects an upper-case letter, since only the lower-case partner is derived. The tail starts with
// the {1} that applies to the class: 'X' gives [Xx]{1} and then the number part.
std::string AddressWord(char letter, const char* tail)
{
    return std::string("[") + letter + static_cast<char>(std::tolower(static_cast<unsigned char>(letter))) + "]" +
           tail;
}

} // namespace

std::string SchemeColourText(int32_t colour)
{
    const std::string name = SchemeColor::NameOf(static_cast<uint32_t>(colour));
    if (!name.empty())
        return name;
    char buf[16];
    // Eight digits, zero-padded: an unnamed 255 gives 0x000000FF.
    std::snprintf(buf, sizeof buf, "0x%08X", static_cast<uint32_t>(colour));
    return buf;
}

std::string BuildColorSchemeXml(const ColourEntries& entries)
{
    std::string x = kDecl;
    x += "<Attributes>\r\n<Token name=\"default\"/>\r\n";
    // The index n picks both the entry and its category name, so the two must keep the same order.
    for (int n = 0; n < kHighlightCategoryCount; ++n) {
        const CDataEntry& e = entries[n];
        // A category with nothing set gets no Token element at all.
        if (e.textColor == CDataEntry::kDefaultColour && e.backgroundColor == CDataEntry::kDefaultColour &&
            e.fontStyle == 0)
            continue;
        x += "<Token name=\"";
        x += HighlightCategoryName(n);
        x += "\" ";
        if (e.textColor != CDataEntry::kDefaultColour)
            x += "textColor=\"" + SchemeColourText(e.textColor) + "\" ";
        if (e.backgroundColor != CDataEntry::kDefaultColour)
            x += "backgroundColor=\"" + SchemeColourText(e.backgroundColor) + "\" ";
        // Styles 1 to 3 combine as bits, 1 bold and 2 italic; any other value writes no fontStyle.
        if (e.fontStyle == 1)
            x += "fontStyle=\"bold\" ";
        else if (e.fontStyle == 2)
            x += "fontStyle=\"italic\" ";
        else if (e.fontStyle == 3)
            x += "fontStyle=\"bold,italic\" ";
        x += "/>";
    }
    x += "</Attributes>";
    return x;
}

std::string FanucSyntaxXml()
{
    // Every part of the number is optional, so a bare letter matches too. The minus stands last in
    // its class and is therefore literal.
    const char* tail = "{1}[+/-]?\\d*\\.?\\d*";
    // An unclosed parenthesis makes a comment to the end of the line. The toolchange pattern takes
    // M6 and M06 but not M60, because a non-digit or the end must follow.
    std::vector<SubScheme> subs{
        {"comment", {"\\(.*?\\)|\\(.*"}, ""},
        {"function", {"(?i)SIN|COS|TAN|ATAN|ASIN|ACOS|ROUND|FIX|FUP|ABS|SQRT|EQ|NE|GT|LT|GE|LE|AND|OR|XOR"}, ""},
        {"keyword", {"(?i)IF|GOTO|WHILE|THEN|DO|END"}, ""},
        {"toolchange", {"[Mm]0*6([^\\d]|$)"}, ""},
        {"seqno", {"[Nn]{1}[+/-]?\\d*\\.?\\d*"}, ""},
    };
    for (char c = 'Z'; c >= 'A'; --c) {
        // N already has its own sub-scheme, seqno.
        if (c == 'N')
            continue;
        const std::string name = std::string(1, static_cast<char>(std::tolower(c))) + "word";
        subs.push_back({name, {AddressWord(c, tail)}, c == 'H' ? "hWord" : ""});
    }
    subs.push_back({"variable", {"[#]{1}[+/-]?\\d*\\.?\\d*"}, ""});
    return SchemeListXml(subs);
}

std::string HeidenhainSyntaxXml()
{
    // Unlike the Fanuc tail, this one must end in a digit, so a letter alone is no word.
    const char* tail = "{1}[+/-]?\\d*\\.?\\d+";
    std::vector<SubScheme> subs{
        {"comment", {";.*$"}, ""},
        {"pgmname", {"(?i)BEGIN\\s+PGM.*$"}, ""},
        {"toolchange", {"(?i)TOOL\\s+CALL.*$"}, ""},
        {"seqno", {"^\\s*\\d+"}, ""},
    };
    for (char c : {'Z', 'Y', 'X', 'A', 'B', 'C', 'U', 'V', 'W'})
        subs.push_back({std::string(1, static_cast<char>(std::tolower(c))) + "word",
                        {"\\s+[Ii]?" + AddressWord(c, tail)}, ""});
    for (char c : {'L', 'R', 'M'})
        subs.push_back({std::string(1, static_cast<char>(std::tolower(c))) + "word", {"\\s+" + AddressWord(c, tail)},
                        ""});
    subs.push_back({"fword", {"(?i)\\s+F{1}[+/-]?\\d*\\.?\\d+", "(?i)\\s+F{1}\\x20*MAX"}, ""});
    return SchemeListXml(subs);
}

std::string AptSyntaxXml()
{
    return SchemeListXml({
        {"comment", {"\\$\\$.*$", "(?i)^\\s*REMARK.*$", "(?i)^\\s*PPRINT.*$"}, ""},
        {"pgmname", {"(?i)^\\s*PARTNO.*$"}, ""},
        {"toolchange", {"(?i)^\\s*LOADTL\\s*/.*$", "(?i)^\\s*LOAD\\s*/\\s*TOOL.*$"}, ""},
    });
}

std::string InitialColorSchemeXml()
{
    return std::string(kDecl) +
           "<Attributes>\r\n<Token name=\"default\"/>\r\n<Token name=\"comment\" textColor=\"Blue\" fontStyle=\"\" />"
           "<Token name=\"toolchange\" backgroundColor=\"Yellow\" /><Token name=\"keyword\" />"
           "<Token name=\"function\" /><Token name=\"expression\" /></Attributes>";
}

std::string ToolChangePattern(unsigned char letter, int32_t number)
{
    // An empty negative lookahead fails at every position, so the result is still a valid
    // expression that matches nothing.
    if (letter == 0 || letter == 188)
        return "(?!)"; // no tool-change word: nothing is a tool change
    const char upper = static_cast<char>(std::toupper(letter));
    const char lower = static_cast<char>(std::tolower(letter));
    // A character without case, such as '#', goes into the class once.
    std::string cls = "[" + ClassChar(upper) + (lower != upper ? ClassChar(lower) : std::string()) + "]";
    // Any number after the letter: a tool word (T1, T0101, T.5), never the
    // letter alone (the T of PLATE, TOOL or true).
    if (number == -1)
        return cls + "[+/-]?(?:\\d+\\.?\\d*|\\.\\d+)";
    return cls + "0*" + std::to_string(number) + "{1}([^\\d]|$)?" "?(?=[^\\d]|$)";
}

// Turns the starter characters into one expression: "(;" gives \(.*?\)|[\(;].* and ";" gives
// [;].*. The closed form comes first, so that a comment with a closing parenthesis ends there and
// code after it is not swallowed.
std::string CommentPattern(const std::string& starters)
{
    std::string c = starters;
    bool tab = false;
    // A tab at the end is taken off here and added back as the last class member.
    if (!c.empty() && c.back() == '\t') {
        c.pop_back();
        tab = true;
    }
    std::string pattern;
    const size_t paren = c.find('(');
    if (paren != std::string::npos) {
        pattern = "\\(.*?\\)|[\\(";
        c.erase(paren, 1);
    } else {
        pattern = "[";
    }
    for (char ch : c)
        pattern += ch == '\t' ? std::string("\\x09") : ClassChar(ch);
    if (tab)
        pattern += "\\x09";
    // Holds only when there was no parenthesis, no other starter and no tab; an empty class would
    // not be a valid expression.
    if (pattern == "[")
        return "(?!)"; // no comment starters
    return pattern + "].*";
}

// Replaces the first toolchange line and the first comment line whole, so anything else on those
// lines is lost. A text without such lines keeps its content.
std::string RewriteFanucSyntax(const std::string& schemeText, const std::string& toolChangePattern,
                               const std::string& commentPattern)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= schemeText.size()) {
        size_t end = schemeText.find('\n', start);
        std::string line = schemeText.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
        if (end == std::string::npos || end + 1 == schemeText.size())
            break; // a final line end starts no further line
        start = end + 1;
    }
    bool toolDone = false, commentDone = false;
    for (auto& line : lines) {
        // The search text has no closing quote, so a token that merely begins with this name
        // matches as well.
        if (!toolDone && line.find("token0='toolchange") != std::string::npos) {
            line = "    <Regex token0='toolchange'>" + XmlEscaped(toolChangePattern) + "</Regex>";
            toolDone = true;
        } else if (!commentDone && line.find("token0='comment") != std::string::npos) {
            line = "    <Regex token0='comment'>" + XmlEscaped(commentPattern) + "</Regex>";
            commentDone = true;
        }
    }
    // Each line gets CR LF, whatever ending it had, and the last line gets one even if it had
    // none; an empty text becomes a single line end.
    std::string out;
    for (const auto& line : lines)
        out += line + "\r\n";
    return out;
}
