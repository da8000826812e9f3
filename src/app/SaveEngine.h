#pragma once
// Writing a document's bytes to its file without ever leaving a half-written
// or lost file behind. Qt-free: the frame's Save commands call it and show
// the reports.
//
// A save runs these steps, stopping at the first that fails (the target then
// stays exactly as it was):
//   1. write permission: an existing target must be writable for this user
//      and not marked read-only (no write permission for anyone);
//   2. outside changes (when the file as read or last saved is given): the
//      target must still be that file, unchanged, and still be there;
//   3. free space: the target's file system must hold the text + 100 bytes;
//   4. folder test: a uniquely named "vxk" file can be created in the folder;
//   5. backup (when asked): the current file is copied to its ".bak" name;
//   6. the bytes must fit this process's file-size limit (ulimit -f);
//   7. the bytes, with the NUL substitute turned back into NUL bytes when the
//      document was loaded with NUL bytes and each CR LF written as its
//      line's own line end, replace the target (AtomicFile::Write: a symbolic
//      link is followed, so the link stays and its target is replaced).
#include "platform/FileIdentity.h"
#include "platform/LineEndMap.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class SaveEngine {
public:
    enum class Status {
        Written,
        NoSpace,           // the file system has too little room
        FolderNotWritable, // step 2 failed; error holds the system's reason
        BackupFailed,      // the backup copy could not be made; nothing saved
        WriteFailed,       // the new content could not be written; old file intact
        NotWritable,       // step 1 failed; error holds the system's reason
        ChangedOnDisk,     // step 2 failed: another program changed or replaced the file
        GoneFromDisk,      // step 2 failed: the file was deleted or moved away
        OverSizeLimit,     // the bytes exceed this process's file-size limit; nothing written
    };

    struct Request {
        std::string fileName;
        std::string_view bytes;        // the document's text (CR LF lines)
        bool restoreNuls = false;      // the document was loaded with NUL bytes
        unsigned char nulSubstitute = 172;
        bool backup = false;           // setting AutoBackUpSw
        std::string lineEnd = "\r\n";  // what each CR LF of the document is written as
        // The line end of each line (wins over lineEnd when given).
        const LineEndMap* lineEnds = nullptr;
        // The file as read or last saved; unset: whatever is there is replaced.
        std::optional<platform::FileIdentity> expected;
    };

    struct Outcome {
        Status status = Status::WriteFailed;
        std::string error;             // the system's reason, when there is one
        size_t nulsRestored = 0;       // substitutes written as NUL bytes
        platform::FileIdentity written; // the file after the save
        uint64_t size = 0, sizeLimit = 0; // OverSizeLimit: the file's size and the limit, in bytes
        bool ok() const { return status == Status::Written; }
    };

    static Outcome Save(const Request& req);

    // True when the file does not exist or this user may write it and it is
    // not marked read-only (no write permission for anyone, which also holds
    // for the superuser); otherwise error gets the system's reason.
    static bool MayWrite(const std::string& fileName, std::string* error = nullptr);
    // text with each CR LF written as lineEnd; lone CR and LF stay as they are.
    static std::string WithLineEnds(std::string_view text, std::string_view lineEnd);
    // True unless the file system holding the file's folder reports fewer
    // free bytes than length + 100. A failed query counts as enough room.
    static bool CheckFreeSpace(const std::string& fileName, uint64_t length);
    // Creates and deletes a uniquely named "vxk" file in the file's folder.
    static bool CanWriteFolder(const std::string& fileName, std::string* error = nullptr);
    // Copies the file to BackupName. Nothing to do (true) when the file does
    // not exist or its name ends in ".bak".
    static bool MakeBackup(const std::string& fileName, std::string* error = nullptr);
    // The name with its extension replaced by ".bak" (appended when it has none).
    static std::string BackupName(const std::string& fileName);
    // bytes with every substitute byte turned into NUL; count gets how many.
    static std::string RestoreNuls(std::string_view bytes, unsigned char substitute, size_t* count = nullptr);
    // The file a write to fileName really replaces: a symbolic link's target.
    static std::string WriteTarget(const std::string& fileName);
};
