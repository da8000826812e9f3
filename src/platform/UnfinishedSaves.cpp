/*
 * Tracks the files left behind by saves that did not finish. SaveRecord writes a small record for
 * a save and keeps it under an exclusive flock; the lock ends with the process, so a record that
 * can be locked belongs to a save no longer running. StoppedRecords reads those, and Of and
 * WithoutTheirFile turn them into sorted lists, Of adding what AtomicFile finds beside the file.
 * The state in a record hides its leftovers ("kept") or marks them as followed by a successful
 * save ("saved"). Lookups drop records whose leftovers are gone.
 */
#include "platform/UnfinishedSaves.h"

#include "platform/Folders.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr LeftoverKind kKinds[] = {LeftoverKind::EarlierText, LeftoverKind::EarlierPart, LeftoverKind::NewText};
constexpr char kRecordPrefix[] = "save";

// What a record holds. Its text, a field a line: "device N", "inode N",
// "born N", "suffix S", "state kept|saved" (when there is one) and, last,
// "file PATH" (the rest of the record, so a path may hold any byte).
struct Record {
    // Filled in by StoppedRecords; it is not written into the text.
    std::string path; // the record's own file
    std::string file;
    std::string suffix;
    uint64_t device = 0, inode = 0;
    int64_t born = 0;
    std::string state;
};

std::string Text(const Record& r)
{
    std::string out = "device " + std::to_string(r.device) + "\ninode " + std::to_string(r.inode) + "\nborn " +
                      std::to_string(r.born) + "\nsuffix " + r.suffix + "\n";
    if (!r.state.empty())
        out += "state " + r.state + "\n";
    return out + "file " + r.file;
}

// Reads a record back line by line. Gives nothing when the text ends before a "file" line, as a
// half-written one does, or when the path is empty or no suffix came before it. Unknown keys are
// skipped.
std::optional<Record> Parse(const std::string& text)
{
    Record r;
    size_t at = 0;
    while (at < text.size()) {
        if (text.compare(at, 5, "file ") == 0) {
            r.file = text.substr(at + 5);
            if (r.file.empty() || r.suffix.empty())
                return std::nullopt;
            return r;
        }
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            return std::nullopt;
        const std::string line = text.substr(at, end - at);
        const size_t blank = line.find(' ');
        const std::string key = line.substr(0, blank);
        const std::string value = blank == std::string::npos ? std::string() : line.substr(blank + 1);
        if (key == "device")
            r.device = std::strtoull(value.c_str(), nullptr, 10);
        else if (key == "inode")
            r.inode = std::strtoull(value.c_str(), nullptr, 10);
        else if (key == "born")
            r.born = std::strtoll(value.c_str(), nullptr, 10);
        else if (key == "suffix")
            r.suffix = value;
        else if (key == "state")
            r.state = value;
        at = end + 1;
    }
    return std::nullopt;
}

bool WriteWhole(int fd, const std::string& text)
{
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::pwrite(fd, text.data() + done, text.size() - done, static_cast<off_t>(done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    // Cuts off what remains of a longer earlier text; the path runs to the end of the record, so
    // old bytes would become part of it.
    return ::ftruncate(fd, static_cast<off_t>(text.size())) == 0;
}

// When the file was made (nanoseconds), where the file system keeps it; 0
// when it does not. Tells a file from a later one that got its inode.
int64_t BornOf(const std::string& path)
{
    struct statx sx {};
    if (::statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME, &sx) != 0 || !(sx.stx_mask & STATX_BTIME))
        return 0;
    return static_cast<int64_t>(sx.stx_btime.tv_sec) * 1000000000 + sx.stx_btime.tv_nsec;
}

// The path with every symbolic link resolved (the file a save writes), or
// the path itself when it cannot be resolved (a file not made yet).
std::string Resolved(const std::string& path)
{
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real)
        return path;
    std::string out(real);
    std::free(real);
    return out;
}

bool Exists(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

int64_t ModifiedOf(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? static_cast<int64_t>(st.st_mtime) : 0;
}

std::vector<std::string> FilesOf(const Record& r)
{
    std::vector<std::string> out;
    for (LeftoverKind kind : kKinds) {
        // Records do not store the leftovers' names; they follow from the file, the kind and the
        // suffix.
        const std::string name = AtomicFile::LeftoverName(r.file, kind, r.suffix);
        if (Exists(name))
            out.push_back(name);
    }
    return out;
}

LeftoverKind KindOf(const Record& r, const std::string& leftover)
{
    for (LeftoverKind kind : kKinds)
        if (AtomicFile::LeftoverName(r.file, kind, r.suffix) == leftover)
            return kind;
    // Not reached for names that come from FilesOf, which builds them the same way.
    return LeftoverKind::NewText;
}

// The records of saves that are not running (a running save holds its
// record locked). Records whose files are all gone are removed on the way.
std::vector<Record> StoppedRecords()
{
    std::vector<Record> out;
    const std::string folder = UnfinishedSaves::RecordFolder();
    DIR* d = ::opendir(folder.c_str());
    if (!d)
        return out;
    while (const dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        // sizeof counts the closing null, hence the - 1: four letters are compared. Records still
        // being made have a leading dot and are passed over here.
        if (name.compare(0, sizeof kRecordPrefix - 1, kRecordPrefix) != 0)
            continue;
        const std::string path = folder + "/" + name;
        const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0)
            continue;
        // A shared lock lets several lookups read at once but fails against the exclusive lock of
        // a running save. LOCK_NB makes it fail at once instead of waiting for that save to end.
        if (::flock(fd, LOCK_SH | LOCK_NB) != 0) {
            ::close(fd);
            continue; // its save is running, or its state is being changed
        }
        std::string text;
        char buf[4096];
        for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;)
            text.append(buf, static_cast<size_t>(n));
        std::optional<Record> r = Parse(text);
        // A text that cannot be parsed is treated like a record whose files are gone.
        if (!r || FilesOf(*r).empty()) {
            // Gone with its files, unless another lookup is reading it.
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
                ::unlink(path.c_str());
        } else {
            r->path = path;
            out.push_back(*r);
        }
        ::close(fd);
    }
    ::closedir(d);
    return out;
}

// Gives the leftover's save the state (a record made for it when it has none).
void SetState(const SaveLeftover& leftover, const std::string& state)
{
    const std::string name = leftover.path.substr(leftover.path.find_last_of('/') + 1);
    // The last six characters of the name are taken as the save's suffix. The min guards shorter
    // names, where the subtraction would wrap round and substr would throw.
    const std::string suffix = name.substr(name.size() - std::min<size_t>(name.size(), 6));
    for (Record r : StoppedRecords()) {
        if (r.file != leftover.file || r.suffix != suffix)
            continue;
        // "kept" is final: a later "saved" must not bring the leftover back into the lists.
        if (r.state == "kept")
            return;
        const int fd = ::open(r.path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0)
            return;
        // The exclusive lock keeps lookups from reading a half-changed text. If another process
        // holds the record, the state stays as it was.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            r.state = state;
            WriteWhole(fd, Text(r));
        }
        ::close(fd);
        return;
    }
    const std::string folder = UnfinishedSaves::RecordFolder();
    if (!AtomicFile::MakeDirs(folder))
        return;
    Record r;
    r.file = leftover.file;
    r.suffix = suffix;
    r.state = state;
    // Device, inode and birth time let Of find this record even after the file has been renamed.
    struct stat st {};
    if (::stat(r.file.c_str(), &st) == 0) {
        r.device = st.st_dev;
        r.inode = st.st_ino;
        r.born = BornOf(r.file);
    }
    std::string path = folder + "/" + kRecordPrefix + "XXXXXX";
    const int fd = ::mkostemp(path.data(), O_CLOEXEC);
    if (fd < 0)
        return;
    if (!WriteWhole(fd, Text(r)))
        ::unlink(path.c_str());
    ::close(fd);
}

// Whether the file `b` holds the bytes of `a` from its start: all of them
// and no more (`whole`), or at least them.
bool Begins(const std::string& a, const std::string& b, bool whole)
{
    struct stat sa {}, sb {};
    if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0 || !S_ISREG(sa.st_mode) || !S_ISREG(sb.st_mode))
        return false;
    // Sizes are compared before any byte is read. With 3 bytes in a and 5 in b the check goes on
    // when `whole` is false and ends here when it is true.
    if (whole ? sa.st_size != sb.st_size : sa.st_size > sb.st_size)
        return false;
    const int fa = ::open(a.c_str(), O_RDONLY | O_CLOEXEC);
    const int fb = fa < 0 ? -1 : ::open(b.c_str(), O_RDONLY | O_CLOEXEC);
    bool same = fa >= 0 && fb >= 0;
    std::string ba(1 << 20, '\0'), bb(1 << 20, '\0');
    // Compares blocks of up to 1 MiB (1 << 20). An empty `a` skips the loop and counts as held,
    // provided both files could be opened.
    for (off_t at = 0; same && at < sa.st_size;) {
        const ssize_t n = ::pread(fa, ba.data(), ba.size(), at);
        if (n <= 0) {
            // The loop runs only while `at` is below the size measured earlier, so an end of file
            // here means the file has shrunk, and the answer is false, as for a read error.
            same = n == 0 && at == sa.st_size;
            break;
        }
        ssize_t got = 0;
        // pread may return less than asked, so b is read on until it has as many bytes as the
        // block from a, or ends.
        while (got < n) {
            const ssize_t m = ::pread(fb, bb.data() + got, static_cast<size_t>(n - got), at + got);
            if (m <= 0)
                break;
            got += m;
        }
        same = got == n && std::memcmp(ba.data(), bb.data(), static_cast<size_t>(n)) == 0;
        at += n;
    }
    if (fa >= 0)
        ::close(fa);
    if (fb >= 0)
        ::close(fb);
    return same;
}

void Sort(std::vector<SaveLeftover>& list)
{
    std::sort(list.begin(), list.end(), [](const SaveLeftover& a, const SaveLeftover& b) {
        // Higher kind values come first; within a kind the path decides, so the order does not
        // depend on how the folder was read.
        return a.kind != b.kind ? a.kind > b.kind : a.path < b.path;
    });
}

} // namespace

std::string UnfinishedSaves::RecordFolder()
{
    return joinPath(roamingAppDataDir(), "tessik/saves");
}

std::vector<SaveLeftover> UnfinishedSaves::Of(const std::string& path)
{
    const std::string file = Resolved(path);
    struct stat st {};
    const bool exists = ::stat(path.c_str(), &st) == 0;
    const int64_t born = exists ? BornOf(path) : 0;
    // Keyed by the leftover's path, so one found both beside the file and through a record is
    // listed once.
    std::map<std::string, SaveLeftover> found;
    std::map<std::string, std::string> stateOf;
    for (const auto& l : AtomicFile::Leftovers(file))
        found[l.path] = {l.path, file, l.kind, ModifiedOf(l.path), false};
    for (const Record& r : StoppedRecords()) {
        // Device and inode recognise the file under another name. The birth time rules out a later
        // file that got the same inode, but counts only when both times are known: 0 against 1700
        // still matches, 1600 against 1700 does not.
        const bool sameFile = exists && r.device == static_cast<uint64_t>(st.st_dev) &&
                              r.inode == static_cast<uint64_t>(st.st_ino) && (r.born == 0 || born == 0 || r.born == born);
        if (r.file != file && !sameFile)
            continue;
        for (const std::string& leftover : FilesOf(r)) {
            // An entry already found beside the file is kept as it is; only its state is added
            // from the record.
            auto [at, added] = found.try_emplace(leftover);
            if (added)
                at->second = {leftover, r.file, KindOf(r, leftover), ModifiedOf(leftover), false};
            stateOf[leftover] = r.state;
        }
    }
    std::vector<SaveLeftover> out;
    for (auto& [name, l] : found) {
        // A leftover without a record gets an empty state here, so it is listed with savedSince
        // false.
        const std::string& state = stateOf[name];
        if (state == "kept")
            continue;
        l.savedSince = state == "saved";
        out.push_back(l);
    }
    Sort(out);
    return out;
}

// Works from the records alone, as there is no path to start a search from; a leftover without a
// record does not turn up here.
std::vector<SaveLeftover> UnfinishedSaves::WithoutTheirFile()
{
    std::vector<SaveLeftover> out;
    for (const Record& r : StoppedRecords()) {
        if (r.state == "kept" || Exists(r.file))
            continue;
        for (const std::string& leftover : FilesOf(r))
            out.push_back({leftover, r.file, KindOf(r, leftover), ModifiedOf(leftover), r.state == "saved"});
    }
    Sort(out);
    return out;
}

bool UnfinishedSaves::HoldsNothingNew(const SaveLeftover& leftover)
{
    // An EarlierPart needs only to match the start of the file, the other kinds all of it. "abc"
    // beside "abcdef" thus holds nothing new as an EarlierPart, but does as a NewText. If either
    // file cannot be read the result is false, so the leftover is not taken for redundant.
    return Begins(leftover.path, leftover.file, leftover.kind != LeftoverKind::EarlierPart);
}

void UnfinishedSaves::Keep(const SaveLeftover& leftover) { SetState(leftover, "kept"); }

void UnfinishedSaves::SaveSucceeded(const std::string& path)
{
    // Of leaves out kept leftovers, so only those neither kept nor marked before get the new
    // state.
    for (const SaveLeftover& l : Of(path))
        if (!l.savedSince)
            SetState(l, "saved");
}

// ---------------------------------------------------------------- the record of a running save

SaveRecord::SaveRecord(const std::string& file) : file_(file)
{
    // The file's identity is taken once, here, and goes into the record each time Name writes it.
    struct stat st {};
    if (::stat(file.c_str(), &st) == 0) {
        device_ = st.st_dev;
        inode_ = st.st_ino;
        born_ = BornOf(file);
    }
}

SaveRecord::~SaveRecord()
{
    if (fd_ < 0)
        return;
    Record r;
    r.file = file_;
    r.suffix = suffix_;
    // With no leftovers there is nothing to remember, and the record goes while still locked.
    // Otherwise it stays, and closing the descriptor opens it to lookups.
    if (FilesOf(r).empty())
        ::unlink(record_.c_str());
    ::close(fd_); // unlocks it
}

void SaveRecord::Name(const std::string& suffix)
{
    suffix_ = suffix;
    Record r;
    r.file = file_;
    r.suffix = suffix;
    r.device = device_;
    r.inode = inode_;
    r.born = born_;
    // A further call rewrites the same record in place, under the lock already held, so the object
    // never has two.
    if (fd_ >= 0) {
        WriteWhole(fd_, Text(r));
        return;
    }
    // Made under a name lookups pass over, locked and filled, then shown.
    const std::string folder = UnfinishedSaves::RecordFolder();
    if (!AtomicFile::MakeDirs(folder))
        return;
    std::string hidden = folder + "/." + kRecordPrefix + "XXXXXX";
    const int fd = ::mkostemp(hidden.data(), O_CLOEXEC);
    if (fd < 0)
        return;
    // Skips the slash and the dot after the folder: "<folder>/.saveAb12Cd" is shown as
    // "<folder>/saveAb12Cd".
    const std::string shown = folder + "/" + hidden.substr(folder.size() + 2);
    auto show = [&] {
        // RENAME_NOREPLACE protects another save's record of the same name. Plain rename is used
        // only when the flag is refused as unsupported.
        if (::renameat2(AT_FDCWD, hidden.c_str(), AT_FDCWD, shown.c_str(), RENAME_NOREPLACE) == 0)
            return true;
        return (errno == EINVAL || errno == ENOSYS) && ::rename(hidden.c_str(), shown.c_str()) == 0;
    };
    // Shown before it was locked, the record would look like that of a stopped save; shown before
    // it was filled, a lookup could not parse it and would remove it. On failure fd_ stays
    // negative, and the destructor has nothing to do.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || !WriteWhole(fd, Text(r)) || !show()) {
        ::unlink(hidden.c_str());
        ::close(fd);
        return;
    }
    // The descriptor stays open as long as the object lives, because closing it would release the
    // lock.
    fd_ = fd;
    record_ = shown;
}

} // namespace platform
