#pragma once
// A save killed halfway: a child process writes a file with
// platform::AtomicFile::Write and is killed (SIGKILL) at a chosen step,
// seen through inotify on the file's folder. Just before the kill the child
// is stopped, and a check may run while its save's files are still open.
#include "platform/AtomicFile.h"

#include <csignal>
#include <fcntl.h>
#include <cstdlib>
#include <functional>
#include <poll.h>
#include <string>
#include <string_view>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsave {

enum class KillPoint {
    WritingTemporary, // a file beside the target is being written: the new text (".tmp") or, before an
                      // in-place save, the copy of the earlier text (".cpy")
    EarlierTextKept,  // the earlier text got its ".old" name (an in-place save)
    TargetWritten,    // the target's first byte is the new text's (it is being or was written)
};

inline const char* KillPointName(KillPoint p)
{
    switch (p) {
    case KillPoint::WritingTemporary: return "writingTemporary";
    case KillPoint::EarlierTextKept: return "earlierTextKept";
    default: return "targetWritten";
    }
}

// Saves `bytes` over `path` in a child and kills it at `point`; `whileStopped`
// runs with the child stopped there. False when the child ended before the
// point was seen (its save then finished) or could not be started.
// `recorded`: the save keeps its record, as a document's save does.
inline bool KillSaveAt(const std::string& path, const std::string& bytes, KillPoint point,
                       const std::function<void()>& whileStopped = {}, bool recorded = false)
{
    const std::string folder = platform::AtomicFile::DirName(path);
    const std::string base = path.substr(path.find_last_of('/') + 1);
    const int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (watch < 0 || ::inotify_add_watch(watch, folder.c_str(), IN_MODIFY | IN_MOVED_TO) < 0)
        return false;
    const pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0) {
        platform::AtomicFile::Write(path, bytes, 0666, nullptr, recorded);
        std::_Exit(0);
    }
    auto seen = [&](const inotify_event& e) {
        const std::string_view name = e.len ? std::string_view(e.name) : std::string_view();
        switch (point) {
        case KillPoint::WritingTemporary:
            return (e.mask & IN_MODIFY) &&
                   (name.substr(0, base.size() + 4) == base + ".tmp" || name.substr(0, base.size() + 4) == base + ".cpy");
        case KillPoint::EarlierTextKept:
            return (e.mask & IN_MOVED_TO) && name.substr(0, base.size() + 4) == base + ".old";
        default: {
            if (!(e.mask & IN_MODIFY) || name != base || bytes.empty())
                return false;
            char first = 0;
            const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
            const bool written = fd >= 0 && ::pread(fd, &first, 1, 0) == 1 && first == bytes.front();
            if (fd >= 0)
                ::close(fd);
            return written;
        }
        }
    };
    bool hit = false;
    alignas(inotify_event) char buffer[65536];
    while (!hit) {
        pollfd p{watch, POLLIN, 0};
        ::poll(&p, 1, 50);
        const ssize_t n = ::read(watch, buffer, sizeof buffer);
        for (ssize_t at = 0; n > 0 && at < n && !hit;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
            if (seen(*e)) {
                ::kill(child, SIGSTOP);
                hit = true;
            }
            at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
        }
        if (!hit && ::waitpid(child, nullptr, WNOHANG) == child) {
            ::close(watch);
            return false;
        }
    }
    ::close(watch);
    int status = 0;
    ::waitpid(child, &status, WUNTRACED);
    if (whileStopped)
        whileStopped();
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    return true;
}

} // namespace testsave
