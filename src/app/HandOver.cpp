/*
 * Joins file names into one string and splits it again.
 */
#include "app/HandOver.h"

std::vector<std::string> SplitHandOverText(std::string_view text, char separator)
{
    std::vector<std::string> items;
    std::string item;
    for (char c : text) {
        if (c == separator) {
            if (!item.empty())
                items.push_back(item);
            item.clear();
        } else {
            item += c;
        }
    }
    // With ',' as separator "a,,b,c" gives "a" and "b": no separator closes "c", so it is not
    // stored.
    return items;
}

std::string BuildHandOverText(const std::vector<std::string>& files, char separator)
{
    std::string text;
    for (const auto& f : files) {
        text += f;
        text += separator;
    }
    return text;
}
