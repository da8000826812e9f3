/*
 * Works out what goes on each printed page of a listing without touching a printer: which lines
 * share a page, what the heading says and which colour code each character gets. Paginate walks
 * the line range and lets FindPageBreak cut pages short at tool changes or program starts. For
 * colouring, a ColourScheme is filled first, ColourContext::Collect boils it down to a lookup
 * table, ColourCodes turns a line into one code per character, and ColourRuns groups these into
 * pieces whose colours EntryOf supplies. Only those two structs carry state from one step to the
 * next.
 */
#include "app/PrintLayout.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "ncwords/WordTests.h"
#include "syntaxedit/TabStops.h"

namespace print {

namespace {

// Changes ASCII letters only, so accented characters pass through and the locale plays no part.
char Upper(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// The copy has the same length as the input, so a position found in it is valid in the original
// text too.
std::string UpperText(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        c = Upper(c);
    return out;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsNumberChar(char c) { return IsDigit(c) || c == '.' || c == '+' || c == '-'; }

// A whole integer (sign allowed), as the page list reads its items.
std::optional<int> ReadInt(std::string_view s)
{
    if (s.empty())
        return std::nullopt;
    // from_chars accepts a leading minus but no plus, so the plus is dropped first.
    if (s.front() == '+')
        s.remove_prefix(1);
    int v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // Leftover characters and values too large for an int both fail: "3x" gives nothing rather
    // than 3.
    if (ec != std::errc() || p != s.data() + s.size())
        return std::nullopt;
    return v;
}

// Tries the forms of an item in turn: a single number, "-8", "13-", then a range. An item that
// cannot be read names no page, so ItemNamingNoPage reports typing mistakes as well as pages past
// the end.
bool ItemNames(int page, std::string_view item)
{
    if (item.empty())
        return false;
    const size_t dash = item.find('-');
    if (dash == std::string_view::npos) {
        auto v = ReadInt(item);
        return v && *v == page;
    }
    // A leading dash is a range mark here, not a sign: "-8" names the pages up to 8. A lone "-"
    // leaves no number to read and names nothing.
    if (dash == 0) {
        auto v = ReadInt(item.substr(1));
        return v && page <= *v;
    }
    if (item.back() == '-' && dash == item.size() - 1) {
        auto v = ReadInt(item.substr(0, dash));
        return v && page >= *v;
    }
    auto a = ReadInt(item.substr(0, dash));
    auto b = ReadInt(item.substr(dash + 1, 20));
    if (!a || !b)
        return false;
    // The ends may come in either order: "8-5" names pages 5 to 8.
    const int lo = std::min(*a, *b), hi = std::max(*a, *b);
    return page >= lo && page <= hi;
}

// The items of a page list, blanks removed (empty items included).
std::vector<std::string> PageListItems(std::string_view list)
{
    // Starting with one item means an empty list gives one empty item and "1,,3" gives three.
    // Blanks vanish even inside an item, so "1 3" becomes 13.
    std::vector<std::string> items(1);
    for (char c : list) {
        if (c == ',')
            items.emplace_back();
        else if (c != ' ')
            items.back() += c;
    }
    return items;
}

} // namespace

std::string ExpandTabs(std::string_view text, int tabWidth)
{
    if (text.find('\t') == std::string_view::npos)
        return std::string(text);
    // The modulo below divides by this width, so it must not be 0.
    const int width = BoundedTabWidth(tabWidth);
    std::string out;
    out.reserve(text.size() + 16);
    for (char c : text) {
        if (c != '\t') {
            out += c;
            continue;
        }
        // One blank is added before any test, so a tab takes up room even on a stop. With width 4,
        // "a" and a tab fill positions 2 and 3 and the next character lands on 4; a second tab
        // there fills 4 to 7 and leads to 8.
        out += ' ';
        // The next free position (from 1) is out.size() + 1.
        while ((out.size() + 1) % width != 0)
            out += ' ';
    }
    return out;
}

std::string ShowNuls(std::string_view text, std::string_view shown)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '\0')
            out += shown;
        else
            out += c;
    }
    return out;
}

// An empty item counts as naming a page from the outset, so stray commas pass. With pageCount 0
// the page loop never runs and the first non-empty item is returned.
std::optional<std::string> ItemNamingNoPage(std::string_view list, int pageCount)
{
    for (const std::string& item : PageListItems(list)) {
        bool names = item.empty();
        for (int page = 1; page <= pageCount && !names; ++page)
            names = ItemNames(page, item);
        if (!names)
            return item;
    }
    return std::nullopt;
}

bool IsPageSelected(int page, std::string_view list)
{
    const std::vector<std::string> items = PageListItems(list);
    return std::any_of(items.begin(), items.end(), [page](const std::string& item) { return ItemNames(page, item); });
}

// Works on an upper-case copy, so the case of the block does not matter. In each kind only the
// first match of the search text is examined; a later one on the same line is not tried.
bool IsProgramStartBlock(std::string_view block, const NcWordContext& window)
{
    if (IsCommentBlock(block, " ", window))
        return false;
    const std::string upper = UpperText(block);
    switch (window.kind) {
    case ProgramKind::GCode: {
        const size_t o = upper.find('O');
        return o != std::string::npos && !IsAfterCommentStart(upper, static_cast<int>(o), window);
    }
    case ProgramKind::AptCl: {
        const size_t at = upper.find("DEFSUB");
        // The position is passed counted from 1 here, while IsAfterCommentStart gets the index
        // from find unchanged.
        return at != std::string::npos &&
               !IsPosInComment(window.comments, upper, static_cast<int>(at) + 1, ProgramKind::AptCl);
    }
    case ProgramKind::Conversational: {
        const size_t at = upper.find("LBL");
        if (at == std::string::npos || IsAfterCommentStart(upper, static_cast<int>(at), window))
            return false;
        // "12 LBL 5" passes because only digits and a blank come first; "CALL LBL 5" fails on the
        // letters of CALL.
        return std::none_of(upper.begin(), upper.begin() + static_cast<long>(at), IsLetter);
    }
    case ProgramKind::Text:
        break;
    }
    return false;
}

// The search begins one line after first, so a shortened page keeps at least one line. A page that
// itself opens with a tool change is therefore not cut again at that line, which is what lets
// Paginate move on. last is changed only when the result is true.
bool FindPageBreak(const LineAt& lineAt, const NcWordContext& window, int first, int& last, int kinds,
                   int programStartFrom)
{
    if (kinds == 0)
        return false;
    for (int a = first + 1; a <= last; ++a) {
        const std::string line = lineAt(a);
        // programStartFrom is compared with the line's index in the whole document, not its place
        // on the page, and it does not hold back tool-change breaks.
        if (((kinds & kBreakToolChange) && IsToolChangeBlock(line, window)) ||
            ((kinds & kBreakProgramStart) && a >= programStartFrom && IsProgramStartBlock(line, window))) {
            last = a - 1;
            return true;
        }
    }
    return false;
}

std::vector<Page> Paginate(const LineAt& lineAt, const NcWordContext& window, int first, int last,
                           int linesPerPage, int kinds, int programStartFrom)
{
    std::vector<Page> pages;
    const int per = std::max(1, linesPerPage);
    for (int start = first, number = 1; start <= last; ++number) {
        // The sum is done in long long so that a huge linesPerPage cannot overflow before it is
        // limited to last.
        int end = static_cast<int>(std::min<long long>(last, static_cast<long long>(start) + per - 1));
        FindPageBreak(lineAt, window, start, end, kinds, programStartFrom);
        pages.push_back({start, end, number});
        start = end + 1;
    }
    return pages;
}

int LinesPerPage(int vertRes, int offsetY, int physicalHeight, int lineHeight)
{
    if (lineHeight <= 0)
        return 0;
    const int usable = vertRes - offsetY;
    const int reserved = (physicalHeight - offsetY == usable) ? 6 : 3;
    return usable / lineHeight - reserved;
}

std::string PageHeading(const std::string& heading, int page, bool pageNumbers, const std::optional<std::string>& label)
{
    if (!pageNumbers)
        return heading;
    // A label that is given is used as it stands, even after an empty heading; only the built-in
    // text adapts. "a.nc" on page 3 becomes "a.nc  -  Page 3".
    return heading + (label ? *label : heading.empty() ? "Page " : "  -  Page ") + std::to_string(page);
}

std::string HeadingWithDate(const std::string& heading, const std::string& date, const std::string& time)
{
    return heading + (heading.empty() ? "" : " - ") + date + " " + time;
}

std::string Heading::Joined() const
{
    return date.empty() && time.empty() ? text : HeadingWithDate(text, date, time);
}

// Tries candidates from the most telling to the least and returns the first that fits. The fits
// callback may measure more than the candidate itself, as FittedPageHeading does with the whole
// heading line.
std::string ShortenMiddle(const std::string& text, const std::function<bool(const std::string&)>& fits)
{
    static const std::string kEllipsis = "\u2026";
    if (fits(text))
        return text;
    // Whole folders out of the middle of a path: keep its first folder and
    // as many of its last parts as fit, then the last parts alone.
    std::vector<std::string> parts;
    for (size_t p = 0;;) {
        const size_t slash = text.find('/', p);
        parts.push_back(text.substr(p, slash == std::string::npos ? std::string::npos : slash - p));
        if (slash == std::string::npos)
            break;
        p = slash + 1;
    }
    // A path with a leading slash splits into an empty first part, so two parts are needed to keep
    // "/home" and not just the slash.
    const size_t headParts = !parts.empty() && parts[0].empty() ? 2 : 1; // "/home" or "home"
    auto tailOf = [&](size_t count) {
        std::string t;
        for (size_t i = parts.size() - count; i < parts.size(); ++i)
            t += "/" + parts[i];
        return t;
    };
    if (parts.size() > headParts + 1) {
        std::string head;
        for (size_t i = 0; i < headParts; ++i)
            head += (i ? "/" : "") + parts[i];
        // Leaves out at least one part, or the ellipsis would stand for nothing.
        // "/home/u/parts/x.nc" has five parts, so keep runs from 2 to 1: "/home/…/parts/x.nc",
        // then "/home/…/x.nc".
        for (size_t keep = parts.size() - headParts - 1; keep >= 1; --keep) {
            const std::string candidate = head + "/" + kEllipsis + tailOf(keep);
            if (fits(candidate))
                return candidate;
        }
    }
    if (parts.size() > 1)
        for (size_t keep = parts.size() - 1; keep >= 1; --keep) {
            const std::string candidate = kEllipsis + tailOf(keep);
            if (fits(candidate))
                return candidate;
        }
    // Characters out of the middle (whole UTF-8 characters).
    std::vector<size_t> starts;
    // Bytes of the form 10xxxxxx continue a UTF-8 character; every other byte starts one, and cuts
    // are made only at starts.
    for (size_t i = 0; i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
            starts.push_back(i);
    const size_t n = starts.size();
    auto candidate = [&](size_t keep) {
        // The front gets the odd character: keeping 5 of "abcdefgh" gives "abc…gh".
        const size_t front = (keep + 1) / 2, back = keep / 2;
        const size_t frontEnd = front < n ? starts[front] : text.size();
        const size_t backStart = back == 0 ? text.size() : starts[n - back];
        return text.substr(0, frontEnd) + kEllipsis + text.substr(backStart);
    };
    size_t lo = 0, hi = n == 0 ? 0 : n - 1; // the largest keep that fits lies in [lo, hi]
    // The bare ellipsis is returned even though it does not fit, so a result can still be too
    // wide. Passing this test also makes 0 a valid lower bound for the search below.
    if (!fits(candidate(0)))
        return kEllipsis;
    // The binary search relies on fits never accepting a longer candidate after refusing a shorter
    // one. mid is rounded up because with lo 3 and hi 4 rounding down would test 3 forever.
    while (lo < hi) {
        const size_t mid = (lo + hi + 1) / 2;
        if (fits(candidate(mid)))
            lo = mid;
        else
            hi = mid - 1;
    }
    return candidate(lo);
}

std::string FittedPageHeading(const Heading& heading, int page, bool pageNumbers,
                              const std::optional<std::string>& label,
                              const std::function<bool(const std::string&)>& fits)
{
    // Builds the full line around a trial text, so date, label and page number are measured along
    // with it and never shortened themselves.
    auto line = [&](const std::string& text) {
        Heading h = heading;
        h.text = text;
        return PageHeading(h.Joined(), page, pageNumbers, label);
    };
    const std::string whole = line(heading.text);
    // An empty text leaves nothing to shorten, so the line is returned even when it is too wide.
    if (heading.text.empty() || fits(whole))
        return whole;
    return line(ShortenMiddle(heading.text, [&](const std::string& text) { return fits(line(text)); }));
}

int DigitCount(int n)
{
    int digits = 1;
    // Widened to long long because the negative of the smallest int does not fit in an int. The
    // minus sign is not counted as a digit.
    for (long long v = n < 0 ? -static_cast<long long>(n) : n; v >= 10; v /= 10)
        ++digits;
    return digits;
}

std::string LineNumberPrefix(int number, int width)
{
    char buf[48];
    // A number wider than width is printed whole, never cut. The clamp keeps the output well
    // inside buf; 7 at width 3 gives two blanks, the 7 and two more blanks.
    std::snprintf(buf, sizeof buf, "%*d  ", std::clamp(width, 0, 20), number);
    return buf;
}

std::optional<double> ParseMargin(std::string_view text, char decimalSeparator)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    if (text.empty())
        return std::nullopt;
    std::string s(text);
    int separators = 0;
    for (char& c : s) {
        // Both separators become '.', the only one from_chars reads whatever the locale. With a
        // comma as separator "0,5" gives 0.5, while "1.234,5" counts two separators and is
        // refused.
        if (c == decimalSeparator || c == '.') {
            c = '.';
            ++separators;
        } else if (!IsDigit(c)) {
            // Signs and exponents end here as well, which is why no result is negative.
            return std::nullopt;
        }
    }
    if (separators > 1 || s == ".")
        return std::nullopt;
    double v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size())
        return std::nullopt;
    return v;
}

// ---- colour codes

int ColourCategory(char code)
{
    // 'N' and 'K' are taken here, before the letter formula can give them an index of its own.
    switch (code) {
    case '(': return 0;
    case '1': case '\x01': return 1;
    case 'N': return 2;
    case '#': return 28;
    case 'K': return 29;
    default: break;
    }
    const char c = Upper(code);
    // A gives 3 and M gives 15. Since N has index 2, the letters after it move down by one: O
    // gives 16 and Z gives 27, just below '#' at 28.
    if (c >= 'A' && c <= 'Z')
        return c - 62 - (c > 'N' ? 1 : 0);
    return -1;
}

// windowText and windowBack must be set before this call, as they replace the default colours.
// Afterwards Differs can compare colours directly.
void ColourScheme::SetEntries(const std::array<CDataEntry, kEntries>& raw)
{
    entries = raw;
    for (CDataEntry& e : entries) {
        if (e.textColor == CDataEntry::kDefaultColour)
            e.textColor = windowText;
        if (e.backgroundColor == CDataEntry::kDefaultColour)
            e.backgroundColor = windowBack;
    }
}

bool ColourScheme::Differs(const CDataEntry& e) const
{
    // The style is compared with 0, not with the scheme's own fontStyle.
    return e.textColor != windowText || e.backgroundColor != windowBack || e.fontStyle != 0;
}

CDataEntry ColourScheme::EntryOf(char code) const
{
    const int category = ColourCategory(code);
    // Codes without a category, the blank among them, get the window's colours and the editor's
    // font style.
    if (category >= 0)
        return entries[static_cast<size_t>(category)];
    return CDataEntry{windowText, windowBack, fontStyle};
}

// kind must be set and the scheme's entries filled before this call; the table is not updated when
// either changes later.
void ColourContext::Collect(const ColourScheme& scheme)
{
    coloured.fill(false);
    for (char c = 'A'; c <= 'Z'; ++c)
        coloured[static_cast<unsigned char>(c)] = scheme.Differs(scheme.EntryOf(c));
    seqnoDiffers = coloured[static_cast<unsigned char>('N')];
    toolChangeDiffers = scheme.Differs(scheme.entries[1]);
    coloured[static_cast<unsigned char>('#')] = kind == ProgramKind::GCode && scheme.Differs(scheme.entries[28]);
}

namespace {

bool InSet(const ColourContext& c, char ch)
{
    // The cast keeps bytes above 127 from becoming negative indexes where char is signed.
    return c.coloured[static_cast<unsigned char>(ch)];
}

// A coloured letter passes its code on to the number characters after it; anything else resets to
// blank. With X coloured and G not, "N10 G1 X-2.5" gives NNN, four blanks and XXXXX. In "#100=5"
// the '=' ends the variable, so the 5 is plain.
void GCodeLetters(std::string_view text, const ColourContext& ctx, std::string& codes)
{
    char current = ' ';
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = Upper(text[i]);
        if (InSet(ctx, c) || c == 'N')
            current = c;
        else if (!IsNumberChar(c))
            current = ' ';
        codes[i] = current;
    }
}

void ConversationalWords(std::string_view text, const ColourContext& ctx, std::string& codes)
{
    const int n = static_cast<int>(text.size());
    char current = ' ';
    bool open = false, numberSeen = false;
    // Positions from 1: character i is text[i - 1], its code codes[i - 1].
    for (int i = 1; i <= n; ++i) {
        const char c = Upper(text[static_cast<size_t>(i - 1)]);
        if (InSet(ctx, c) && !open) {
            // A letter at the very end has no number after it and keeps the blank code.
            if (i != n) {
                codes[static_cast<size_t>(i - 1)] = c;
                current = c;
                open = true;
                numberSeen = false;
            }
            // The incremental prefix takes the axis colour.
            if (i > 1 && std::string_view("XYZABC").find(c) != std::string_view::npos &&
                Upper(text[static_cast<size_t>(i - 2)]) == 'I')
                codes[static_cast<size_t>(i - 2)] = current;
            continue;
        }
        if (open) {
            auto endWord = [&] {
                current = ' ';
                open = false;
                if (!numberSeen)
                    codes[static_cast<size_t>(i - 2)] = ' ';  // a lone letter stays plain
                numberSeen = false;
            };
            if (IsNumberChar(c))
                numberSeen = true;
            else if (c == ' ' && current == 'F') {
                // Looks two characters back from this blank. In "X5 F 500" that is the blank
                // before F, so the word stays open for the 500; after "F500" it is a digit and the
                // word ends.
                if (i > 3 && text[static_cast<size_t>(i - 3)] != ' ')
                    endWord();
            } else if (c == 'M' && current == 'F') {
                // F MAX: the word stays open
            } else {
                endWord();
            }
        }
        codes[static_cast<size_t>(i - 1)] = current;
    }
    // Runs last so that the leading block number wins over word colours: in "12 L X+5" the first
    // three characters become N.
    if (ctx.seqnoDiffers)
        for (int i = 0; i < n && (IsDigit(text[static_cast<size_t>(i)]) || text[static_cast<size_t>(i)] == ' '); ++i)
            codes[static_cast<size_t>(i)] = 'N';
}

// Overwrites the letter codes, so it must run after GCodeLetters. Comments are painted after
// keywords, which leaves an IF inside a comment in the comment colour.
void GCodeKeywordsAndComments(std::string_view text, const ColourContext& ctx, std::string& codes)
{
    static const char* const keywords[] = {"GOTO", "WHILE", "END", "IF", "DO", "THEN"};
    for (size_t i = 0; i < text.size();) {
        if (!IsLetter(text[i])) {
            ++i;
            continue;
        }
        size_t j = i;
        while (j < text.size() && IsLetter(text[j]))
            ++j;
        const std::string word = UpperText(text.substr(i, j - i));
        // The whole run of letters must match: "END1" colours END, while "ENDIF" is left alone.
        if (std::any_of(std::begin(keywords), std::end(keywords), [&](const char* k) { return word == k; }))
            std::fill(codes.begin() + static_cast<long>(i), codes.begin() + static_cast<long>(j), 'K');
        i = j;
    }
    if (text.size() < 2)
        return;
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (ctx.words.comments.find(text[i]) == std::string::npos)
            continue;
        // The comment reaches from the first starter to the last ')' after it, or to the end of
        // the text. "G1 (A) X2 (B) M3" is thus one comment from "(A" to "B)", X2 included, and M3
        // keeps its codes.
        const size_t close = text.rfind(')');
        const size_t end = (close != std::string_view::npos && close > i) ? close + 1 : text.size();
        std::fill(codes.begin() + static_cast<long>(i), codes.begin() + static_cast<long>(end), '(');
        return;
    }
}

bool IsToolChangeText(std::string_view text, const ColourContext& ctx)
{
    switch (ctx.kind) {
    case ProgramKind::GCode:
        // A toolLetter of 0 means no G-code line counts as a tool change.
        return ctx.words.toolLetter != 0 && text.find(ctx.words.toolLetter) != std::string_view::npos &&
               IsToolChangeBlock(text, ctx.words);
    case ProgramKind::AptCl:
        return IsToolChangeBlock(text, ctx.words);
    case ProgramKind::Conversational:
        return IsToolChangeLine(ctx.words, text);
    case ProgramKind::Text:
        break;
    }
    return false;
}

} // namespace

std::string ColourCodes(std::string_view text, const ColourContext& ctx)
{
    std::string codes(text.size() + 1, ' ');
    if (!ctx.plainText) {
        switch (ctx.kind) {
        case ProgramKind::GCode:
            GCodeLetters(text, ctx, codes);
            GCodeKeywordsAndComments(text, ctx, codes);
            break;
        case ProgramKind::AptCl: {
            const std::string upper = UpperText(text);
            for (const std::string& word : ctx.aptCommentWords) {
                // An empty word is skipped because find would match it at 0 and colour the whole
                // line. The first word in list order that occurs decides, even if another occurs
                // further left.
                const size_t at = word.empty() ? std::string::npos : upper.find(word);
                if (at != std::string::npos) {
                    std::fill(codes.begin() + static_cast<long>(at), codes.end(), '(');
                    break;
                }
            }
            break;
        }
        case ProgramKind::Conversational: {
            ConversationalWords(text, ctx, codes);
            const size_t semi = text.find(';');
            if (semi != std::string_view::npos)
                std::fill(codes.begin() + static_cast<long>(semi), codes.end(), '(');
            break;
        }
        case ProgramKind::Text:
            break;
        }
    }
    // Comes after the other passes, so a tool change recolours the whole line, comments included.
    // It applies to plain-text documents too.
    if (ctx.toolChangeDiffers && IsToolChangeText(text, ctx))
        std::fill(codes.begin(), codes.end(), '1');
    // Set last because the fills up to codes.end() above also overwrite the marker's place.
    codes.back() = '*';
    return codes;
}

// Expects the end marker and leaves it out of the runs: "NNN XX*" gives N for 0-2, blank for 3 and
// X for 4-5, while "*" alone gives none.
std::vector<ColourRun> ColourRuns(const std::string& codes)
{
    std::vector<ColourRun> runs;
    if (codes.empty())
        return runs;
    const int textLength = static_cast<int>(codes.size()) - 1;
    int start = 0;
    for (int p = 1; p <= textLength; ++p) {
        if (p == textLength || codes[static_cast<size_t>(p)] != codes[static_cast<size_t>(start)]) {
            runs.push_back({start, p - start, codes[static_cast<size_t>(start)]});
            start = p;
        }
    }
    return runs;
}

} // namespace print
