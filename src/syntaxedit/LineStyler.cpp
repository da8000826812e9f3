#include "syntaxedit/LineStyler.h"

#include <algorithm>
#include <climits>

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
                if (tokens_.size() >= 200)
                    continue; // bound on distinct tokens (one style byte each)
                tokens_ << name;
                id = static_cast<int>(tokens_.size()) - 1;
            }
            rules_.push_back({rule.pattern, static_cast<uint8_t>(id)});
        }
    }
}

void LineStyler::StyleLine(std::string_view line, std::vector<uint8_t>& out) const
{
    const int n = static_cast<int>(line.size());
    out.assign(line.size(), 0);
    if (rules_.empty() || n == 0)
        return;
    const QString subject = QString::fromLatin1(line.data(), n);

    // For each rule, the next non-empty match at or after the search offset.
    // A leftmost search from p finds the same match at q as a match anchored at
    // q, so each rule is searched again only once styling has passed its match.
    struct Next {
        int start = -1; // -1: not searched yet; INT_MAX: none in the rest of the line
        int length = 0;
    };
    std::vector<Next> next(rules_.size());
    auto search = [&](size_t r, int from) {
        Next& nx = next[r];
        while (from <= n) {
            auto m = rules_[r].pattern.match(subject, from);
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

    int p = 0;
    while (p < n) {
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
            std::fill(out.begin() + p, out.begin() + end, rules_[winner].token);
            p = end;
        } else {
            // No rule matches here: default token up to the nearest match.
            p = nearest == INT_MAX ? n : nearest;
        }
    }
}
