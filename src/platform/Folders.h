#pragma once
// Where the program's files live. Paths are returned without a trailing "/".
//
//   programPath()        the running executable (from /proc/self/exe)
//   programDir()         the folder holding it ("beside the program")
//   roamingAppDataDir()  the user's settings folder: $XDG_CONFIG_HOME when it
//                        is an absolute path, else $HOME/.config
//   userDataDir()        the user's data folder: $XDG_DATA_HOME when it is
//                        an absolute path, else $HOME/.local/share
//   commonAppDataDir()   shared data of all users: the "share" folder beside
//                        the program's "bin" folder (build/share in the build
//                        tree, <prefix>/share when installed)
//   tempDir()            $TMPDIR when it is an existing folder, else /tmp
//
// The folders are not created here; ensureDir creates one level when missing.
#include <string>
#include <vector>

namespace platform {

std::string programPath();
std::string programDir();
std::string roamingAppDataDir();
std::string userDataDir();
std::string commonAppDataDir();
std::string tempDir();

// a + "/" + b, without doubling a separator; an empty a gives b.
std::string joinPath(const std::string& a, const std::string& b);
// Creates dir when missing (one level, mode 0700 for the user's folders).
// True when dir is an existing folder afterwards.
bool ensureDir(const std::string& dir, unsigned mode = 0700);

// The names of the files (regular files, or links to them) in `folder`
// that are not UTF-8, in byte order: the names Qt's own file lists leave out.
std::vector<std::string> nonUtf8FileNames(const std::string& folder);

// The login name of the user (for lock files); "" when unknown.
std::string userName();
// The machine's host name; "" when unknown.
std::string hostName();

} // namespace platform
