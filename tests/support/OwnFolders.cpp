// Linked into every test program: the process works in a folder of its own.
// TMPDIR (and gtest's TEST_TMPDIR) and the XDG config, data and cache folders
// point into a fresh folder under the system's temporary folder, so the tests
// of several checkouts running side by side on one machine, and the tests of
// one run, never meet in fixed temporary names or in the user's settings. The
// folder goes when the process ends normally.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

class OwnFolders {
public:
    OwnFolders()
    {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/tessik-test-XXXXXX";
        if (!::mkdtemp(pattern.data())) return;
        root_ = pattern;
        owner_ = ::getpid();
        const std::string tmp = root_ + "/tmp";
        std::filesystem::create_directories(tmp);
        ::setenv("TMPDIR", tmp.c_str(), 1);
        ::setenv("TEST_TMPDIR", tmp.c_str(), 1);
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
            const std::string dir = root_ + "/" + name;
            std::filesystem::create_directories(dir);
            ::setenv(name, dir.c_str(), 1);
        }
    }
    ~OwnFolders()
    {
        if (root_.empty() || ::getpid() != owner_) return;  // a forked child leaves it to its parent
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }

private:
    std::string root_;
    pid_t owner_ = 0;
};

const OwnFolders ownFolders;

}  // namespace
