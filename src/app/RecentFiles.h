#pragma once
// The recent-files list of the File menu: full paths, most recent first, at
// most 12, entries compared as exact text.
#include <cstddef>
#include <string>
#include <vector>

class RecentFiles {
public:
    static constexpr size_t kMax = 12;

    // Puts name first (removing any equal entry); "" is ignored.
    void Add(const std::string& name);
    void Remove(const std::string& name);
    // Replaces the list (as the settings store keeps it), cut to kMax.
    void Assign(std::vector<std::string> names);
    const std::vector<std::string>& Items() const { return items_; }

private:
    std::vector<std::string> items_;
};
