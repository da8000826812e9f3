/*
 * Cuts a text into words in one pass; each round of the main loop takes one word, the blanks
 * behind it and at most one comma.
 */
#include "rastrel/DelimitedWords.h"

namespace rastrel {

std::vector<std::string> SplitDelimitedWords(const std::string& text, bool trailingCommaWord)
{
    std::vector<std::string> words;
    const std::size_t n = text.size();
    auto blank = [&](std::size_t i) {
        return i < n && text[i] != '\0' && static_cast<unsigned char>(text[i]) <= 32;
    };
    std::size_t i = 0;
    while (blank(i))
        ++i;
    // A round starts on neither a blank nor a NUL, so a comma here means an empty word: "a,,b"
    // gives a, an empty word and b.
    while (i < n && text[i] != '\0') {
        std::string w;
        if (text[i] == '"') {
            ++i;
            // An unclosed quote runs to the end of the text, taking commas and NULs with it.
            while (i < n) {
                if (text[i] == '"') {
                    if (i + 1 < n && text[i + 1] == '"') {
                        w += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                w += text[i++];
            }
        } else {
            while (i < n && static_cast<unsigned char>(text[i]) > 32 && text[i] != ',')
                w += text[i++];
        }
        words.push_back(std::move(w));
        while (blank(i))
            ++i;
        if (i < n && text[i] == ',') {
            if (i + 1 == n && trailingCommaWord)
                words.emplace_back();
            ++i;
            while (blank(i))
                ++i;
        }
    }
    return words;
}

}  // namespace rastrel
