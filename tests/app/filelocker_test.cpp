/*
 * Checks the lock files that keep two editors from changing one program: their byte layout, when a
 * lock counts as abandoned, and who may take, refresh or remove it. The fixture makes a temporary
 * folder with one program file and owns the clock; its lockers read that clock through a callback,
 * so a test ages a lock by moving now_ instead of sleeping. Times are in days, with the time of
 * day as the fraction. Foreign locks are written to disk directly, and results are read back from
 * disk as another editor would see them.
 */
#include "app/EditingLocks.h"

#include "platform/ScriptedPrompter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

constexpr double kSecond = 1.0 / 86400.0;
// A whole number, so that the fraction added to it is exactly the time of day.
constexpr double kDay = 46000.0; // some day, as days since 1899-12-30

class FileLockerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test programs running side by side out of each other's folder.
        dir_ = fs::temp_directory_path() / ("tessik_locks_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        file_ = (dir_ / "PART1.NC").string();
        std::ofstream(file_) << "G0 X0\r\n";
    }
    void TearDown() override { fs::remove_all(dir_); }

    // The callback captures the fixture and reads now_ at each call, so later changes to now_
    // reach lockers already made. A locker must not outlive the fixture.
    FileLocker Locker(const std::string& computer, const std::string& user, bool known = true)
    {
        return FileLocker({computer, user, known}, [this] { return now_; });
    }
    // Goes round FileLocker, so a test can plant any stamp and owner, including a full date and
    // time, which FileLocker itself does not write.
    void WriteLock(double stamp, const std::string& computer, const std::string& user)
    {
        const auto bytes = EncodeFileLock({stamp, computer, user});
        std::ofstream(LockFileName(file_), std::ios::binary).write(bytes.data(), bytes.size());
    }
    FileLockRecord ReadLock()
    {
        std::ifstream in(LockFileName(file_), std::ios::binary);
        char buf[200];
        // The buffer is larger than the 112-byte record, so this read hits the end of the file and
        // sets the stream's fail state; gcount() still gives the bytes that arrived.
        in.read(buf, sizeof buf);
        FileLockRecord r;
        EXPECT_TRUE(DecodeFileLock(buf, static_cast<size_t>(in.gcount()), r));
        return r;
    }

    fs::path dir_;
    std::string file_;
    double now_ = kDay + 0.5;
};

TEST_F(FileLockerTest, LockFileNameAndRecordLayout)
{
    EXPECT_EQ(LockFileName("/shop/progs/PART1.NC"), "/shop/progs/z~PART1.NC~lock~");
    EXPECT_EQ(LockFileName("PART1.NC"), "z~PART1.NC~lock~");
    // The stamp takes bytes 0 to 7, the computer name starts at 8 and the user at 58. Each name
    // has 50 bytes, 49 characters and a closing NUL, which is why 60 letters are cut to 49.
    const auto bytes = EncodeFileLock({0.5, "MILL-PC", std::string(60, 'u')});
    EXPECT_EQ(bytes.size(), 112u);
    EXPECT_EQ(static_cast<unsigned char>(bytes[7]), 0x3F); // 0.5 = 0x3FE0000000000000, little-endian
    EXPECT_EQ(static_cast<unsigned char>(bytes[6]), 0xE0);
    EXPECT_EQ(std::string(bytes.data() + 8), "MILL-PC");
    EXPECT_EQ(std::string(bytes.data() + 58).size(), 49u); // cut to 49 characters
    FileLockRecord r;
    // One byte short of a full record is refused.
    EXPECT_FALSE(DecodeFileLock(bytes.data(), 111, r));
    ASSERT_TRUE(DecodeFileLock(bytes.data(), 112, r));
    EXPECT_EQ(r.stamp, 0.5);
    EXPECT_EQ(r.user, std::string(49, 'u'));
}

// Both times are in days; stale is the answer expected from LockIsStale.
struct AgeCase {
    const char* name;
    double stamp, now;
    bool stale;
};

class LockAgeCases : public ::testing::TestWithParam<AgeCase> {};

TEST_P(LockAgeCases, StaleAfter180Seconds)
{
    EXPECT_EQ(LockIsStale(GetParam().stamp, GetParam().now), GetParam().stale);
}

// The limit is strict: 180 seconds is still fresh, 181 is not. A stamp below 1 has no date, so
// 23:59:30 read at 00:00:30 must count as 60 seconds and not as a negative age. NaN compares false
// with everything, so a bare "age > 180" would call it fresh; the case requires stale.
INSTANTIATE_TEST_SUITE_P(
    Cases, LockAgeCases,
    ::testing::Values(AgeCase{"Age179", kDay + 0.5, kDay + 0.5 + 179 * kSecond, false},
                      AgeCase{"Age180", kDay + 0.5, kDay + 0.5 + 180 * kSecond, false},
                      AgeCase{"Age181", kDay + 0.5, kDay + 0.5 + 181 * kSecond, true},
                      // Written 23:59:30, asked 00:00:30 the next day: one minute old.
                      AgeCase{"OverMidnight", kDay + 1 - 30 * kSecond, kDay + 1 + 30 * kSecond, false},
                      // Same time of day, a day later: old.
                      AgeCase{"ADayLater", kDay + 0.5, kDay + 1.5, true},
                      // Older programs store the time of day alone.
                      AgeCase{"TimeOfDayOverMidnight", 1 - 30 * kSecond, kDay + 1 + 30 * kSecond, false},
                      AgeCase{"TimeOfDay181", 0.5, kDay + 0.5 + 181 * kSecond, true},
                      AgeCase{"Garbage", std::nan(""), kDay, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileLockerTest, AnothersFreshLockMeansReadOnlyWithTheMessage)
{
    WriteLock(now_ - 100 * kSecond, "LATHE-PC", "anna");
    FileLocker me = Locker("MILL-PC", "bob");
    platform::ScriptedPrompter prompter;
    platform::ScopedPrompter scope(prompter);
    // Starts as the opposite of the expected value, so the check proves that the call sets it.
    bool held = true;
    // The result true means the file is to be opened read-only; whether we hold the lock comes
    // back separately in held.
    EXPECT_TRUE(LockFileForEdit(file_, true, held, "Zolt Tessik", me));
    EXPECT_FALSE(held);
    ASSERT_EQ(prompter.shown().size(), 1u);
    EXPECT_EQ(prompter.last().text, file_ + " is locked by user anna on computer LATHE-PC");
    EXPECT_EQ(prompter.last().icon, platform::Icon::Information);
    EXPECT_EQ(ReadLock().user, "anna"); // nothing written
    me.Release(file_);
    EXPECT_TRUE(fs::exists(LockFileName(file_))); // another's lock stays
}

TEST_F(FileLockerTest, StaleLockIsTakenOverAndOursIsKept)
{
    // 181 seconds old, just past the limit, so the lock may be replaced without asking.
    WriteLock(now_ - 181 * kSecond, "LATHE-PC", "anna");
    FileLocker me = Locker("MILL-PC", "bob");
    bool held = false;
    EXPECT_FALSE(LockFileForEdit(file_, true, held, "Zolt Tessik", me));
    EXPECT_TRUE(held);
    FileLockRecord r = ReadLock();
    EXPECT_EQ(r.user, "bob");
    EXPECT_EQ(r.computer, "MILL-PC");
    EXPECT_EQ(r.stamp, 0.5); // the time of day alone, as the shared record holds it
    // A later program of the same user accepts it as its own.
    FileLocker again = Locker("MILL-PC", "bob");
    // Ownership goes by computer and user name, not by the locker object, so a second locker with
    // the same names gets Ours.
    EXPECT_EQ(again.Acquire(file_).state, FileLocker::State::Ours);
    // Refreshing at 90 seconds, half the limit, renews the stamp before others may treat the lock
    // as abandoned.
    now_ += 90 * kSecond;
    EXPECT_TRUE(again.Refresh(file_));
    EXPECT_EQ(ReadLock().stamp, now_ - std::floor(now_));
    again.Release(file_);
    EXPECT_FALSE(fs::exists(LockFileName(file_)));
    // After the release there is no lock left to renew, and Refresh reports that instead of making
    // a new one.
    EXPECT_FALSE(again.Refresh(file_));
}

TEST_F(FileLockerTest, LocksOffTouchNothing)
{
    FileLocker me = Locker("MILL-PC", "bob");
    bool held = true;
    // With locking switched off the file stays editable, yet held must be cleared, since no lock
    // exists to release later.
    EXPECT_FALSE(LockFileForEdit(file_, false, held, "Zolt Tessik", me));
    EXPECT_FALSE(held);
    EXPECT_FALSE(fs::exists(LockFileName(file_)));
}

TEST_F(FileLockerTest, UnknownNamesNeverMatchAnothersUnknownLock)
{
    WriteLock(now_, "Unknown", "Unknown");
    // The last argument marks the names as unknown. Two such computers would both write "Unknown",
    // so equal names prove nothing about the owner.
    FileLocker me = Locker("Unknown", "Unknown", false);
    EXPECT_EQ(me.Acquire(file_).state, FileLocker::State::Others);
    fs::remove(LockFileName(file_));
    // Its own lock stays its own.
    EXPECT_EQ(me.Acquire(file_).state, FileLocker::State::Taken);
    // The names cannot prove ownership here, yet the locker that took the lock must still
    // recognise it, also after Refresh has changed the stamp.
    EXPECT_EQ(me.Acquire(file_).state, FileLocker::State::Ours);
    now_ += 90 * kSecond;
    EXPECT_TRUE(me.Refresh(file_));
    FileLocker other = Locker("Unknown", "Unknown", false);
    EXPECT_EQ(other.Acquire(file_).state, FileLocker::State::Others);
    // Release by a locker that does not own the lock must leave the file in place, even though the
    // names in it are equal.
    other.Release(file_);
    EXPECT_TRUE(fs::exists(LockFileName(file_)));
    me.Release(file_);
    EXPECT_FALSE(fs::exists(LockFileName(file_)));
}

TEST_F(FileLockerTest, ShortLockIsAbandonedAndUnwritableFolderIsReported)
{
    // Five bytes cannot be decoded as a record, so the lock has no owner to respect and is taken
    // over.
    std::ofstream(LockFileName(file_)) << "short";
    FileLocker me = Locker("MILL-PC", "bob");
    EXPECT_EQ(me.Acquire(file_).state, FileLocker::State::Taken);
    platform::ScriptedPrompter prompter;
    platform::ScopedPrompter scope(prompter);
    bool held = true;
    // The folder does not exist, so no lock can be written. The result is still false, not
    // read-only: false alone does not mean that the lock is held, and callers need held for that.
    EXPECT_FALSE(LockFileForEdit((dir_ / "missing" / "X.NC").string(), true, held, "Zolt Tessik", me));
    EXPECT_FALSE(held);
    EXPECT_EQ(prompter.last().text, "Can not lock file. You may not have read/write access to this folder.");
    EXPECT_EQ(prompter.last().icon, platform::Icon::Error);
}

TEST(FileLockerClock, LocalNowIsADateAndTime)
{
    const double now = LocalNowInDays();
    EXPECT_GT(now, 43831.0); // after 2020-01-01
    EXPECT_LT(now, 73051.0); // before 2100-01-01
    const LockIdentity id = CurrentLockIdentity("Unknown");
    // 49 characters is the most a record can keep, so a longer name read back would no longer
    // equal our own.
    EXPECT_LE(id.computer.size(), 49u);
    EXPECT_LE(id.user.size(), 49u);
}

} // namespace

// The lock this program writes holds the time of day alone, as the shared
// record says: another editor reads it as fresh for 180 seconds and as
// abandoned after.
TEST_F(FileLockerTest, OurLockHoldsTheTimeOfDayOtherEditorsRead)
{
    // 0.75 is 18:00, and the date part must not reach the file.
    now_ = kDay + 0.75;
    FileLocker me = Locker("MILL-PC", "bob");
    ASSERT_EQ(me.Acquire(file_).state, FileLocker::State::Taken);
    const FileLockRecord r = ReadLock();
    EXPECT_EQ(r.stamp, 0.75);
    EXPECT_FALSE(LockIsStale(r.stamp, 0.75 + 180 * kSecond)); // a reader's own time of day
    FileLocker other = Locker("LATHE-PC", "anna");
    now_ += 100 * kSecond;
    EXPECT_EQ(other.Acquire(file_).state, FileLocker::State::Others);
    // 100 and 81 seconds make 181, one past the limit, so the same locker that was refused before
    // now takes the lock.
    now_ += 81 * kSecond;
    EXPECT_EQ(other.Acquire(file_).state, FileLocker::State::Taken);
}
