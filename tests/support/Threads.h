#pragma once
// How many threads this process has, as Linux lists them in /proc/self/task.
// A thread that has ended can stay listed for a moment after its join: wait
// for a count with support/Wait.h rather than read it once.
#include <dirent.h>

#include <cstdlib>
#include <set>

namespace testthreads {

inline int Count()
{
    int n = 0;
    if (DIR* d = ::opendir("/proc/self/task")) {
        while (const dirent* e = ::readdir(d))
            if (e->d_name[0] != '.') ++n;
        ::closedir(d);
    }
    return n;
}

// The thread ids listed now.
inline std::set<int> Ids()
{
    std::set<int> ids;
    if (DIR* d = ::opendir("/proc/self/task")) {
        while (const dirent* e = ::readdir(d))
            if (e->d_name[0] != '.') ids.insert(std::atoi(e->d_name));
        ::closedir(d);
    }
    return ids;
}

// Of the threads listed now, those not in `before`.
inline std::set<int> StartedSince(const std::set<int>& before)
{
    std::set<int> started;
    for (int id : Ids())
        if (!before.count(id)) started.insert(id);
    return started;
}

// Whether none of `threads` is listed any more.
inline bool AllGone(const std::set<int>& threads)
{
    const std::set<int> now = Ids();
    for (int id : threads)
        if (now.count(id)) return false;
    return true;
}

}  // namespace testthreads
