/*
 * Polls for a file through replaceable hooks, so the waiting logic can run without real sleeps.
 */
#include "app/WaitForFile.h"

#include <chrono>
#include <sys/stat.h>
#include <thread>

bool IsOrdinaryFile(const std::string& path)
{
    auto slash = path.find_last_of('/');
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    // A path ending in a slash leaves an empty base name and is refused before stat.
    if (base.empty() || base.front() == '.')
        return false;
    struct stat st;
    // stat follows symbolic links, so a link to a regular file counts.
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool WaitForFile(const std::string& path, const FileWaitHooks& hooks)
{
    auto exists = hooks.exists ? hooks.exists : IsOrdinaryFile;
    auto sleep = hooks.sleep ? hooks.sleep
                             : [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
    if (exists(path))
        return true;
    if (hooks.waiting)
        hooks.waiting();
    // Ten rounds of 3000 ms: a file that stays absent costs 30 s before the result is false.
    for (int i = 0; i < 10; ++i) {
        sleep(3000);
        if (exists(path)) {
            sleep(1000);
            return true;
        }
    }
    return false;
}
