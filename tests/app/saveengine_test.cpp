/*
 * Tests saving against real files in a scratch folder. A Request goes in, and the Outcome is
 * compared with what is then on disk: the bytes, the backup, the permissions and the number of
 * folder entries. The failure cases matter most, since a save that fails must leave the old file
 * as it was and no stray files beside it. The last test follows one file through refusal, change,
 * removal and a new save, so its steps depend on their order.
 */
#include "app/SaveEngine.h"

#include "ScratchFolder.h"
#include "platform/AtomicFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
class SaveEngineTest : public ScratchFolderTest {
protected:
    // Leaves expected and lineEnd at their defaults. Tests that need them fill a Request
    // themselves.
    SaveEngine::Outcome save(const std::string& name, const std::string& bytes, bool nuls = false, bool backup = false)
    {
        SaveEngine::Request r;
        r.fileName = name;
        r.bytes = bytes;
        r.restoreNuls = nuls;
        r.backup = backup;
        return SaveEngine::Save(r);
    }
};

struct BytesCase {
    const char* name;
    std::string document;  // what the editor holds
    bool loadedWithNuls;
    std::string file;      // what must be on disk
};

// One line of 200004 characters before its line end, followed by a last line without one.
std::string longLine()
{
    std::string s = "G1 X";
    for (int i = 0; i < 200000; ++i)
        s += static_cast<char>('0' + i % 10);
    return s + "\r\nM30";
}

std::string highBytes()
{
    // The counter is an int because an unsigned char would wrap from 0xFF to 0 and never end the
    // loop. 0xAC is among these 128 bytes and must stay, since the case does not restore NULs.
    std::string s;
    for (int c = 0x80; c <= 0xFF; ++c)
        s += static_cast<char>(c);
    return "(" + s + ")\r\nG0 X1\r\n";
}
} // namespace

TEST_F(SaveEngineTest, WritesTheDocumentBytesExactly)
{
    // The length is given because a string made from the bare literal would end at the first NUL:
    // 3 + 1 + 2 + 5 + 2 + 1 + 2 = 16 bytes.
    const std::string nulFile = std::string("\0\0\0%\r\nG0 X1\r\n%\0\0", 16);
    const std::string nulDoc = "\xAC\xAC\xAC%\r\nG0 X1\r\n%\xAC\xAC";
    const BytesCase cases[] = {
        {"crlf", "%\r\nO1000\r\nG0 X1 Y2\r\nM30\r\n%\r\n", false, "%\r\nO1000\r\nG0 X1 Y2\r\nM30\r\n%\r\n"},
        {"no final line end", "G0 X1\r\nM30", false, "G0 X1\r\nM30"},
        {"bytes 0x80-0xFF", highBytes(), false, highBytes()},
        {"very long line", longLine(), false, longLine()},
        {"NULs restored for a file loaded with NULs", nulDoc, true, nulFile},
        {"0xAC kept in a file loaded without NULs", "(NOT \xAC SIGN)\r\n\xAC\r\n", false, "(NOT \xAC SIGN)\r\n\xAC\r\n"},
        {"empty", "", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string p = path("prog.nc");
        // With old content in place, the empty case also proves that the file is really replaced.
        put(p, "old content");
        auto out = save(p, c.document, c.loadedWithNuls);
        ASSERT_TRUE(out.ok()) << out.error;
        EXPECT_EQ(get(p), c.file);
    }
}

TEST_F(SaveEngineTest, CountsTheSubstitutesWrittenAsNul)
{
    size_t n = 0;
    // 172 is 0xAC. The literal is split because "B" would otherwise be read as a third hex digit.
    EXPECT_EQ(SaveEngine::RestoreNuls("A\xAC" "B\xAC", 172, &n), std::string("A\0B\0", 4));
    EXPECT_EQ(n, 2u);
    // The substitute is the caller's choice, and the count is set anew: 1 here, not 3.
    EXPECT_EQ(SaveEngine::RestoreNuls("A~B", '~', &n), std::string("A\0B", 3));
    EXPECT_EQ(n, 1u);
    std::string p = path("n.nc");
    EXPECT_EQ(save(p, "\xAC\xAC\xAC", true).nulsRestored, 3u);
}

TEST_F(SaveEngineTest, BackupIsACopyOfTheOldFileAndReplacesAnOlderBackup)
{
    std::string p = path("part1.nc");
    put(p, "old\r\n");
    put(path("part1.bak"), "older\r\n");
    // The backup takes the text from before this save, so "old" replaces "older" and "new" is only
    // in the file itself.
    ASSERT_TRUE(save(p, "new\r\n", false, true).ok());
    EXPECT_EQ(get(p), "new\r\n");
    EXPECT_EQ(get(path("part1.bak")), "old\r\n");

    // No backup of a ".bak" file, nor of a file that did not exist.
    ASSERT_TRUE(save(path("part1.bak"), "B", false, true).ok());
    EXPECT_FALSE(fs::exists(path("part1.bak.bak")));
    ASSERT_TRUE(save(path("fresh.nc"), "F", false, true).ok());
    EXPECT_FALSE(fs::exists(path("fresh.bak")));
}

TEST_F(SaveEngineTest, BackupNames)
{
    EXPECT_EQ(SaveEngine::BackupName("/a/b/part.nc"), "/a/b/part.bak");
    EXPECT_EQ(SaveEngine::BackupName("/a/b/part"), "/a/b/part.bak");
    EXPECT_EQ(SaveEngine::BackupName("/a.d/part"), "/a.d/part.bak");
    // Only the last extension is replaced, so part.nc and part.tap in one folder would share
    // part.bak.
    EXPECT_EQ(SaveEngine::BackupName("/a/x.y.tap"), "/a/x.y.bak");
}

TEST_F(SaveEngineTest, KeepsPermissionsAndWritesThroughALink)
{
    std::string p = path("ro.nc");
    put(p, "x");
    ::chmod(p.c_str(), 0640);
    ASSERT_TRUE(save(p, "y").ok());
    struct stat st {};
    ASSERT_EQ(::stat(p.c_str(), &st), 0);
    // The mask leaves the permission bits and drops the file type. 0640 must survive even if the
    // save puts a new file in place of the old one.
    EXPECT_EQ(st.st_mode & 0777, 0640u);

    std::string link = path("link.nc");
    ASSERT_EQ(::symlink(p.c_str(), link.c_str()), 0);
    // The text must reach the target. Replacing the link itself would leave "y" in the old file
    // and a plain file where the link was.
    ASSERT_TRUE(save(link, "via link").ok());
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(get(p), "via link");
}

TEST_F(SaveEngineTest, AFolderThatCannotBeWrittenLeavesTheOldFileAndNoTemporaryFiles)
{
    // Permission bits do not stop root, so the save would succeed and prove nothing.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes every folder";
    std::string p = path("keep.nc");
    put(p, "old");
    ::chmod(dir.c_str(), 0500);
    // Mode 0500 lets the folder be listed and entered, but no file can be created in it. The mode
    // is set back afterwards so that the folder can be emptied again.
    auto out = save(p, "new", false, true);
    EXPECT_EQ(out.status, SaveEngine::Status::FolderNotWritable);
    EXPECT_FALSE(out.error.empty());
    ::chmod(dir.c_str(), 0700);
    EXPECT_EQ(get(p), "old");
    // The one entry is keep.nc: neither a backup nor a temporary file was left.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST_F(SaveEngineTest, AFailedBackupStopsTheSave)
{
    std::string p = path("p.nc");
    put(p, "old");
    fs::create_directory(path("p.bak")); // the backup cannot replace a folder
    auto out = save(p, "new", false, true);
    // The backup is made before the file is touched, so its failure ends the save while the old
    // text is still in place.
    EXPECT_EQ(out.status, SaveEngine::Status::BackupFailed);
    EXPECT_FALSE(out.error.empty());
    EXPECT_EQ(get(p), "old");
    EXPECT_TRUE(fs::is_directory(path("p.bak")));
    // Just p.nc and the folder p.bak.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);
}

TEST_F(SaveEngineTest, AFailedWriteLeavesTheOldFile)
{
    fs::create_directory(path("adir.nc"));
    // The folder can be written here, so the earlier check passes and the failure comes from the
    // write itself: a file cannot replace a folder.
    auto out = save(path("adir.nc"), "new");
    EXPECT_EQ(out.status, SaveEngine::Status::WriteFailed);
    EXPECT_TRUE(fs::is_directory(path("adir.nc")));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST_F(SaveEngineTest, FreeSpaceAndFolderTests)
{
    std::string p = path("z.nc");
    EXPECT_TRUE(SaveEngine::CheckFreeSpace(p, 10));
    // Close to the top of the 64-bit range: a margin of more than 50 added without care would wrap
    // to a small number that seems to fit.
    EXPECT_FALSE(SaveEngine::CheckFreeSpace(p, UINT64_MAX - 50));
    EXPECT_TRUE(SaveEngine::CanWriteFolder(p));
    std::string err;
    EXPECT_FALSE(SaveEngine::CanWriteFolder(path("missing/z.nc"), &err));
    EXPECT_FALSE(err.empty());
    // The tests for space and for a writable folder leave nothing behind, and z.nc was never
    // created.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 0);
    EXPECT_EQ(save(path("missing/z.nc"), "x").status, SaveEngine::Status::FolderNotWritable);
}

TEST_F(SaveEngineTest, EachCrLfIsWrittenAsTheFilesLineEnd)
{
    const struct {
        const char* name;
        std::string text, lineEnd, written;
    } cases[] = {
        {"lf", "A\r\nB\r\n", "\n", "A\nB\n"},
        {"cr", "A\r\nB", "\r", "A\rB"},
        {"crlf kept", "A\r\nB\r\n", "\r\n", "A\r\nB\r\n"},
        {"lone CR and LF stay", "A\rB\nC\r\n", "\n", "A\rB\nC\n"},
        {"CR CR LF", "A\r\r\nB", "\n", "A\r\nB"},
        {"empty", "", "\n", ""},
    };
    // Only the pair CR LF is changed. In "A\r\r\nB" the first CR is alone and stays, and the pair
    // becomes LF, giving "A\r\nB". That holds a pair again, so a second pass would change the text
    // once more.
    for (const auto& c : cases)
        EXPECT_EQ(SaveEngine::WithLineEnds(c.text, c.lineEnd), c.written) << c.name;

    // Through a save, after the NUL bytes are restored.
    SaveEngine::Request r;
    r.fileName = path("lf.nc");
    const std::string text = "\xAC" "A\r\nB\r\n";
    r.bytes = text;
    r.restoreNuls = true;
    r.lineEnd = "\n";
    ASSERT_TRUE(SaveEngine::Save(r).ok());
    EXPECT_EQ(get(r.fileName), std::string("\0A\nB\n", 5));
}

// A file that may not be written is refused first; one that is no longer the
// file read or last saved is reported, and so is a file that is gone (the
// caller asks, then saves without the expected file).
TEST_F(SaveEngineTest, AReadOnlyOrChangedFileIsNotReplaced)
{
    const std::string p = path("p.nc");
    put(p, "old");
    SaveEngine::Request r;
    r.fileName = p;
    r.bytes = "new";
    // Remembers the file as it is now; Save compares this with the disk before it replaces
    // anything.
    r.expected = platform::FileIdentity::Of(p);
    ASSERT_TRUE(r.expected->exists);

    ::chmod(p.c_str(), 0444);
    // The file still matches expected, so only its mode can be the reason for the refusal.
    SaveEngine::Outcome out = SaveEngine::Save(r);
    EXPECT_EQ(out.status, SaveEngine::Status::NotWritable);
    EXPECT_EQ(out.error, "Permission denied");
    EXPECT_FALSE(SaveEngine::MayWrite(p));
    ::chmod(p.c_str(), 0644);
    EXPECT_TRUE(SaveEngine::MayWrite(p));
    // A file that does not exist yet may be written.
    EXPECT_TRUE(SaveEngine::MayWrite(path("new.nc")));

    put(p, "other");
    EXPECT_EQ(SaveEngine::Save(r).status, SaveEngine::Status::ChangedOnDisk);
    EXPECT_EQ(get(p), "other");
    // Taking the identity again makes the text "other" the expected one, so the same request now
    // goes through.
    r.expected = platform::FileIdentity::Of(p);
    out = SaveEngine::Save(r);
    ASSERT_TRUE(out.ok());
    EXPECT_EQ(get(p), "new");
    // The identity returned is that of the file just written, fit to be expected by the next save.
    // The request still holds the one from before.
    EXPECT_EQ(out.written, platform::FileIdentity::Of(p));
    EXPECT_NE(out.written, *r.expected);

    fs::remove(p);
    // A missing file is reported and not quietly created again. Once expected is cleared below,
    // the same request creates it.
    EXPECT_EQ(SaveEngine::Save(r).status, SaveEngine::Status::GoneFromDisk);
    EXPECT_FALSE(fs::exists(p));
    r.expected.reset();
    EXPECT_TRUE(SaveEngine::Save(r).ok());
    EXPECT_EQ(get(p), "new");
}
