/*
 * Gets a file out of the way by giving it a new name, never by copying its bytes. moveToTrash
 * makes the trash folders, claims a name by creating its info file, and then renames the file into
 * place; a failure after the claim removes the info file again. moveAside tries that first and
 * falls back to a free name beside the file. Failure is an empty path, with the reason in the
 * optional error string.
 */
#include "platform/Trash.h"

#include "platform/Folders.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {
std::string systemError(const std::string& what, int err)
{
    return what + ": " + std::strerror(err);
}

// Makes `dir` and its missing parents; true when it is a folder afterwards.
bool makePath(const std::string& dir, int* err)
{
    struct stat st;
    if (::stat(dir.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            return true;
        *err = ENOTDIR;
        return false;
    }
    const auto slash = dir.find_last_of('/');
    // Parents come first because mkdir makes one level only. "/a/b" recurses to "/a", whose slash
    // at position 0 ends the recursion.
    if (slash != std::string::npos && slash > 0 && !makePath(dir.substr(0, slash), err))
        return false;
    // EEXIST is accepted because another process may have made the folder since the stat above.
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
        *err = errno;
        return false;
    }
    return true;
}

std::string absolutePath(const std::string& path)
{
    if (!path.empty() && path.front() == '/')
        return path;
    char buf[4096];
    if (!::getcwd(buf, sizeof buf))
        return path;
    return joinPath(buf, path);
}

// A path in a .trashinfo file: bytes outside the unreserved URI characters
// and "/" are written as %XX.
std::string escapedPath(const std::string& path)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : path) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '_' || c == '.' || c == '~' || c == '/')
            out += static_cast<char>(c);
        else {
            out += '%';
            // High four bits first, then the low four: a space (0x20) becomes "%20". A UTF-8
            // letter of two bytes gives two such groups.
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string localTimeStamp()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &local);
    return buf;
}

bool exists(const std::string& p)
{
    struct stat st;
    // lstat does not follow links, so a symbolic link whose target is missing still counts as a
    // taken name.
    return ::lstat(p.c_str(), &st) == 0;
}

// "name", "name.2", "name.3", ... keeping an extension at the end.
std::string numberedName(const std::string& name, int n)
{
    if (n < 2)
        return name;
    const auto dot = name.find_last_of('.');
    // With n = 2, "a.txt" becomes "a.2.txt". A name without a dot, or with only a leading one,
    // gets the number at the end: ".profile.2".
    if (dot == std::string::npos || dot == 0)
        return name + "." + std::to_string(n);
    return name.substr(0, dot) + "." + std::to_string(n) + name.substr(dot);
}

bool writeAll(int fd, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        // write may take fewer bytes than asked, so the loop goes on from the first byte not yet
        // written.
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}
} // namespace

std::string moveToTrash(const std::string& path, std::string* error)
{
    auto fail = [&](const std::string& why) {
        if (error)
            *error = why;
        return std::string();
    };
    const std::string source = absolutePath(path);
    if (!exists(source))
        return fail(systemError(source, ENOENT));
    const std::string dataDir = userDataDir();
    if (dataDir.empty())
        return fail("There is no folder for the trash (no home folder).");
    const std::string trash = joinPath(dataDir, "Trash");
    const std::string files = joinPath(trash, "files");
    const std::string info = joinPath(trash, "info");
    int err = 0;
    if (!makePath(files, &err) || !makePath(info, &err))
        return fail(systemError(trash, err));

    const auto slash = source.find_last_of('/');
    const std::string name = source.substr(slash + 1);
    const std::string record = "[Trash Info]\nPath=" + escapedPath(source) +
                               "\nDeletionDate=" + localTimeStamp() + "\n";
    for (int n = 1; n < 10000; ++n) {
        const std::string trashName = numberedName(name, n);
        const std::string infoPath = joinPath(info, trashName + ".trashinfo");
        const std::string target = joinPath(files, trashName);
        // The info file is made first and exclusively: it claims the name.
        const int fd = ::open(infoPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return fail(systemError(infoPath, errno));
        }
        const bool written = writeAll(fd, record);
        // Saved now because close and unlink may change errno before the message is built.
        const int writeErr = errno;
        ::close(fd);
        if (!written) {
            ::unlink(infoPath.c_str());
            return fail(systemError(infoPath, writeErr));
        }
        // rename would replace this file without a word, so the claim is given up and the next
        // number tried.
        if (exists(target)) {  // a file left without its info file
            ::unlink(infoPath.c_str());
            continue;
        }
        if (::rename(source.c_str(), target.c_str()) != 0) {
            const int renameErr = errno;
            ::unlink(infoPath.c_str());
            return fail(systemError(source, renameErr));
        }
        return target;
    }
    return fail(systemError(trash, EEXIST));
}

std::string moveAside(const std::string& path, std::string* error)
{
    std::string trashError;
    std::string moved = moveToTrash(path, &trashError);
    if (!moved.empty())
        return moved;
    for (int n = 1; n < 10000; ++n) {
        const std::string beside = path + ".old" + (n > 1 ? std::to_string(n) : std::string());
        if (exists(beside))
            continue;
        // link + unlink never replaces a file that appeared meanwhile.
        if (::link(path.c_str(), beside.c_str()) == 0) {
            ::unlink(path.c_str());
            return beside;
        }
        if (errno == EEXIST)
            continue;
        // link can fail for reasons other than a taken name, such as a file system without hard
        // links; a rename can still work there.
        if (::rename(path.c_str(), beside.c_str()) == 0)
            return beside;
        // Both reasons are reported, the trash's first, each on its own line.
        if (error)
            *error = trashError + "\n" + systemError(beside, errno);
        return {};
    }
    // Reached only when all 9999 names beside the file are taken.
    if (error)
        *error = trashError;
    return {};
}

} // namespace platform
