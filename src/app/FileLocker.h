#pragma once
// Editing locks between programs that share a folder: beside a file PART1.NC
// the lock file "z~PART1.NC~lock~" holds a FileLockRecord naming the computer
// and user that edit it, with a time stamp renewed while the file stays open.
// A lock older than 180 seconds is abandoned and may be taken over. Qt-free.
//
// FileLockRecord, 112 bytes, little-endian:
//   0  8  time stamp: IEEE double, the local time of day when the lock was
//         written or renewed, as a fraction of a day (0 <= t < 1). Stamps of
//         1 and more (a full local date and time, days since 1899-12-30, as
//         earlier versions of this program wrote) are read as well.
//   8  50 computer name, NUL-terminated, at most 49 bytes
//  58  50 user name, NUL-terminated, at most 49 bytes
// 108  4  spare (written as zeros)
#include <array>
#include <functional>
#include <map>
#include <string>

inline constexpr size_t kFileLockRecordSize = 112;
inline constexpr double kLockStaleSeconds = 180.0;

struct FileLockRecord {
    double stamp = 0;
    std::string computer;
    std::string user;
};

std::array<char, kFileLockRecordSize> EncodeFileLock(const FileLockRecord& record);
// False when fewer than 112 bytes are given.
bool DecodeFileLock(const char* data, size_t size, FileLockRecord& record);

// The lock file's full name: the file's folder + "z~" + its name + "~lock~".
std::string LockFileName(const std::string& path);

// Age of a stamp at `now` (both days since 1899-12-30), in seconds. A stamp
// below 1 holds only a time of day: its age is the distance between the two
// times of day, the shorter way round midnight.
double LockAgeSeconds(double stamp, double now);
inline bool LockIsStale(double stamp, double now) { return LockAgeSeconds(stamp, now) > kLockStaleSeconds; }

// Local date and time now, as days since 1899-12-30.
double LocalNowInDays();

struct LockIdentity {
    std::string computer;
    std::string user;
    bool known = false; // false: the names could not be read
};

// This computer's and user's names, each cut to 49 bytes; when either cannot
// be read both are `unknownText` and known is false.
LockIdentity CurrentLockIdentity(const std::string& unknownText);

class FileLocker {
public:
    using Clock = std::function<double()>; // local date and time, days since 1899-12-30

    FileLocker(LockIdentity me, Clock clock);

    enum class State {
        Taken,       // the file was free (or its lock stale): this program's lock was written
        Ours,        // the lock already was this program's
        Others,      // another's fresh lock holds the file: open it read-only
        WriteFailed, // the lock file could not be created
    };
    struct Outcome {
        State state = State::WriteFailed;
        FileLockRecord holder; // the lock found (Ours, Others)
    };
    Outcome Acquire(const std::string& path);
    // Renews the stamp of this program's lock; false when the lock is missing or another's.
    bool Refresh(const std::string& path);
    // Deletes the lock when it is this program's.
    void Release(const std::string& path);

    // A lock is this program's when both names match this identity byte for
    // byte and are known, or when this program wrote it (same stamp). Unknown
    // names never match another program's "Unknown" lock.
    bool IsOurs(const std::string& lockPath, const FileLockRecord& record) const;
    const LockIdentity& identity() const { return me_; }

private:
    bool ReadLock(const std::string& lockPath, FileLockRecord& record) const;
    FileLockRecord OwnRecord() const;
    double StampNow() const;

    LockIdentity me_;
    Clock clock_;
    std::map<std::string, double> written_; // lock path -> stamp this program wrote
};
