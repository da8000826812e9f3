#include "syntaxedit/LineStyler.h"

#include <algorithm>
#include <climits>

namespace {

// Backtracking steps one search may take before it gives up. A search over a
// piece and its reach takes a few thousand; an expression that backtracks
// without end would take millions per search.
const QString kStepLimit = QStringLiteral("(*LIMIT_MATCH=1000000)");

// Bytes before the styling start that expressions see (look-behind, \b), so
// that ^ matches only at the true line start.
constexpr size_t kLookBack = 32;

} // namespace

LineStyler::LineStyler(const SyntaxScheme& scheme)
{
    tokens_ = QStringList{scheme.DefaultToken().toLower()};
    for (const auto& sub : scheme.SubSchemes()) {
        for (const auto& rule : sub.rules) {
            if (!rule.pattern.isValid())
                continue;
            const QString name = rule.token.toLower();
            int id = tokens_.indexOf(name);
            if (id < 0) {
                if (tokens_.size() >= kMaxTokens)
                    continue; // bound on distinct tokens (style bytes)
                tokens_ << name;
                id = static_cast<int>(tokens_.size()) - 1;
            }
            QRegularExpression bounded(kStepLimit + rule.pattern.pattern(), rule.pattern.patternOptions());
            if (bounded.isValid())
                bounded.optimize();
            rules_.push_back({bounded.isValid() ? bounded : rule.pattern, static_cast<uint8_t>(id)});
        }
    }
}

void LineStyler::StyleLine(std::string_view line, std::vector<uint8_t>& out) const
{
    out.assign(line.size(), 0);
    StyleRange(line, 0, line.size(), out.data());
}

std::pair<size_t, size_t> LineStyler::PieceRange(size_t length, size_t from, size_t to)
{
    if (length <= kPieceBytes)
        return {0, length};
    to = std::min(to, length);
    from = std::min(from, to);
    const size_t start = from / kPieceBytes * kPieceBytes;
    const size_t end = std::min(length, (to + kPieceBytes - 1) / kPieceBytes * kPieceBytes);
    return {start, std::max(start, end)};
}

void LineStyler::StyleRange(std::string_view line, size_t from, size_t to, uint8_t* out) const
{
    std::fill(out, out + (to - from), uint8_t{0});
    if (rules_.empty() || from >= to)
        return;
    const size_t n = line.size();
    if (n <= kPieceBytes) {
        const QString subject = QString::fromLatin1(line.data(), static_cast<qsizetype>(n));
        Scan(subject, 0, 0, static_cast<int>(n), out);
        return;
    }
    for (size_t piece = from; piece < to; piece += kPieceBytes) {
        const size_t end = std::min(n, piece + kPieceBytes);
        const size_t scanFrom = piece > kPieceReach ? piece - kPieceReach : 0;
        const size_t subjectStart = scanFrom > kLookBack ? scanFrom - kLookBack : 0;
        const size_t subjectEnd = std::min(n, end + kPieceReach);
        const QString subject =
            QString::fromLatin1(line.data() + subjectStart, static_cast<qsizetype>(subjectEnd - subjectStart));
        Scan(subject, static_cast<int>(scanFrom - subjectStart), static_cast<int>(piece - subjectStart),
             static_cast<int>(end - subjectStart), out + (piece - from));
    }
}

void LineStyler::Scan(const QString& subject, int scanFrom, int writeFrom, int scanTo, uint8_t* out) const
{
    const int n = static_cast<int>(subject.size());

    // For each rule, the next non-empty match at or after the search offset.
    // A leftmost search from p finds the same match at q as a match anchored at
    // q, so each rule is searched again only once styling has passed its match.
    struct Next {
        int start = -1; // -1: not searched yet; INT_MAX: none in the rest of the subject
        int length = 0;
    };
    std::vector<Next> next(rules_.size());
    auto search = [&](size_t r, int from) {
        Next& nx = next[r];
        while (from <= n) {
            // The subject comes from Latin-1 bytes: always valid UTF-16, so the
            // check of the whole subject that each search would make is skipped.
            const auto m = rules_[r].pattern.match(subject, from, QRegularExpression::NormalMatch,
                                                   QRegularExpression::DontCheckSubjectStringMatchOption);
            if (!m.hasMatch())
                break;
            const int s = static_cast<int>(m.capturedStart());
            const int len = static_cast<int>(m.capturedLength());
            if (len > 0) {
                nx.start = s;
                nx.length = len;
                return;
            }
            from = s + 1; // an empty match styles nothing
        }
        nx.start = INT_MAX;
        nx.length = 0;
    };

    int p = scanFrom;
    while (p < scanTo) {
        int winner = -1;
        int nearest = INT_MAX;
        for (size_t r = 0; r < rules_.size(); ++r) {
            if (next[r].start < p)
                search(r, p);
            if (next[r].start == p) {
                winner = static_cast<int>(r);
                break;
            }
            nearest = std::min(nearest, next[r].start);
        }
        if (winner >= 0) {
            const int end = std::min(n, p + next[winner].length);
            const int first = std::max(p, writeFrom), last = std::min(end, scanTo);
            if (first < last)
                std::fill(out + (first - writeFrom), out + (last - writeFrom), rules_[winner].token);
            p = end;
        } else {
            // No rule matches here: default token up to the nearest match.
            p = nearest;
        }
    }
}
