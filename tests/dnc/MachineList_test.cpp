/*
 * Checks how the list of machines is read from an ini file, converted from the older registry
 * layout and written back. Tests put raw text or registry values in place, turn them into MEntry
 * items and compare either the fields or the text that ends up on disk. The registry fixture
 * builds on the file fixture and shares its temporary folder, so converted machines can go through
 * the same writer. Reading is lenient, with a default or a fixed name standing in for bad values,
 * while writing merges into the file and keeps sections that are not machines.
 */
#include "dnc/MachineList.h"
#include "dnc/MachineRegistry.h"
#include "platform/AtomicFile.h"
#include "platform/IniFile.h"
#include "platform/Registry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using dnc::MEntry;

namespace {

// Handed to both readers as the name for an entry whose own name is empty.
const std::string kInvalid = "Invalid name entry";

// Gives the file's text without an IniFile in between, so line ends, key order and blank lines
// count in a comparison.
std::string ReadFile(const std::string& path)
{
    std::string bytes;
    platform::AtomicFile::Read(path, bytes);
    return bytes;
}

class MachineListFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Process id and test name together give each test its own folder; one left over under the
        // same name is removed first.
        dir = fs::temp_directory_path() / ("dncini_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        path = (dir / "tessikdnc.ini").string();
    }
    void TearDown() override { fs::remove_all(dir); }
    // Binary mode keeps each \r\n as given, and the temporary stream closes at the end of the
    // statement, so the bytes are written before the next read.
    void Write(const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }
    // Makes a new IniFile on each call, so the list comes from the disk and not from an earlier
    // copy in memory. The reader's result goes to `converted`: true in these tests for a file with
    // a [LastDFmt] section, false for one without.
    std::vector<MEntry> Read(int32_t* format = nullptr, bool* converted = nullptr)
    {
        platform::IniFile ini(path);
        std::vector<MEntry> list;
        int32_t f = -1;
        const bool c = dnc::ReadMachineList(ini, list, f, kInvalid);
        if (format)
            *format = f;
        if (converted)
            *converted = c;
        return list;
    }
    // The callback has to write to the IniFile it is given, since the merge decides which contents
    // that one holds. A failed ASSERT leaves just this helper; the calling test runs on, marked as
    // failed.
    void WriteList(const std::vector<MEntry>& list)
    {
        platform::IniFile ini(path);
        std::string error;
        ASSERT_TRUE(dnc::MergeIntoFile(ini, [&](platform::IniFile& f) { dnc::WriteMachineSections(f, list); },
                                       &error))
            << error;
    }
    fs::path dir;
    std::string path;
};

TEST_F(MachineListFile, NewEntryIsWrittenExactlyAsTheFixture)
{
    MEntry mill;
    dnc::SetEntryDefaults(mill);
    mill.name = "Mill";
    mill.funct = 3;
    WriteList({mill});
    EXPECT_EQ(ReadFile(path), ReadFile(TESSIK_TEST_DATA "/dnc/mill.ini"));
}

// Each case: the keys of section M0 and what the entry must hold.
struct ReadCase {
    const char* name;
    const char* keys;
    std::function<void(const MEntry&)> check;
};

// Comm holds port and speed. With one item the whole key is ignored, so "3" gives the defaults 2
// and 4800; with two items each stands alone, so "3,abc" keeps port 3 and only the speed falls
// back. Numbers may be hexadecimal: 0x2580 is 9600.
TEST_F(MachineListFile, ReadRules)
{
    // A trigger needs its four items, or it is empty. Each item is cut to its low byte, one that
    // is no number counts as 0, and zeros are dropped: 0x125,abc,,37 becomes 0x25, 0, 0, 0x25,
    // which is "%%".
    const ReadCase cases[] = {
        {"CommOneItem", "Comm=3", [](const MEntry& m) { EXPECT_EQ(m.port, 2); EXPECT_EQ(m.speed, 4800); }},
        {"CommNotANumber", "Comm=3,abc", [](const MEntry& m) { EXPECT_EQ(m.port, 3); EXPECT_EQ(m.speed, 4800); }},
        {"CommHex", "Comm=$3, 0x2580", [](const MEntry& m) { EXPECT_EQ(m.port, 3); EXPECT_EQ(m.speed, 9600); }},
        {"DataInfoThreeItems", "DataInfo=8,2,1",
         [](const MEntry& m) {
             // Three items are too few for DataInfo, so the 8 and the 2 are not taken either and
             // all fields show their defaults.
             EXPECT_EQ(m.dataBits, 7);
             EXPECT_EQ(m.stopBits, 1);
             EXPECT_EQ(m.parity, 0);
             EXPECT_EQ(m.handshake, 0);
             EXPECT_FALSE(m.dripFeed);
         }},
        {"DataInfoEight", "DataInfo=8,1,0,1,0,1,2,5",
         [](const MEntry& m) {
             // The items stand in the order of these checks: data bits, stop bits, parity,
             // handshake, protocol, charCode, eob, drip feed.
             EXPECT_EQ(m.dataBits, 8);
             EXPECT_EQ(m.stopBits, 1);
             EXPECT_EQ(m.parity, 0);
             EXPECT_EQ(m.handshake, 1);
             EXPECT_EQ(m.protocol, 0);
             EXPECT_EQ(m.charCode, 1);
             EXPECT_EQ(m.eob, 2);
             // The item is 5: a value other than 0 or 1 also counts as on.
             EXPECT_TRUE(m.dripFeed);
         }},
        {"DataInfoItemNotANumber", "DataInfo=8,x,2,1,3,1,1,0",
         [](const MEntry& m) { EXPECT_EQ(m.stopBits, 1); EXPECT_EQ(m.parity, 2); EXPECT_EQ(m.protocol, 3); }},
        {"TriggerPackedToTheFront", "Trig2=0,13,0,10", [](const MEntry& m) { EXPECT_EQ(m.Trigger(2), "\r\n"); }},
        {"TriggerThreeItems", "Trig0=1,2,3", [](const MEntry& m) { EXPECT_EQ(m.Trigger(0), ""); }},
        {"TriggerLowByte", "Trig9=0x125,abc,,37", [](const MEntry& m) { EXPECT_EQ(m.Trigger(9), "%%"); }},
        {"EmptyName", "Name=\r\nFunct=1", [](const MEntry& m) { EXPECT_EQ(m.name, kInvalid); }},
        {"FlagBits", "FiltersYN=255\r\nFiltersYNUp=0x30\r\nLeaderInfo=2\r\nMiscDNC=3",
         [](const MEntry& m) {
             EXPECT_TRUE(m.noSendNulls && m.noSendSpaces && m.noSendComments && m.noSendLT32 && m.noSendGT127);
             // 0x30 sets bits 4 and 5 alone, and neither turns on a receive filter.
             EXPECT_FALSE(m.noReceiveNulls || m.noReceiveSpaces || m.noReceiveComments || m.remBlankLines ||
                          m.noReceiveLT32 || m.noReceiveGT127);
             // LeaderInfo=2 has the second bit without the first, so the nulls go to the end and
             // not to the start.
             EXPECT_FALSE(m.nullsAtStart);
             EXPECT_TRUE(m.nullsAtEnd);
             EXPECT_TRUE(m.processIncludes);
         }},
        {"FilterInCaretNotation", "FilterDN=^M^J%\r\nFilterUP=^[",
         [](const MEntry& m) { EXPECT_EQ(m.filterDn, "\r\n%"); EXPECT_EQ(m.filterUp, "\x1b"); }},
        {"NameOnly", "Name=Lathe",
         [](const MEntry& m) {
             EXPECT_EQ(m.name, "Lathe");
             EXPECT_EQ(m.port, 2);
             EXPECT_EQ(m.speed, 4800);
             EXPECT_EQ(m.dataBits, 7);
             EXPECT_EQ(m.stopBits, 1);
             EXPECT_EQ(m.parity, 0);
             EXPECT_EQ(m.handshake, 0);
             EXPECT_EQ(m.protocol, 0);
             EXPECT_EQ(m.eob, 0);
             EXPECT_EQ(m.charCode, 0);
             EXPECT_EQ(m.extDn, "");
             EXPECT_EQ(m.funct, 0);
             for (int t = 0; t < 10; ++t)
                 EXPECT_EQ(m.Trigger(t), "");
         }},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string keys = c.keys;
        // rfind from position 0 tests whether the text begins with "Name=". Cases that bring their
        // own name must not get a second Name key.
        if (keys.rfind("Name=", 0) != 0)
            keys = "Name=X\r\n" + keys;
        Write("[LastDFmt]\r\nFmt=2\r\n[M0]\r\n" + keys + "\r\n");
        int32_t format = 0;
        bool converted = false;
        const auto list = Read(&format, &converted);
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(format, 2);
        EXPECT_TRUE(converted);
        c.check(list[0]);
    }
}

TEST_F(MachineListFile, WrittenBackInTheFilesForm)
{
    // Each value here is one that reading changes. 300 does not fit a byte and comes back as 300 -
    // 256 = 44, the trigger's bytes move to the front, and the empty name is replaced for good
    // once the list is written.
    Write("[M0]\r\nName=\r\nDataInfo=300,1,0,0,0,0,0,0\r\nTrig2=0,13,0,10\r\nFilterDN=^M^J%\r\n");
    auto list = Read();
    ASSERT_EQ(list.size(), 1u);
    // A byte above 127 has no caret form and must reach the file unchanged.
    list[0].filterUp = "\xc8";
    WriteList(list);
    platform::IniFile ini(path);
    EXPECT_EQ(ini.ReadString("M0", "Name", ""), kInvalid);
    EXPECT_EQ(ini.ReadString("M0", "DataInfo", ""), "44,1,0,0,0,0,0,0");
    EXPECT_EQ(ini.ReadString("M0", "Trig2", ""), "13,10,0,0");
    EXPECT_EQ(ini.ReadString("M0", "FilterDN", ""), "^M^J%");
    EXPECT_EQ(ini.ReadString("M0", "FilterUP", ""), "\xc8");
}

TEST_F(MachineListFile, GapsEndTheListAndTheWriterLeavesNoStaleSection)
{
    // D lies behind the gap, so it is not read, and the next write removes its section because the
    // new list ends at M2.
    Write("[M0]\r\nName=A\r\n[M1]\r\nName=B\r\n[M2]\r\n[M3]\r\nName=D\r\n[Other]\r\nKey=1\r\n");
    bool converted = true;
    auto list = Read(nullptr, &converted);
    EXPECT_FALSE(converted);
    ASSERT_EQ(list.size(), 2u); // the empty [M2] ends the list like a missing one
    MEntry c;
    c.name = "C";
    list.push_back(c);
    WriteList(list);
    list = Read();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[2].name, "C");
    platform::IniFile ini(path);
    EXPECT_FALSE(ini.SectionExists("M3"));
    EXPECT_EQ(ini.ReadString("Other", "Key", ""), "1");

    WriteList({});
    EXPECT_TRUE(Read().empty());
    // An empty list removes the machine sections and leaves the foreign one, closed by a blank
    // line.
    EXPECT_EQ(ReadFile(path), "[Other]\r\nKey=1\r\n\r\n");
}

TEST_F(MachineListFile, MergingKeepsWhatAnotherProgramWroteMeanwhile)
{
    Write("[M0]\r\nName=A\r\n");
    // Both objects exist before either one writes, so `second` knows nothing of the Fmt value that
    // `first` adds. It survives only if the merge starts from the file's present contents.
    platform::IniFile first(path), second(path);
    std::string error;
    ASSERT_TRUE(dnc::MergeIntoFile(first, [](platform::IniFile& f) { f.WriteInteger("LastDFmt", "Fmt", 3); },
                                   &error));
    MEntry b;
    b.name = "B";
    ASSERT_TRUE(dnc::MergeIntoFile(second, [&](platform::IniFile& f) { dnc::WriteMachineSections(f, {b}); },
                                   &error));
    EXPECT_EQ(second.ReadInteger("LastDFmt", "Fmt", 0), 3); // the memory copy follows the file
    int32_t format = 0;
    const auto list = Read(&format);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].name, "B");
    EXPECT_EQ(format, 3);
}

TEST_F(MachineListFile, AFailedWriteNamesTheFileAndChangesNothing)
{
    platform::IniFile ini;
    ini.SetText("[M0]\r\nName=A\r\n");
    // A file in place of the folder: neither the lock nor the file can be made.
    Write("");
    const std::string unreachable = path + "/dnc.ini";
    ini.SetFileName(unreachable);
    std::string error;
    // The callback would remove [M0]. That the section is still there afterwards shows that a
    // failed merge leaves the copy in memory as it was.
    EXPECT_FALSE(dnc::MergeIntoFile(ini, [](platform::IniFile& f) { dnc::WriteMachineSections(f, {}); }, &error));
    EXPECT_EQ(error.rfind("Unable to write to " + unreachable + ": ", 0), 0u) << error;
    EXPECT_TRUE(ini.SectionExists("M0"));
    EXPECT_EQ(ReadFile(path), "");
}

// The old registry layout.
class OldMachineKey : public MachineListFile {
protected:
    // The base SetUp must run first, as it makes the folder. The registry file lies in it and is
    // removed with it.
    void SetUp() override
    {
        MachineListFile::SetUp();
        registry = std::make_unique<platform::Registry>((dir / "registry").string());
    }
    std::string Key(int i) { return std::string(dnc::kOldMachineKey) + "\\M" + std::to_string(i); }
    void Machine(int i, const std::string& name)
    {
        ASSERT_TRUE(registry->CreateKey(Key(i)));
        ASSERT_TRUE(registry->WriteString(Key(i), "Name", name));
    }
    // Unlike Read, the format starts from the caller's value, because the conversion may leave it
    // alone.
    std::vector<MEntry> Convert(int32_t& format)
    {
        std::vector<MEntry> list;
        dnc::ConvertMachineRegistry(*registry, dnc::kOldMachineKey, list, format, kInvalid);
        return list;
    }
    std::unique_ptr<platform::Registry> registry;
};

TEST_F(OldMachineKey, MachinesUpToTheFirstGapWithTheirValues)
{
    Machine(0, "Mill");
    Machine(1, "Lathe");
    // There is no M2, so the conversion stops before this one.
    Machine(3, "Lost");
    ASSERT_TRUE(registry->WriteDword(dnc::kOldMachineKey, "LastDFmt", 2));
    // The binary order differs from the ini's: protocol and handshake come first, and the two
    // zeros after them are read as 7 data bits and 1 stop bit. The length is given because a zero
    // byte would otherwise end the string.
    ASSERT_TRUE(registry->WriteBinary(Key(0), "DataInfo", std::string("\1\1\0\0\2\1\2\5", 8)));
    // In the registry a trigger ends at its first zero byte, so 0x13 is lost; the ini reader would
    // close the gap and keep both.
    ASSERT_TRUE(registry->WriteBinary(Key(0), "Trig0", std::string("\x11\0\x13\0", 4)));
    ASSERT_TRUE(registry->WriteBinary(Key(0), "Trig1", std::string("\x12", 1)));
    ASSERT_TRUE(registry->WriteBinary(Key(0), "Trig2", std::string("12345", 5))); // too long: empty
    ASSERT_TRUE(registry->WriteString(Key(0), "Comm", "3,9600"));
    ASSERT_TRUE(registry->WriteString(Key(0), "Funct", "7")); // wrong kind: default
    ASSERT_TRUE(registry->WriteDword(Key(0), "FiltersYN", 4));
    ASSERT_TRUE(registry->WriteString(Key(0), "FilterDN", "^M%"));
    ASSERT_TRUE(registry->WriteString(Key(0), "Extdn", ".nc"));
    ASSERT_TRUE(registry->WriteDword(Key(0), "MiscDNC", 1));

    int32_t format = 0;
    const auto list = Convert(format);
    EXPECT_EQ(format, 2);
    ASSERT_EQ(list.size(), 2u);
    const MEntry& m = list[0];
    EXPECT_EQ(m.protocol, 1);
    EXPECT_EQ(m.handshake, 1);
    EXPECT_EQ(m.dataBits, 7);
    EXPECT_EQ(m.stopBits, 1);
    EXPECT_EQ(m.parity, 2);
    EXPECT_EQ(m.charCode, 1);
    EXPECT_EQ(m.eob, 2);
    EXPECT_TRUE(m.dripFeed);
    EXPECT_EQ(m.Trigger(0), "\x11");
    EXPECT_EQ(m.Trigger(1), "\x12");
    EXPECT_EQ(m.Trigger(2), "");
    EXPECT_EQ(m.port, 3);
    EXPECT_EQ(m.speed, 9600);
    EXPECT_EQ(m.funct, 0);
    EXPECT_TRUE(m.noSendComments);
    EXPECT_EQ(m.filterDn, "\r%");
    EXPECT_EQ(m.extDn, ".nc");
    EXPECT_TRUE(m.processIncludes);

    // A machine with only a name: the reading defaults.
    const MEntry& n = list[1];
    EXPECT_EQ(n.name, "Lathe");
    EXPECT_EQ(n.port, 2);
    EXPECT_EQ(n.speed, 4800);
    EXPECT_EQ(n.dataBits, 7);
    EXPECT_EQ(n.stopBits, 1);
    EXPECT_EQ(n.parity, 0);
    EXPECT_EQ(n.handshake, 0);
    EXPECT_EQ(n.extDn, "");

    WriteList(list);
    platform::IniFile ini(path);
    // The same values in the ini's order; drip feed, stored as 5, is written as a plain 1.
    EXPECT_EQ(ini.ReadString("M0", "DataInfo", ""), "7,1,2,1,1,1,2,1");
    EXPECT_EQ(ini.ReadString("M0", "Trig0", ""), "17,0,0,0");
    EXPECT_TRUE(registry->KeyExists(Key(3))); // the old key is only read
}

TEST_F(OldMachineKey, NoKeyLeavesListAndFormatAlone)
{
    // Format and list start out filled, so a conversion that reset either one would show.
    int32_t format = 3;
    std::vector<MEntry> list(1);
    dnc::ConvertMachineRegistry(*registry, dnc::kOldMachineKey, list, format, kInvalid);
    EXPECT_EQ(format, 3);
    EXPECT_EQ(list.size(), 1u);
}

} // namespace
