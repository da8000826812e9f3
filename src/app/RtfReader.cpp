/*
 * Turns RTF into paragraphs made of runs, each run being UTF-8 text in one format. Reader goes
 * through the input once: Read handles braces and plain characters, Control parses what follows a
 * backslash, Word acts on control words, and Char and EndParagraph build the result. The current
 * format and the skip and colour-table modes sit in one State, saved at "{" and restored at "}",
 * so a change made inside a group ends with it. Unknown words and unmatched braces are passed over
 * without an error.
 */
#include "app/RtfReader.h"

#include "platform/Cp1252.h"
#include "platform/Utf8.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace rtf {

namespace {

// Bounds the memory that nested braces can take; deeper groups are counted but their state is not
// saved.
constexpr size_t kMaxDepth = 512;

struct State {
    Format format;
    bool skip = false;
    bool colorTable = false;
    int uc = 1;
};

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }


// Destinations whose text is not part of the view.
bool SkippedDestination(std::string_view w)
{
    static const char* const kSkip[] = {
        "fonttbl", "stylesheet", "info", "pict", "header", "headerl", "headerr", "headerf", "footer",
        "footerl", "footerr", "footerf", "object", "listtable", "listoverridetable", "rsidtbl",
        "generator", "xmlnstbl", "themedata", "colorschememapping", "latentstyles", "datastore",
        "filetbl", "revtbl", "footnote", "fldinst", "bkmkstart", "bkmkend", "nonshppict", "shppict",
        "mmathPr", "pgdsctbl", "listtext", "author", "operator", "title", "subject", "comment",
        "keywords", "doccomm", "company", "userprops", "private", "annotation", "atnid", "atnauthor",
    };
    return std::any_of(std::begin(kSkip), std::end(kSkip), [&](const char* s) { return w == s; });
}

// Good for one Read, which moves the paragraphs out. in_ is a view, so the input must outlive the
// reader. paras_ holds at least one paragraph during reading, which keeps paras_.back() valid.
class Reader {
public:
    explicit Reader(std::string_view in) : in_(in) { paras_.emplace_back(); }

    std::vector<Paragraph> Read()
    {
        while (pos_ < in_.size()) {
            const char c = in_[pos_++];
            switch (c) {
            case '{':
                if (stack_.size() < kMaxDepth)
                    stack_.push_back(st_);
                else
                    ++overflow_;
                groupStart_ = true;
                continue;
            case '}':
                // Uncounted levels close first so that the saved ones still pair up: after 514
                // opening braces, 512 states are saved and overflow_ is 2, and the first two
                // closing braces restore nothing.
                if (overflow_ > 0)
                    --overflow_;
                else if (!stack_.empty()) {
                    st_ = stack_.back();
                    stack_.pop_back();
                }
                pendingSkip_ = 0;
                break;
            case '\\':
                Control(); // keeps the group start for \* only
                continue;
            case '\r':
            case '\n':
                continue;
            default:
                if (st_.colorTable) {
                    // A semicolon completes an entry: "\colortbl;\red255;" stores 0 as entry 0 and
                    // 0xFF0000 as entry 1.
                    if (c == ';') {
                        colors_.push_back(color_);
                        color_ = 0;
                    }
                } else {
                    Char(platform::cp1252ToUnicode(static_cast<unsigned char>(c)));
                }
                break;
            }
            groupStart_ = false;
        }
        // EndParagraph opens a new paragraph each time, so one without runs can be left at the
        // end. Empty lines survive because they hold an empty run.
        while (!paras_.empty() && paras_.back().runs.empty())
            paras_.pop_back();
        return std::move(paras_);
    }

private:
    void Char(char32_t c)
    {
        // Counted before the skip test, so fallback characters are used up inside skipped groups
        // as well.
        if (pendingSkip_ > 0) {
            --pendingSkip_;
            return;
        }
        if (st_.skip)
            return;
        std::vector<Run>& runs = paras_.back().runs;
        if (runs.empty() || !(runs.back().format == st_.format))
            runs.push_back({std::string(), st_.format});
        platform::appendUtf8(runs.back().text, c);
    }

    void EndParagraph()
    {
        if (st_.skip)
            return;
        if (paras_.back().runs.empty()) // an empty line keeps its place
            paras_.back().runs.push_back({std::string(), st_.format});
        paras_.emplace_back();
    }

    void Control()
    {
        if (pos_ >= in_.size())
            return;
        const char c = in_[pos_];
        if (!IsLetter(c)) {
            ++pos_;
            switch (c) {
            case '\\':
            case '{':
            case '}':
                Char(static_cast<unsigned char>(c));
                break;
            case '\'': {
                int v = 0, n = 0;
                // Takes up to two hex digits: \'e9 gives 14 * 16 + 9 = 233, the Windows-1252 code
                // of é.
                while (n < 2 && pos_ < in_.size() && std::isxdigit(static_cast<unsigned char>(in_[pos_]))) {
                    const char h = in_[pos_++];
                    v = v * 16 + (IsDigit(h) ? h - '0' : (h | 0x20) - 'a' + 10);
                    ++n;
                }
                if (n > 0)
                    Char(platform::cp1252ToUnicode(static_cast<unsigned char>(v)));
                break;
            }
            case '~': Char(0xA0); break;
            case '_': Char('-'); break;
            case '*':
                starred_ = true;
                return; // the group start stays: the next word is the destination
            case '\r':
            case '\n':
                EndParagraph();
                break;
            default: break; // \- and other symbols
            }
            groupStart_ = false;
            return;
        }
        size_t start = pos_;
        // Letters beyond the 32nd are read as text.
        while (pos_ < in_.size() && IsLetter(in_[pos_]) && pos_ - start < 32)
            ++pos_;
        const std::string_view word = in_.substr(start, pos_ - start);
        bool hasParam = false, negative = false;
        long long param = 0;
        // A minus sign without a digit after it is not part of the word and stays in the text.
        if (pos_ < in_.size() && in_[pos_] == '-' && pos_ + 1 < in_.size() && IsDigit(in_[pos_ + 1])) {
            negative = true;
            ++pos_;
        }
        while (pos_ < in_.size() && IsDigit(in_[pos_])) {
            hasParam = true;
            // Further digits are consumed but ignored, so the value stays at or below 999999999
            // and fits an int.
            if (param < 100000000)
                param = param * 10 + (in_[pos_] - '0');
            ++pos_;
        }
        if (negative)
            param = -param;
        // One space ends the word and belongs to it; a second one is text.
        if (pos_ < in_.size() && in_[pos_] == ' ')
            ++pos_;
        // Both flags are copied and cleared before Word runs, so they apply to one word and not to
        // the next.
        const bool atGroupStart = groupStart_;
        const bool starred = starred_;
        starred_ = false;
        groupStart_ = false;
        Word(word, hasParam, static_cast<int>(param), atGroupStart, starred);
    }

    void Word(std::string_view w, bool hasParam, int p, bool atGroupStart, bool starred)
    {
        if (atGroupStart && w == "colortbl") {
            st_.colorTable = true;
            return;
        }
        // The skip lasts until the closing brace restores the saved state. A word after \* is
        // skipped whether or not it is in the list.
        if (atGroupStart && (starred || SkippedDestination(w))) {
            st_.skip = true;
            return;
        }
        if (st_.colorTable) {
            // Keeps each part within its own byte of 0xRRGGBB.
            const uint32_t v = static_cast<uint32_t>(std::clamp(p, 0, 255));
            if (w == "red")
                color_ = (color_ & 0x00FFFF) | (v << 16);
            else if (w == "green")
                color_ = (color_ & 0xFF00FF) | (v << 8);
            else if (w == "blue")
                color_ = (color_ & 0xFFFF00) | v;
            return;
        }
        // \b and \b1 switch on, \b0 switches off.
        const bool on = !hasParam || p != 0;
        if (w == "par" || w == "line" || w == "sect" || w == "page")
            EndParagraph();
        else if (w == "tab")
            Char('\t');
        else if (w == "b")
            st_.format.bold = on;
        else if (w == "i")
            st_.format.italic = on;
        else if (w == "ul")
            st_.format.underline = on;
        else if (w == "ulnone")
            st_.format.underline = false;
        else if (w == "fs")
            st_.format.halfPoints = hasParam ? std::clamp(p, 2, 3200) : 24;
        else if (w == "cf") {
            // The colour table has to come before the text that uses it; an index outside it gives
            // colour 0.
            st_.format.color =
                hasParam && p >= 0 && static_cast<size_t>(p) < colors_.size() ? colors_[static_cast<size_t>(p)] : 0;
        } else if (w == "plain")
            st_.format = Format();
        else if (w == "uc")
            st_.uc = std::clamp(p, 0, 10);
        else if (w == "u") {
            int code = p;
            if (code < 0)
                code += 65536;
            if (code <= 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
                code = 0xFFFD;
            Char(static_cast<char32_t>(code));
            pendingSkip_ = st_.uc;
        } else if (w == "emdash")
            Char(0x2014);
        else if (w == "endash")
            Char(0x2013);
        else if (w == "bullet")
            Char(0x2022);
        else if (w == "lquote")
            Char(0x2018);
        else if (w == "rquote")
            Char(0x2019);
        else if (w == "ldblquote")
            Char(0x201C);
        else if (w == "rdblquote")
            Char(0x201D);
        else if (pendingSkip_ > 0)
            --pendingSkip_; // a control word in the \u fallback counts as one character
    }

    std::string_view in_;
    size_t pos_ = 0;
    State st_;
    std::vector<State> stack_;
    size_t overflow_ = 0;
    // Set by "{" and kept across line breaks and \*, so that the next control word can be
    // recognised as the group's destination.
    bool groupStart_ = false;
    bool starred_ = false;
    int pendingSkip_ = 0;
    uint32_t color_ = 0;
    std::vector<uint32_t> colors_;
    std::vector<Paragraph> paras_;
};

} // namespace

std::string Paragraph::Text() const
{
    std::string s;
    for (const Run& r : runs)
        s += r.text;
    return s;
}

// n counts characters, not bytes: the inner loop takes the continuation bytes (10xxxxxx) along
// with their lead byte. The prefix may span runs, as when "T" and ":" differ in format; runs left
// empty are removed.
void Paragraph::RemovePrefix(size_t n)
{
    for (Run& r : runs) {
        size_t i = 0;
        while (n > 0 && i < r.text.size()) {
            ++i;
            while (i < r.text.size() && (static_cast<unsigned char>(r.text[i]) & 0xC0) == 0x80)
                ++i;
            --n;
        }
        r.text.erase(0, i);
        if (n == 0)
            break;
    }
    runs.erase(std::remove_if(runs.begin(), runs.end(), [](const Run& r) { return r.text.empty(); }), runs.end());
}

std::vector<Paragraph> Read(std::string_view rtf) { return Reader(rtf).Read(); }

std::string PlainText(const std::vector<Paragraph>& paragraphs)
{
    std::string s;
    for (size_t i = 0; i < paragraphs.size(); ++i)
        s += (i ? "\n" : "") + paragraphs[i].Text();
    return s;
}

} // namespace rtf
