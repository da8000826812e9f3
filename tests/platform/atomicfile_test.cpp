// Writing a file over an existing one keeps everything the file is besides
// its bytes (owner, group, mode, other links, extended attributes), and a
// write that fails halfway leaves the old file, whichever road it took.
#include "ScratchFolder.h"
#include "platform/AtomicFile.h"
#include "support/InterruptedSave.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class AtomicFileTest : public ScratchFolderTest {
protected:
    static struct stat info(const std::string& p)
    {
        struct stat st {};
        EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
        return st;
    }
};

// Another user's file in a shared folder: as the superuser the file is given
// to another owner and group first, so the test means something when it runs
// as root; the owner, group, mode and an extended attribute survive the write.
TEST_F(AtomicFileTest, ReplacingKeepsOwnerGroupModeAndAttributes)
{
    const std::string p = path("shared.nc");
    put(p, "old");
    ASSERT_EQ(::chmod(p.c_str(), 0664), 0);
    const bool root = ::geteuid() == 0;
    if (root)
        ASSERT_EQ(::chown(p.c_str(), 12345, 23456), 0);
    const bool attributes = ::setxattr(p.c_str(), "user.tessik", "kept", 4, 0) == 0;
    const struct stat before = info(p);

    std::string error;
    ASSERT_TRUE(platform::AtomicFile::Write(p, "new text", 0600, &error)) << error;
    EXPECT_EQ(get(p), "new text");
    const struct stat after = info(p);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_EQ(after.st_mode & 07777, 0664u);
    if (attributes) {
        char value[16] = {};
        EXPECT_EQ(::getxattr(p.c_str(), "user.tessik", value, sizeof value), 4);
        EXPECT_STREQ(value, "kept");
    }
    EXPECT_EQ(entries(), 1u);
}

// A file with a second hard link is rewritten in place: the other name sees
// the new text, longer or shorter, and both stay one file.
TEST_F(AtomicFileTest, AFileWithASecondLinkIsRewrittenInPlace)
{
    const std::string p = path("part.nc"), q = path("link.nc");
    put(p, "old text");
    ASSERT_EQ(::link(p.c_str(), q.c_str()), 0);
    const ino_t inode = info(p).st_ino;
    for (const std::string text : {"a much longer new text\r\n", "x", ""}) {
        ASSERT_TRUE(platform::AtomicFile::Write(p, text));
        EXPECT_EQ(get(q), text);
        EXPECT_EQ(info(p).st_ino, inode);
        EXPECT_EQ(info(q).st_nlink, 2u);
    }
    EXPECT_EQ(entries(), 2u);
}

// The file system fills up halfway (a file size limit stands in for it): the
// replace by a new file and the rewrite in place both fail, report it and
// leave the old bytes and no temporary files.
TEST_F(AtomicFileTest, AFullDiskLeavesTheOldFileInEitherRoad)
{
    const std::string replaced = path("a.nc"), inPlace = path("b.nc"), link = path("c.nc");
    const std::string old(1000, 'o');
    put(replaced, old);
    put(inPlace, old);
    ASSERT_EQ(::link(inPlace.c_str(), link.c_str()), 0);
    const std::string big(100000, 'n');
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::string e1, e2;
        const bool a = platform::AtomicFile::Write(replaced, big, 0666, &e1);
        const bool b = platform::AtomicFile::Write(inPlace, big, 0666, &e2);
        std::_Exit(!a && !b && !e1.empty() && !e2.empty() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(get(replaced), old);
    EXPECT_EQ(get(inPlace), old);
    EXPECT_EQ(get(link), old);
    EXPECT_EQ(entries(), 3u);
}

// A save killed at any step leaves the file whole with its old or new text,
// or a whole copy of its earlier text beside it; every other file the save
// left is listed as a leftover, and none is listed while the save still runs.
TEST_F(AtomicFileTest, AKilledSaveLeavesTheFileWholeOrItsEarlierTextBeside)
{
    using testsave::KillPoint;
    const struct {
        bool linked; // a second hard link: rewritten in place
        KillPoint point;
    } cases[] = {
        {false, KillPoint::WritingTemporary},
        {true, KillPoint::WritingTemporary},
        {true, KillPoint::EarlierTextKept},
        {true, KillPoint::TargetWritten},
    };
    const std::string old(24 << 20, 'o');
    std::string fresh(32 << 20, 'n');
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.linked ? "linked " : "") + testsave::KillPointName(c.point));
        for (const auto& e : fs::directory_iterator(dir))
            fs::remove(e.path());
        const std::string p = path("big.nc");
        put(p, old);
        if (c.linked)
            ASSERT_EQ(::link(p.c_str(), path("link.nc").c_str()), 0);
        size_t listedWhileRunning = 99;
        ASSERT_TRUE(testsave::KillSaveAt(p, fresh, c.point, [&] {
            listedWhileRunning = platform::AtomicFile::Leftovers(p).size();
        }));
        EXPECT_EQ(listedWhileRunning, 0u);
        const auto leftovers = platform::AtomicFile::Leftovers(p);
        const std::string now = get(p);
        bool earlierKept = false;
        for (const auto& l : leftovers)
            earlierKept = earlierKept || (l.kind == platform::LeftoverKind::EarlierText && get(l.path) == old);
        EXPECT_TRUE(now == old || now == fresh || earlierKept) << "a torn file without its earlier text";
        if (c.point == KillPoint::WritingTemporary) {
            EXPECT_EQ(now, old);
        } else {
            EXPECT_TRUE(earlierKept);
        }
        // Nothing beside the file but what the list names.
        EXPECT_EQ(entries(), leftovers.size() + (c.linked ? 2u : 1u));
        EXPECT_FALSE(leftovers.empty());
    }
}

// A new file gets the mode asked for less the umask, and the umask is left
// as it was.
TEST_F(AtomicFileTest, ANewFileTakesTheModeLessTheUmask)
{
    const mode_t old = ::umask(027);
    ASSERT_TRUE(platform::AtomicFile::Write(path("new.nc"), "x", 0666));
    const mode_t now = ::umask(old);
    EXPECT_EQ(now, 027u);
    EXPECT_EQ(info(path("new.nc")).st_mode & 07777, 0640u);
}

} // namespace
