#pragma once
// The file search of Search for Files: walks a folder (and, when asked, its
// subfolders) and reports every file whose name matches one of the masks,
// that was written after a given time and that contains a given text.
//
// Qt-free; runs on whatever thread calls Run. Stop may be set from any other
// thread: the walk ends at the next file (inside a long content search at the
// next block).
//
// The walk never follows a linked folder and visits each folder once, so a
// link loop cannot keep it going; folders and files that cannot be read are
// skipped. Files of a folder come in name order before its subfolders.
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace filesearch {

struct Options {
    std::string folder;          // start folder
    std::string masks;           // ';'-separated, "?" and "*"; see SplitMasks
    bool subfolders = true;
    std::string text;            // bytes a file must contain; empty: no condition
    bool matchCase = false;      // false: Windows-1252 letters compared without case
    std::optional<int64_t> modifiedAfter; // seconds since the epoch; the file's last write must be later
};

struct FoundFile {
    std::string folder;  // ends with "/": folder + name is the full path
    std::string name;
    uint64_t size = 0;
    int64_t mtime = 0;   // last write, seconds since the epoch
    int32_t mtimeNsec = 0;
};

class Events {
public:
    virtual ~Events() = default;
    virtual void DirEntered(const std::string& folder) {}
    virtual void FileExamined() {}
    virtual void Found(const FoundFile& file) = 0;
};

// Runs the walk to its end or until stop is set.
void Run(const Options& options, Events& events, const std::atomic<bool>& stop);

// The masks of a mask text: blanks removed, split at ';', empty and repeated
// masks dropped (without regard to case); none left gives "*". "*.*" stands
// for every name, as "*" does.
std::vector<std::string> SplitMasks(std::string_view text);
// A name matches a mask: "?" one byte, "*" any run; ASCII letters compared
// without regard to case (names are the file system's bytes).
bool MaskMatches(std::string_view mask, std::string_view name);

// Searches a file's bytes for text (not empty). -1 when the file cannot be
// read or the stop was set, else 1 found, 0 not found.
int FileContains(const std::string& path, std::string_view text, bool matchCase,
                 const std::atomic<bool>* stop = nullptr);

// Search-result entry "name;folder;TYPE;date;size": TYPE the part after the
// name's last dot, ASCII letters in capitals (empty without a dot), size right-aligned in at
// least ten places.
std::string ResultEntry(const FoundFile& file, const std::string& dateText);
// Column n (from 0) of an entry: the text after the n-th ';' up to the next.
std::string ColumnText(std::string_view entry, int n);
// The TYPE column of a name.
std::string TypeColumn(std::string_view name);
// The size column.
std::string SizeColumn(uint64_t size);

} // namespace filesearch
