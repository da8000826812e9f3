/*
 * Searches a folder, and its subfolders if asked, for files that fit name masks, a modification
 * time and a text, and formats the hits as semicolon-separated entries. Run walks depth first on
 * the calling thread and reports through Events as it goes; the stop flag is polled between
 * folders, files and read blocks. Each file passes the cheap tests first, so its contents are read
 * last. Names fold ASCII letters alone, while text uses a 256-entry table built from UpperByte.
 */
#include "app/FileSearch.h"

#include "ncwords/CharClass.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <set>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace filesearch {

namespace {

struct FoldTable {
    unsigned char upper[256];
    FoldTable()
    {
        for (int c = 0; c < 256; ++c)
            upper[c] = UpperByte(static_cast<unsigned char>(c));
    }
};
// Filled during start-up, so the text search folds a byte with one lookup.
const FoldTable kFold;

// File names are the file system's bytes (UTF-8 as a rule): only ASCII
// letters are folded in them.
char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

bool SameFolded(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (AsciiUpper(a[i]) != AsciiUpper(b[i]))
            return false;
    return true;
}

// Device and inode together identify a folder whatever path led to it.
struct FolderId {
    dev_t dev;
    ino_t ino;
    bool operator<(const FolderId& o) const { return dev != o.dev ? dev < o.dev : ino < o.ino; }
};

class Walker {
public:
    Walker(const Options& o, Events& e, const std::atomic<bool>& stop)
        : o_(o), events_(e), stop_(stop), masks_(SplitMasks(o.masks))
    {
    }

    void Walk(std::string folder)
    {
        if (stop_.load(std::memory_order_relaxed))
            return;
        struct stat st;
        if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
            return;
        // A folder reachable by two paths is handled once; without this a loop in the tree would
        // recurse without end.
        if (!visited_.insert({st.st_dev, st.st_ino}).second)
            return;
        if (folder.empty() || folder.back() != '/')
            folder += '/';
        // Comes before opendir, so a folder that cannot be read is still announced.
        events_.DirEntered(folder);
        DIR* dir = ::opendir(folder.c_str());
        if (!dir)
            return;
        // Names are gathered and the handle closed before any descent, so deep trees do not hold
        // one open directory per level. Sorting then gives a repeatable order, by byte value: "B"
        // comes before "a".
        std::vector<std::string> files, subfolders;
        while (dirent* d = ::readdir(dir)) {
            const char* n = d->d_name;
            if (std::strcmp(n, ".") == 0 || std::strcmp(n, "..") == 0)
                continue;
            unsigned char type = d->d_type;
            // Some file systems leave the entry type unset, so it is asked for here. DT_REG then
            // stands for anything that is neither folder nor link; Examine sorts out the rest.
            if (type == DT_UNKNOWN) {
                struct stat ls;
                if (::lstat((folder + n).c_str(), &ls) != 0)
                    continue;
                type = S_ISDIR(ls.st_mode) ? DT_DIR : S_ISLNK(ls.st_mode) ? DT_LNK : DT_REG;
            }
            if (type == DT_DIR)
                subfolders.emplace_back(n);
            else if (type != DT_LNK || !IsFolder(folder + n)) // a linked folder is not followed
                files.emplace_back(n);
        }
        ::closedir(dir);
        std::sort(files.begin(), files.end());
        std::sort(subfolders.begin(), subfolders.end());
        for (const std::string& name : files) {
            if (stop_.load(std::memory_order_relaxed))
                return;
            Examine(folder, name);
        }
        if (!o_.subfolders)
            return;
        // Follows the file loop, so a folder's own hits are reported before those below it.
        for (const std::string& name : subfolders)
            Walk(folder + name);
    }

private:
    static bool IsFolder(const std::string& path)
    {
        struct stat st;
        return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }

    void Examine(const std::string& folder, const std::string& name)
    {
        // Called before the masks are tried, so the count covers files that do not match.
        events_.FileExamined();
        bool match = false;
        for (const std::string& m : masks_)
            if (MaskMatches(m, name)) {
                match = true;
                break;
            }
        if (!match)
            return;
        const std::string path = folder + name;
        struct stat st;
        // stat follows links, so a linked file is listed with its target's size and time. Pipes
        // and devices end here, before a text search could block on opening one.
        if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            return;
        // Strictly later in whole seconds: a file stamped in the very second of the limit is left
        // out.
        if (o_.modifiedAfter && st.st_mtim.tv_sec <= *o_.modifiedAfter)
            return;
        // Both 0 (not found) and -1 (unreadable or stopped) drop the file.
        if (!o_.text.empty() && FileContains(path, o_.text, o_.matchCase, &stop_) != 1)
            return;
        FoundFile f;
        f.folder = folder;
        f.name = name;
        f.size = static_cast<uint64_t>(st.st_size);
        f.mtime = st.st_mtim.tv_sec;
        f.mtimeNsec = static_cast<int32_t>(st.st_mtim.tv_nsec);
        events_.Found(f);
    }

    const Options& o_;
    Events& events_;
    const std::atomic<bool>& stop_;
    std::vector<std::string> masks_;
    std::set<FolderId> visited_;
};

} // namespace

void Run(const Options& options, Events& events, const std::atomic<bool>& stop)
{
    Walker(options, events, stop).Walk(options.folder);
}

std::vector<std::string> SplitMasks(std::string_view text)
{
    std::vector<std::string> out;
    std::string cur;
    auto flush = [&] {
        // Taken literally "*.*" would demand a dot and miss a name such as README.
        if (cur == "*.*")
            cur = "*";
        // The first spelling of a repeated mask is kept: "*.nc; *.NC;*.*" gives "*.nc" and "*".
        if (!cur.empty() && std::none_of(out.begin(), out.end(), [&](const std::string& m) { return SameFolded(m, cur); }))
            out.push_back(cur);
        cur.clear();
    };
    for (char c : text) {
        if (c == ';')
            flush();
        else if (c != ' ')
            cur += c;
    }
    flush();
    // Empty text, or nothing but spaces and semicolons, means all files.
    if (out.empty())
        out.emplace_back("*");
    return out;
}

bool MaskMatches(std::string_view mask, std::string_view name)
{
    // Iterative wildcard match with one backtrack point (linear for one '*').
    size_t m = 0, n = 0, starM = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        // The star is tested before plain equality; otherwise a '*' in the file name would use it
        // up as an ordinary character.
        if (m < mask.size() && mask[m] == '*') {
            starM = m++;
            starN = n;
        } else if (m < mask.size() &&
                   (mask[m] == '?' || AsciiUpper(mask[m]) == AsciiUpper(name[n]))) {
            ++m;
            ++n;
        } else if (starM != std::string_view::npos) {
            // On a mismatch the last star swallows one more byte and matching resumes behind it.
            // With "*.nc" and "a.b.nc" the first dot fits, 'b' fails against 'n', and the retry
            // succeeds from the second dot.
            m = starM + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // Leftover stars match nothing, so "PART*" accepts "part".
    while (m < mask.size() && mask[m] == '*')
        ++m;
    return m == mask.size();
}

// Returns 1 when found, 0 when not, and -1 when the file cannot be read or the search was stopped.
int FileContains(const std::string& path, std::string_view text, bool matchCase, const std::atomic<bool>* stop)
{
    if (text.empty())
        return 1;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    std::string needle(text);
    // Folding has to precede the searcher, which is built from the needle and keeps iterators into
    // it; the needle must stay unchanged from then on.
    if (!matchCase)
        for (char& c : needle)
            c = static_cast<char>(kFold.upper[static_cast<unsigned char>(c)]);
    const std::boyer_moore_horspool_searcher searcher(needle.begin(), needle.end());
    constexpr size_t kBlock = 1 << 20;
    const size_t keep = needle.size() - 1; // bytes carried over so a match may span two blocks
    std::string buf(kBlock + keep, '\0');
    size_t have = 0;
    int result = 0;
    for (;;) {
        if (stop && stop->load(std::memory_order_relaxed)) {
            result = -1;
            break;
        }
        // have is at most keep, so a full block fits behind the carried bytes.
        ssize_t got = ::read(fd, buf.data() + have, kBlock);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            result = -1;
            break;
        }
        if (got == 0)
            break;
        // Just the new bytes need folding; the carried ones were folded in the round before.
        if (!matchCase) {
            unsigned char* p = reinterpret_cast<unsigned char*>(buf.data()) + have;
            for (ssize_t i = 0; i < got; ++i)
                p[i] = kFold.upper[p[i]];
        }
        const size_t end = have + static_cast<size_t>(got);
        if (std::search(buf.begin(), buf.begin() + end, searcher) != buf.begin() + end) {
            result = 1;
            break;
        }
        // A 5-byte text carries 4 bytes, enough for a match split across blocks but too few to
        // hold a whole one. After a short read all bytes so far may be carried, and the ranges can
        // overlap, hence memmove.
        have = std::min(keep, end);
        std::memmove(buf.data(), buf.data() + end - have, have);
    }
    ::close(fd);
    return result;
}

std::string TypeColumn(std::string_view name)
{
    // "part1.nc" gives "NC"; a name without a dot, or ending in one, gives an empty type.
    auto dot = name.find_last_of('.');
    if (dot == std::string_view::npos)
        return {};
    std::string t(name.substr(dot + 1));
    for (char& c : t)
        c = AsciiUpper(c);
    return t;
}

std::string SizeColumn(uint64_t size)
{
    char buf[32];
    // Right-aligned in 10 places, so comparing the texts orders sizes numerically up to 10 digits;
    // larger sizes simply widen the column.
    std::snprintf(buf, sizeof buf, "%10llu", static_cast<unsigned long long>(size));
    return buf;
}

std::string ResultEntry(const FoundFile& file, const std::string& dateText)
{
    // This order fixes the column numbers for ColumnText: 0 name, 1 folder, 2 type, 3 date, 4
    // size.
    return file.name + ';' + file.folder + ';' + TypeColumn(file.name) + ';' + dateText + ';' + SizeColumn(file.size);
}

std::string ColumnText(std::string_view entry, int n)
{
    size_t start = 0;
    // Skips n separators; an entry with fewer gives an empty text. For "a;b;c" and n = 1, start
    // becomes 2 and the result is "b".
    for (int i = 0; i < n; ++i) {
        size_t semi = entry.find(';', start);
        if (semi == std::string_view::npos)
            return {};
        start = semi + 1;
    }
    size_t end = entry.find(';', start);
    return std::string(entry.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
}

} // namespace filesearch
