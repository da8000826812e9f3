#pragma once
// The files an interrupted save (a crash, a kill) leaves beside the file it
// was writing, found again by whatever name the file is opened, and what the
// user decided about them. Qt-free.
//
// A save writes its new text to "<file>.tmpXXXXXX" and renames it over the
// file. A save that rewrites a file in place (a file with other hard links,
// or one whose owner or attributes a new file cannot take) first copies the
// old text to "<file>.cpyXXXXXX", gives the whole copy the name
// "<file>.oldXXXXXX", writes the file and removes the copy (AtomicFile).
//
// A recorded save (a document's) also keeps a small record in the user's
// settings folder while it runs: the file it writes (its path as written,
// its device and inode) and the suffix of the files it puts beside it. A save
// that is killed leaves its files and its record: the record ties them to the
// file under any of its names (another hard link in another folder), names
// the file of a Save As that never got made, and keeps what became of them
// later (kept by the user; the file saved since).
#include "platform/AtomicFile.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct SaveLeftover {
    std::string path;   // the leftover itself
    std::string file;   // the file its save was writing (symbolic links resolved)
    LeftoverKind kind = LeftoverKind::NewText;
    int64_t stopped = 0;     // when it was last written (seconds since 1970, UTC)
    bool savedSince = false; // a later save of the file succeeded
};

class UnfinishedSaves {
public:
    // The leftovers of interrupted saves of the file `path` names: beside
    // it under its own name, beside the file a symbolic link leads to, and
    // wherever a record ties one to the same file (device and inode). Files
    // of a save still running and leftovers the user kept are left out;
    // records whose files are all gone are removed. Earlier texts first.
    static std::vector<SaveLeftover> Of(const std::string& path);
    // Recorded leftovers whose file does not exist (a Save As to a new name
    // that was stopped), not kept by the user.
    static std::vector<SaveLeftover> WithoutTheirFile();
    // True when the leftover holds no byte the file lacks in its place: its
    // bytes are the file's, or it is the start of a copy of the earlier text
    // and the file begins with it.
    static bool HoldsNothingNew(const SaveLeftover& leftover);
    // The user keeps the leftover: Of and WithoutTheirFile pass over it.
    static void Keep(const SaveLeftover& leftover);
    // A save of `path` succeeded: the leftovers of earlier saves of that file
    // are marked as saved since.
    static void SaveSucceeded(const std::string& path);
    // Where the records are kept.
    static std::string RecordFolder();
};

// The record of one save while it runs; AtomicFile makes it for a recorded
// write. The record is locked while this object lives, so that lookups pass
// over a running save, and it goes with this object when none of the files
// the save put beside its file are left.
class SaveRecord {
public:
    // `file`: the path the save writes (symbolic links resolved).
    explicit SaveRecord(const std::string& file);
    ~SaveRecord();
    SaveRecord(const SaveRecord&) = delete;
    SaveRecord& operator=(const SaveRecord&) = delete;
    // The suffix of the files the save puts beside its file, before the
    // first of them is made. Best effort: a folder where no record can be
    // made leaves the save unrecorded.
    void Name(const std::string& suffix);

private:
    std::string file_;
    std::string suffix_;
    std::string record_;
    int fd_ = -1;
    uint64_t device_ = 0, inode_ = 0;
    int64_t born_ = 0;
};

} // namespace platform
