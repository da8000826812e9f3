/*
 * Runs a save as a chain of checks, each returning early with its own status, and replaces the
 * target only at the end, in one AtomicFile::Write. Save resolves a symbolic link first, and the
 * later steps work on that resolved path, so checks, backup and write concern the same file. The
 * document's bytes travel as a view through up to two rewrites, NUL bytes first and line ends
 * second.
 */
#include "app/SaveEngine.h"

#include "platform/AtomicFile.h"
#include "platform/TempFile.h"
#include "platform/UnfinishedSaves.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {
std::string folderOf(const std::string& fileName)
{
    return platform::AtomicFile::DirName(fileName);
}

std::string systemError(const std::string& what)
{
    return what + ": " + std::strerror(errno);
}
} // namespace

std::string SaveEngine::BackupName(const std::string& fileName)
{
    auto slash = fileName.find_last_of('/');
    auto dot = fileName.find_last_of('.');
    // A dot before the last slash belongs to a folder, so "/a.b/part" gives "/a.b/part.bak";
    // "/a.b/part.nc" gives the same name by losing ".nc".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return fileName + ".bak";
    return fileName.substr(0, dot) + ".bak";
}

std::string SaveEngine::RestoreNuls(std::string_view bytes, unsigned char substitute, size_t* count)
{
    std::string out(bytes);
    size_t n = 0;
    for (char& c : out)
        if (static_cast<unsigned char>(c) == substitute) {
            c = '\0';
            ++n;
        }
    if (count)
        *count = n;
    return out;
}

std::string SaveEngine::WriteTarget(const std::string& fileName)
{
    struct stat st {};
    if (::lstat(fileName.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
        return fileName;
    // With a null buffer realpath allocates the result, which has to be freed after the copy.
    char* real = ::realpath(fileName.c_str(), nullptr);
    if (!real)
        return fileName; // a dangling link: replaced by the file itself
    std::string out(real);
    std::free(real);
    return out;
}

bool SaveEngine::MayWrite(const std::string& fileName, std::string* error)
{
    struct stat st {};
    if (::stat(fileName.c_str(), &st) != 0)
        return true; // a new file: the folder test decides
    int why = 0;
    // For the superuser access succeeds even on a file marked read-only, so the mode bits are
    // tested as well: 0444 & 0222 is 0 and gives EACCES.
    if (::access(fileName.c_str(), W_OK) != 0)
        why = errno;
    else if ((st.st_mode & 0222) == 0)
        why = EACCES;
    if (why == 0)
        return true;
    if (error)
        *error = std::strerror(why);
    return false;
}

std::string SaveEngine::WithLineEnds(std::string_view text, std::string_view lineEnd)
{
    if (lineEnd == "\r\n")
        return std::string(text);
    std::string out;
    out.reserve(text.size());
    size_t from = 0;
    // Each pass copies the text before a CR LF, adds the new line end and resumes two bytes
    // further on: "a\r\nb" with "\n" becomes "a\nb". What follows the last pair is appended after
    // the loop.
    for (size_t at = text.find("\r\n"); at != std::string_view::npos; at = text.find("\r\n", from)) {
        out.append(text, from, at - from);
        out.append(lineEnd);
        from = at + 2;
    }
    out.append(text, from);
    return out;
}

bool SaveEngine::CheckFreeSpace(const std::string& fileName, uint64_t length)
{
    struct statvfs vfs {};
    if (::statvfs(folderOf(fileName).c_str(), &vfs) != 0)
        return true;
    // Only part of a file system's blocks may be free for this user.
    unsigned __int128 freeBytes = static_cast<unsigned __int128>(vfs.f_bavail) * vfs.f_frsize;
    // Both sides are 128 bits wide, so neither blocks times block size nor length + 100 can wrap
    // around.
    return freeBytes >= static_cast<unsigned __int128>(length) + 100;
}

bool SaveEngine::CanWriteFolder(const std::string& fileName, std::string* error)
{
    std::string probe = platform::createTempFile("vxk", ".tmp", folderOf(fileName));
    if (probe.empty()) {
        if (error)
            *error = std::strerror(errno);
        return false;
    }
    platform::removeFile(probe);
    return true;
}

bool SaveEngine::MakeBackup(const std::string& fileName, std::string* error)
{
    if (fileName.size() >= 4 && fileName.compare(fileName.size() - 4, 4, ".bak") == 0)
        return true;
    struct stat st {};
    if (::stat(fileName.c_str(), &st) != 0)
        return true;
    std::string old;
    if (!platform::AtomicFile::Read(fileName, old)) {
        if (error)
            *error = systemError("cannot read " + fileName);
        return false;
    }
    // When the backup name is itself a symbolic link, the link stays and the file it points to is
    // replaced.
    std::string backup = WriteTarget(BackupName(fileName));
    return platform::AtomicFile::Write(backup, old, st.st_mode & 07777, error);
}

SaveEngine::Outcome SaveEngine::Save(const Request& req)
{
    Outcome out;
    const std::string target = WriteTarget(req.fileName);
    if (!MayWrite(target, &out.error)) {
        out.status = Status::NotWritable;
        return out;
    }
    // Tested before the backup step, so a file changed by another program neither replaces the
    // older backup nor gets overwritten.
    if (req.expected) {
        const platform::FileIdentity now = platform::FileIdentity::Of(target);
        if (!now.exists) {
            out.status = Status::GoneFromDisk;
            return out;
        }
        if (now != *req.expected) {
            out.status = Status::ChangedOnDisk;
            return out;
        }
    }
    if (!CheckFreeSpace(target, req.bytes.size())) {
        out.status = Status::NoSpace;
        return out;
    }
    if (!CanWriteFolder(target, &out.error)) {
        out.status = Status::FolderNotWritable;
        return out;
    }
    if (req.backup && !MakeBackup(target, &out.error)) {
        out.status = Status::BackupFailed;
        return out;
    }
    // bytes only points into text held elsewhere, so these two buffers must live until the write
    // is done.
    std::string restored, ended;
    std::string_view bytes = req.bytes;
    if (req.restoreNuls) {
        restored = RestoreNuls(req.bytes, req.nulSubstitute, &out.nulsRestored);
        bytes = restored;
    }
    if (req.lineEnds) {
        ended = req.lineEnds->Apply(bytes);
        bytes = ended;
        // bytes views ended by now, so the first copy can be freed to save memory; freed any
        // earlier, it would leave bytes dangling while the line ends are applied.
        std::string().swap(restored);
    } else if (req.lineEnd != "\r\n") {
        ended = WithLineEnds(bytes, req.lineEnd);
        bytes = ended;
        std::string().swap(restored);
    }
    // A file-size limit on this process (ulimit -f) refuses the write
    // itself: said as such, not as a write error.
    rlimit limit {};
    // Measured after both rewrites, because they decide the size written: 1000 CR LF pairs turned
    // into LF take 1000 bytes off.
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && bytes.size() > limit.rlim_cur) {
        out.status = Status::OverSizeLimit;
        out.sizeLimit = limit.rlim_cur;
        out.size = bytes.size();
        return out;
    }
    if (!platform::AtomicFile::Write(target, bytes, 0666, &out.error, true)) {
        out.status = Status::WriteFailed;
        return out;
    }
    // What stopped saves of this file left is now older than the file.
    platform::UnfinishedSaves::SaveSucceeded(target);
    // Taken after the write, so that a caller passing it as expected next time does not see its
    // own save as an outside change.
    out.written = platform::FileIdentity::Of(target);
    out.status = Status::Written;
    out.error.clear();
    return out;
}
