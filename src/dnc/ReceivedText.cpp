/*
 * Turns received bytes into document text under a ReceiveFilter, the receive settings copied from
 * a machine entry. ProcessReceivedData first takes tape feed out of EIA data, then handles one
 * line at a time: find its end, translate, add CR LF, filter the bytes, and decide whether the
 * line stays. ByteFilter is built once per call and keeps no state between lines.
 */
#include "dnc/ReceivedText.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "dnc/SendPrep.h"
#include "dnc/TapeCode.h"

namespace dnc {

ReceiveFilter ReceiveFilter::Of(const MEntry& m)
{
    ReceiveFilter f;
    f.noNulls = m.noReceiveNulls;
    f.noSpaces = m.noReceiveSpaces;
    f.noComments = m.noReceiveComments;
    f.remBlankLines = m.remBlankLines;
    f.noBelow32 = m.noReceiveLT32;
    f.noAbove127 = m.noReceiveGT127;
    f.extra = m.filterUp;
    f.eia = m.charCode == 1;
    return f;
}

bool ReceiveFilter::Filtering() const
{
    return noNulls || noSpaces || noComments || noBelow32 || noAbove127 || !extra.empty() || eia;
}

namespace {

// Passes the bytes of one line (with its CR LF) through the filters, in place.
class ByteFilter {
public:
    // Turns the extra characters into a table with one flag per byte value. NUL is left out, so
    // noNulls alone decides about zero bytes. The filter is held by reference and has to outlive
    // this object.
    explicit ByteFilter(const ReceiveFilter& f) : f_(f)
    {
        for (char c : f.extra)
            if (c != '\0')
                extra_[static_cast<unsigned char>(c)] = true;
    }
    void Apply(std::string& line) const
    {
        bool inComment = false;
        // Kept bytes move forward to `out`, which never passes the reading position, so the line
        // can be rewritten in place.
        size_t out = 0;
        for (char ch : line) {
            const auto b = static_cast<unsigned char>(ch);
            if (b == 0 && f_.noNulls)
                continue;
            if (b == ' ' && f_.noSpaces && !inComment)
                continue;
            if (b < 32 && b != '\n' && b != '\r' && f_.noBelow32)
                continue;
            if (b >= 128 && f_.noAbove127)
                continue;
            bool drop = false;
            if (b == '(')
                inComment = true;
            // Tested while inComment is still set, as the next step clears it. With noComments
            // "X1(A)Y2" becomes "X1Y2", while a ")" without an opening "(" stays.
            if (b == ')' && inComment && f_.noComments)
                drop = true;
            if (b == ')' || b == '\r' || b == '\n')
                inComment = false;
            if (inComment && f_.noComments)
                continue;
            if (extra_[b] || drop)
                continue;
            line[out++] = ch;
        }
        line.resize(out);
    }

private:
    const ReceiveFilter& f_;
    std::array<bool, 256> extra_{};
};

} // namespace

std::string ProcessReceivedData(std::string_view data, const ReceiveFilter& f)
{
    // Tape feed (a leader, a trailer, a deleted character) is no part of an
    // EIA program: a leader or trailer adds no line.
    const auto feed = [](char c) { return IsEiaTapeFeed(static_cast<unsigned char>(c)); };
    std::string punched;
    // The copy is made only when there is feed to remove. `data` then views `punched`, which for
    // that reason is declared outside this block.
    if (f.eia && std::any_of(data.begin(), data.end(), feed)) {
        punched.reserve(data.size());
        std::remove_copy_if(data.begin(), data.end(), std::back_inserter(punched), feed);
        data = punched;
    }
    const bool filtering = f.Filtering();
    TapeTable table{};
    if (f.eia)
        BuildTapeCodeTable(table, 1);
    const ByteFilter filter(f);
    std::string out;
    out.reserve(data.size() + data.size() / 16 + 2);
    std::string line;
    auto isEnd = [&f](unsigned char b) { return f.eia ? b == kEiaEndOfBlock : (b == '\r' || b == '\n'); };
    size_t start = 0;
    const size_t n = data.size();
    // The body runs before any test for the end, so empty data still pass through once as an empty
    // line.
    for (;;) {
        size_t end = start;
        while (end < n && !isEnd(static_cast<unsigned char>(data[end])))
            ++end;
        line.assign(data.substr(start, end - start));
        // Tape code is read as text first, so the filters see characters.
        if (f.eia)
            for (char& c : line)
                c = static_cast<char>(table[static_cast<unsigned char>(c)]);
        line += "\r\n";
        if (filtering)
            filter.Apply(line);
        size_t length = line.size();
        // The two bytes are checked rather than assumed, since the filter may have dropped CR or
        // LF when they are among the extra characters.
        if (length >= 2 && line[length - 2] == '\r' && line[length - 1] == '\n')
            length -= 2;
        const bool keep = !(f.noComments && IsEmptyBlock(line.data(), length, false)) &&
                          !(f.remBlankLines && IsEmptyBlock(line.data(), length, true));
        if (keep)
            out += line;
        // The last line ends even when no line end follows it; nothing after
        // a final line end is another line.
        if (end >= n)
            break;
        start = end + 1;
        // The LF of a CR LF pair belongs to the line end just handled. LF CR is not joined, so it
        // gives an empty line between.
        if (!f.eia && data[end] == '\r' && start < n && data[start] == '\n')
            ++start;
        if (start >= n)
            break;
    }
    return out;
}

} // namespace dnc
