#pragma once
// Which file a path names and in what state: its device and inode, size and
// modification time. Two identities are equal when the path still names the
// same, unchanged file; a file rewritten, replaced or touched differs. Qt-free.
#include <cstdint>
#include <string>

namespace platform {

struct FileIdentity {
    bool exists = false;
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = 0;
    int64_t modifiedNs = 0; // nanoseconds since 1970-01-01 UTC

    // The identity of the file the path names now (symbolic links followed);
    // exists is false when it cannot be read.
    static FileIdentity Of(const std::string& path);

    bool operator==(const FileIdentity&) const = default;
};

} // namespace platform
