/*
 * Checks where the program looks for its folders, how temporary files are created and removed, and
 * which libraries may be loaded. Folder results depend on environment variables and on the
 * location of the running executable, so the tests set the former under a guard and compute the
 * latter. The library tests need real libraries in TESSIK_BIN_DIR.
 */
#include "platform/Folders.h"
#include "platform/SharedLibrary.h"
#include "platform/TempFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform;

namespace {
// Puts an environment variable back when the scope ends, also when a failed assertion leaves the
// test early. The value is copied, since a later setenv may invalidate getenv's pointer, and had_
// tells an unset variable from an empty one. The name is kept as a bare pointer and must outlive
// the guard; string literals do.
class EnvGuard {
public:
    explicit EnvGuard(const char* name) : name_(name)
    {
        if (const char* v = std::getenv(name)) {
            had_ = true;
            old_ = v;
        }
    }
    ~EnvGuard()
    {
        if (had_)
            setenv(name_, old_.c_str(), 1);
        else
            unsetenv(name_);
    }
private:
    const char* name_;
    bool had_ = false;
    std::string old_;
};
} // namespace

TEST(Folders, RoamingDataFollowsXdgConfigHomeOnlyWhenAbsolute)
{
    EnvGuard x("XDG_CONFIG_HOME"), h("HOME");
    setenv("HOME", "/home/someone", 1);
    // The trailing slash is dropped from the result.
    setenv("XDG_CONFIG_HOME", "/srv/cfg/", 1);
    EXPECT_EQ(roamingAppDataDir(), "/srv/cfg");
    setenv("XDG_CONFIG_HOME", "relative/cfg", 1);
    EXPECT_EQ(roamingAppDataDir(), "/home/someone/.config");
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(roamingAppDataDir(), "/home/someone/.config");
}

TEST(Folders, ProgramAndCommonDataFoldersComeFromTheExecutable)
{
    std::string exe = programPath();
    ASSERT_FALSE(exe.empty());
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(exe.rfind(programDir() + "/", 0), 0u);
    EXPECT_NE(exe.find("platform_folders_test"), std::string::npos);
    std::string dir = programDir();
    // For a program in /opt/t/bin the parent is /opt/t, and the common data folder is
    // /opt/t/share.
    std::string parent = dir.substr(0, dir.find_last_of('/'));
    EXPECT_EQ(commonAppDataDir(), parent + "/share");
}

TEST(Folders, JoinPathAddsExactlyOneSeparator)
{
    EXPECT_EQ(joinPath("/a", "b"), "/a/b");
    EXPECT_EQ(joinPath("/a/", "b"), "/a/b");
    EXPECT_EQ(joinPath("/a/", "/b"), "/a/b");
    EXPECT_EQ(joinPath("", "b"), "b");
}

TEST(TempFiles, AreUniqueExclusiveUserOnlyAndCarryThePrefix)
{
    std::set<std::string> names;
    for (int i = 0; i < 50; ++i) {
        std::string p = createTempFile("vxk");
        ASSERT_FALSE(p.empty());
        names.insert(p);
        std::string base = p.substr(p.find_last_of('/') + 1);
        EXPECT_EQ(base.rfind("vxk", 0), 0u) << p;
        EXPECT_EQ(p.substr(p.size() - 4), ".tmp");
        struct stat st;
        ASSERT_EQ(::stat(p.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        EXPECT_EQ(st.st_size, 0);
    }
    EXPECT_EQ(names.size(), 50u);
    for (const auto& p : names) {
        EXPECT_TRUE(removeFile(p));
        EXPECT_NE(::access(p.c_str(), F_OK), 0);
    }
}

TEST(TempFiles, RefuseAPrefixThatLeavesTheFolderAndHonourTheGivenFolder)
{
    // A refused prefix gives an empty path, the value the other tests check for failure.
    EXPECT_EQ(createTempFile("../vxk"), "");
    char dirTmpl[] = "/tmp/tsktestXXXXXX";
    ASSERT_NE(::mkdtemp(dirTmpl), nullptr);
    {
        // The inner block ends the guard's life before rmdir below, which fails on a folder that
        // is not empty and so shows whether the file was removed.
        TempFileGuard g(createTempFile("vxm", ".txt", dirTmpl));
        ASSERT_EQ(g.path().rfind(std::string(dirTmpl) + "/vxm", 0), 0u);
        EXPECT_EQ(::access(g.path().c_str(), F_OK), 0);
    }
    EXPECT_EQ(::rmdir(dirTmpl), 0) << "the guard left its file behind";
}

TEST(SharedLibraries, LoadOnlyPlainNamesFromTheGivenFolder)
{
    SharedLibrary lib;
    // A name with a folder part is refused, and so is a relative folder on the next line, although
    // that library's name is a good one.
    EXPECT_FALSE(lib.loadFromDir(TESSIK_BIN_DIR, "../lib/x.so"));
    EXPECT_FALSE(lib.loadFromDir("relative", "plexa3.so"));
    EXPECT_FALSE(lib.loadFromDir(TESSIK_BIN_DIR, "nothere.so"));
    EXPECT_FALSE(lib.error().empty());
    // The test program's own folder holds no libraries.
    EXPECT_FALSE(lib.loadFromProgramDir("plexa3.so"));

    ASSERT_TRUE(lib.loadFromDir(TESSIK_BIN_DIR, "plexa3.so")) << lib.error();
    EXPECT_EQ(lib.symbol("NoSuchExport"), nullptr);
    lib.free();
    EXPECT_FALSE(lib.loaded());
    // The same object can load another library once free has released the first.
    ASSERT_TRUE(lib.loadFromDir(TESSIK_BIN_DIR, "rastrel.so", SharedLibrary::DeepBind)) << lib.error();
}
