#pragma once
// "-w": wait for a file that another program is still writing. Looks at once;
// when absent, up to 10 more looks 3 s apart, and 1 s more after it appears.
// Only ordinary files count (no folders, no hidden files).
#include <functional>
#include <string>

bool IsOrdinaryFile(const std::string& path);

struct FileWaitHooks {
    std::function<bool(const std::string&)> exists = IsOrdinaryFile;
    std::function<void(int ms)> sleep;          // default: real sleep
    std::function<void()> waiting;              // called once before the first sleep
};

// True when the file was found (at once or while waiting).
bool WaitForFile(const std::string& path, const FileWaitHooks& hooks = {});
