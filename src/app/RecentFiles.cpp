/*
 * Keeps the names in one vector; Add inserts at the front, and both Add and Assign cut the list at
 * its end.
 */
#include "app/RecentFiles.h"

#include <algorithm>

void RecentFiles::Add(const std::string& name)
{
    if (name.empty())
        return;
    Remove(name);
    items_.insert(items_.begin(), name);
    if (items_.size() > kMax)
        items_.resize(kMax);
}

void RecentFiles::Remove(const std::string& name)
{
    std::erase(items_, name);
}

// Unlike Add, this leaves equal names in place.
void RecentFiles::Assign(std::vector<std::string> names)
{
    std::erase(names, std::string());
    items_ = std::move(names);
    if (items_.size() > kMax)
        items_.resize(kMax);
}
