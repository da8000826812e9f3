/*
 * Walks the reference text's paragraphs once, editing them in place while gathering search terms;
 * SameTerm decides whether a term is already known.
 */
#include "app/ReferenceTerms.h"

#include "ncwords/CharClass.h"
#include "platform/Cp1252.h"

#include <algorithm>

bool SameTerm(const std::string& a, const std::string& b)
{
    // UpperByte folds one byte at a time, so letters that take several bytes in UTF-8 must become
    // single bytes first.
    const std::string x = platform::utf8ToCp1252(a), y = platform::utf8ToCp1252(b);
    return x.size() == y.size() && std::equal(x.begin(), x.end(), y.begin(), [](char p, char q) {
               return UpperByte(static_cast<unsigned char>(p)) == UpperByte(static_cast<unsigned char>(q));
           });
}

void CollectSearchTerms(std::vector<rtf::Paragraph>& lines, std::vector<std::string>& terms)
{
    for (size_t i = 0; i < lines.size();) {
        const std::string text = lines[i].Text();
        if (text.compare(0, 2, "//") == 0) {
            lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i));
            continue; // the line that moved up is examined next
        }
        if (text.size() > 2 && text.compare(0, 2, "T:") == 0) {
            const std::string term = text.substr(2);
            // Terms already in the list from the caller count too, and the first spelling is the
            // one kept.
            if (std::none_of(terms.begin(), terms.end(), [&](const std::string& t) { return SameTerm(t, term); }))
                terms.push_back(term);
            lines[i].RemovePrefix(2);
        }
        ++i;
    }
}
