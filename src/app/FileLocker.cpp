/*
 * Keeps editing locks as small files beside the edited ones. Acquire looks at an existing lock,
 * respects a fresh one, removes an abandoned one and creates its own exclusively; Refresh and
 * Release first read the lock back and act just on one that IsOurs accepts. The map of written
 * stamps links these calls, letting a program recognise its own lock even when its names are
 * unknown. Records pass through the encode and decode pair, which fixes the byte layout
 * independently of the machine.
 */
#include "app/FileLocker.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void PutName(char* field, const std::string& name)
{
    // 49 bytes of name leave room for the NUL in the 50-byte field.
    const size_t n = std::min<size_t>(name.size(), 49);
    std::memcpy(field, name.data(), n);
    field[n] = '\0';
}

std::string GetName(const char* field)
{
    return std::string(field, strnlen(field, 50));
}

std::string Cut49(std::string s)
{
    if (s.size() > 49)
        s.resize(49);
    return s;
}

} // namespace

std::array<char, kFileLockRecordSize> EncodeFileLock(const FileLockRecord& record)
{
    // The zero fill matters: bytes after each name and the spare bytes at the end are not written
    // again.
    std::array<char, kFileLockRecordSize> bytes{};
    static_assert(sizeof(double) == 8);
    uint64_t bits;
    std::memcpy(&bits, &record.stamp, 8);
    for (int i = 0; i < 8; ++i)
        bytes[i] = static_cast<char>((bits >> (8 * i)) & 0xFF);
    PutName(bytes.data() + 8, record.computer);
    PutName(bytes.data() + 58, record.user);
    return bytes;
}

bool DecodeFileLock(const char* data, size_t size, FileLockRecord& record)
{
    if (size < kFileLockRecordSize)
        return false;
    uint64_t bits = 0;
    // The step through unsigned char prevents sign extension; a negative char would otherwise set
    // all the higher bits as well.
    for (int i = 0; i < 8; ++i)
        bits |= static_cast<uint64_t>(static_cast<unsigned char>(data[i])) << (8 * i);
    std::memcpy(&record.stamp, &bits, 8);
    // One byte longer than the stored field. Both copies fill 50 bytes, so the last stays zero and
    // ends even a name stored without a NUL.
    char field[51] = {};
    std::memcpy(field, data + 8, 50);
    record.computer = GetName(field);
    std::memcpy(field, data + 58, 50);
    record.user = GetName(field);
    return true;
}

std::string LockFileName(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    // The folder part keeps its slash, so "/nc/PART1.NC" gives "/nc/z~PART1.NC~lock~" and a bare
    // name gives a bare lock name.
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return folder + "z~" + name + "~lock~";
}

double LockAgeSeconds(double stamp, double now)
{
    if (!std::isfinite(stamp))
        return 1e9; // garbage: abandoned
    if (stamp < 1.0) {
        double timeOfDay = now - std::floor(now);
        // Just before and just after midnight are close together: stamp 0.9995 against time of day
        // 0.0005 gives d = 86313.6, and the shorter way round is 86.4 seconds, still fresh.
        double d = std::fabs(timeOfDay - stamp) * 86400.0;
        return std::min(d, 86400.0 - d);
    }
    // The absolute value makes a full stamp ahead of our clock age by its distance too, so one far
    // in the future counts as stale.
    return std::fabs(now - stamp) * 86400.0;
}

double LocalNowInDays()
{
    timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    std::tm local{};
    const time_t secs = ts.tv_sec;
    localtime_r(&secs, &local);
    // Local seconds since 1970, then days since 1899-12-30 (25569 days earlier).
    const double localSecs = static_cast<double>(secs) + static_cast<double>(local.tm_gmtoff) + ts.tv_nsec / 1e9;
    // Noon on 1970-01-01 local time is 43200 seconds and gives 25569.5.
    return 25569.0 + localSecs / 86400.0;
}

LockIdentity CurrentLockIdentity(const std::string& unknownText)
{
    LockIdentity id;
    char host[1000] = {};
    // One byte of the zeroed buffer is held back, so the name stays terminated even if the call
    // cuts it.
    if (gethostname(host, sizeof host - 1) == 0 && host[0]) {
        const passwd* pw = getpwuid(geteuid());
        if (pw && pw->pw_name && pw->pw_name[0]) {
            id.computer = Cut49(host);
            id.user = Cut49(pw->pw_name);
            id.known = true;
            return id;
        }
    }
    // Reached when either name is missing; known keeps its default of false, so the names alone
    // cannot claim a lock.
    id.computer = id.user = Cut49(unknownText);
    return id;
}

FileLocker::FileLocker(LockIdentity me, Clock clock) : me_(std::move(me)), clock_(std::move(clock))
{
    // The caller may pass longer names. Uncut, they would not equal the 49 bytes read back from a
    // lock file.
    me_.computer = Cut49(me_.computer);
    me_.user = Cut49(me_.user);
}

double FileLocker::StampNow() const
{
    // The time of day alone: what every editor sharing the folder reads.
    const double now = clock_();
    return now - std::floor(now);
}

FileLockRecord FileLocker::OwnRecord() const
{
    return {StampNow(), me_.computer, me_.user};
}

bool FileLocker::IsOurs(const std::string& lockPath, const FileLockRecord& record) const
{
    auto it = written_.find(lockPath);
    // Exact comparison of doubles works here because encoding and decoding carry the stamp's bits
    // unchanged.
    if (it != written_.end() && it->second == record.stamp && record.computer == me_.computer &&
        record.user == me_.user)
        return true;
    return me_.known && record.computer == me_.computer && record.user == me_.user;
}

bool FileLocker::ReadLock(const std::string& lockPath, FileLockRecord& record) const
{
    const int fd = ::open(lockPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char buf[kFileLockRecordSize];
    size_t have = 0;
    // A read may deliver less than asked for. The loop ends at a full record, end of file or an
    // error, and the decoder rejects anything short.
    while (have < sizeof buf) {
        const ssize_t n = ::read(fd, buf + have, sizeof buf - have);
        if (n <= 0)
            break;
        have += static_cast<size_t>(n);
    }
    ::close(fd);
    return DecodeFileLock(buf, have, record);
}

FileLocker::Outcome FileLocker::Acquire(const std::string& path)
{
    const std::string lockPath = LockFileName(path);
    Outcome out;
    // A few rounds: another program may create or remove the lock between our steps.
    for (int round = 0; round < 3; ++round) {
        struct stat st;
        // Unlike stat, lstat also sees a dangling link, which would otherwise make the exclusive
        // create fail in each round.
        if (::lstat(lockPath.c_str(), &st) == 0) {
            FileLockRecord found;
            const bool readable = ReadLock(lockPath, found);
            if (readable && !LockIsStale(found.stamp, clock_())) {
                out.holder = found;
                out.state = IsOurs(lockPath, found) ? State::Ours : State::Others;
                return out;
            }
            // Stale, short or unreadable: abandoned.
            ::unlink(lockPath.c_str());
        }
        // O_EXCL makes test and creation one step: of two programs arriving together one creates
        // the file, the other gets EEXIST and goes round again.
        const int fd = ::open(lockPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0) {
            if (errno == EEXIST)
                continue; // someone was quicker: look at their lock
            out.state = State::WriteFailed;
            return out;
        }
        const FileLockRecord mine = OwnRecord();
        const auto bytes = EncodeFileLock(mine);
        const bool written = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
        ::close(fd);
        if (!written) {
            ::unlink(lockPath.c_str());
            out.state = State::WriteFailed;
            return out;
        }
        // Entered before the read-back, because IsOurs needs this stamp to recognise the lock when
        // the names are unknown.
        written_[lockPath] = mine.stamp;
        // Read it back: a program that took the name over in between wins.
        FileLockRecord back;
        if (ReadLock(lockPath, back) && !IsOurs(lockPath, back)) {
            out.holder = back;
            out.state = State::Others;
            return out;
        }
        out.holder = mine;
        out.state = State::Taken;
        return out;
    }
    // Three rounds in a row found the name taken at creation; this is reported like a write
    // failure.
    out.state = State::WriteFailed;
    return out;
}

bool FileLocker::Refresh(const std::string& path)
{
    const std::string lockPath = LockFileName(path);
    FileLockRecord found;
    if (!ReadLock(lockPath, found) || !IsOurs(lockPath, found))
        return false;
    // No O_CREAT: a lock deleted since the check makes the renewal fail instead of coming back.
    const int fd = ::open(lockPath.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    FileLockRecord renewed = found;
    renewed.stamp = StampNow();
    const auto bytes = EncodeFileLock(renewed);
    const bool ok = ::pwrite(fd, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size());
    ::close(fd);
    // Updated after a complete write, since the map has to hold the stamp that is in the file.
    if (ok)
        written_[lockPath] = renewed.stamp;
    return ok;
}

void FileLocker::Release(const std::string& path)
{
    const std::string lockPath = LockFileName(path);
    FileLockRecord found;
    if (ReadLock(lockPath, found) && IsOurs(lockPath, found))
        ::unlink(lockPath.c_str());
    // Forgotten even when the lock was missing or another's, so an old stamp cannot claim a later
    // lock.
    written_.erase(lockPath);
}
