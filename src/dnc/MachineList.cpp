/*
 * Turns machine entries into sections of an ini text and back, and applies changes to the ini file
 * on disk under a lock. Reading runs from ReadMachineList through ReadMachineSection to small
 * helpers that fall back to a default when a value does not parse, so one bad key does not spoil
 * the rest. The section writers change only the IniFile in memory; MergeIntoFile is the step that
 * reaches the disk, handing the caller's change a fresh copy of the file. Reader and writer must
 * agree on key names and on the order of the items inside each comma text.
 */
#include "dnc/MachineList.h"

#include "dnc/CaretNotation.h"
#include "platform/AtomicFile.h"
#include "platform/IniFile.h"
#include "settings/CommaText.h"

#include <cerrno>
#include <cstring>
#include <thread>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace dnc {

namespace {

// Values are read up to their first 2047 characters.
constexpr std::size_t kMaxValue = 2047;

std::string Value(const platform::IniFile& ini, std::string_view section, const char* key,
                  std::string_view def)
{
    std::string v = ini.ReadString(section, key, def);
    // The cut comes before any splitting or number parsing, so an overlong comma text loses its
    // tail and may then fail the item count.
    if (v.size() > kMaxValue)
        v.resize(kMaxValue);
    return v;
}

int32_t Integer(const platform::IniFile& ini, std::string_view section, const char* key, int32_t def)
{
    int32_t v = def;
    // Returns def itself on failure, so nothing depends on what the parser left in v. A missing
    // key arrives here as an empty text.
    return platform::IniFile::ParseInteger(Value(ini, section, key, ""), v) ? v : def;
}

// Items of a comma text that must have exactly `count` of them.
bool Items(const platform::IniFile& ini, std::string_view section, const char* key, const char* def,
           std::size_t count, std::vector<std::string>& items)
{
    // A missing key splits `def` instead, so the caller's default text takes the same path as a
    // stored one. On a wrong count `items` is still overwritten, and the caller must not use it.
    items = CommaText::Split(Value(ini, section, key, def));
    return items.size() == count;
}

int32_t ItemOr(const std::string& item, int32_t def)
{
    int32_t v = def;
    return platform::IniFile::ParseInteger(item, v) ? v : def;
}

bool HasKeys(const platform::IniFile& ini, std::string_view section)
{
    return !ini.ReadSection(section).empty();
}

bool IsMachineSection(std::string_view name)
{
    // At least one digit must follow the letter, so "M" alone does not match, nor does a name such
    // as "Misc". Leading zeros and numbers above 99 do match, so those sections are erased too.
    if (name.size() < 2 || (name[0] != 'M' && name[0] != 'm'))
        return false;
    for (std::size_t i = 1; i < name.size(); ++i)
        if (name[i] < '0' || name[i] > '9')
            return false;
    return true;
}

std::string Byte(int32_t v)
{
    // Keeps the low eight bits: 7 gives "7", 256 gives "0" and -1 gives "255".
    return std::to_string(static_cast<unsigned>(v) & 0xFFu);
}

} // namespace

std::string MachineSectionName(int index)
{
    std::string name(1, 'M');
    name += std::to_string(index);
    return name;
}

MEntry ReadMachineSection(const platform::IniFile& ini, std::string_view section, const std::string& invalidName)
{
    MEntry m;
    // MEntry itself starts with even parity, Xon/Xoff and ".ncc", the values for a new machine.
    // They are reset here because a section whose DataInfo is unusable must read as no parity and
    // no handshake. Port, speed, data bits and stop bits already have the reading defaults.
    m.parity = 0;
    m.handshake = 0;
    m.extDn.clear();

    m.name = Value(ini, section, "Name", "");
    if (m.name.empty())
        m.name = invalidName;
    m.funct = Integer(ini, section, "Funct", 0);

    std::vector<std::string> items;
    // With the wrong number of items both members keep their values from MEntry, COM2 and 4800.
    // With two items each falls back alone: "x,9600" gives port 2 and speed 9600.
    if (Items(ini, section, "Comm", "2,4800", 2, items)) {
        m.port = ItemOr(items[0], 2);
        m.speed = ItemOr(items[1], 4800);
    }
    // The item order is a file format shared with WriteMachineSection: data bits, stop bits,
    // parity, handshake, protocol, character code, end of block, drip feed. The old registry data
    // has another order.
    if (Items(ini, section, "DataInfo", "7,1,0,0,0,0,0,0", 8, items)) {
        m.dataBits = ItemOr(items[0], 7);
        m.stopBits = ItemOr(items[1], 1);
        m.parity = ItemOr(items[2], 0);
        m.handshake = ItemOr(items[3], 0);
        m.protocol = ItemOr(items[4], 0);
        m.charCode = ItemOr(items[5], 0);
        m.eob = ItemOr(items[6], 0);
        m.dripFeed = ItemOr(items[7], 0) != 0;
    }
    m.delay = Integer(ini, section, "Delay", 0);
    m.cDelay = Integer(ini, section, "CDelay", 0);

    m.SetSendFilterBits(Integer(ini, section, "FiltersYN", 0));
    m.SetLeaderBits(Integer(ini, section, "LeaderInfo", 0));
    // Only bit 0 is looked at, and the writer stores just 0 or 1.
    m.processIncludes = Integer(ini, section, "MiscDNC", 0) & 1;
    // Mode 1 gives the raw characters the entry holds; WriteMachineSection uses mode 0 for the way
    // back to file text.
    m.filterDn = EncodeControlChars(Value(ini, section, "FilterDN", ""), 1);
    m.extDn = Value(ini, section, "Extdn", "");
    m.SetReceiveFilterBits(Integer(ini, section, "FiltersYNUp", 0));
    m.filterUp = EncodeControlChars(Value(ini, section, "FilterUP", ""), 1);

    for (int t = 0; t < 10; ++t) {
        const std::string key = "Trig" + std::to_string(t);
        if (!Items(ini, section, key.c_str(), ",,,", 4, items))
            continue;
        std::string chars;
        for (const std::string& item : items) {
            int32_t v = 0;
            // Items that are not numbers or whose low byte is 0 are left out and the later ones
            // move up: "82,0,89,0" gives the two characters 82 and 89. Larger numbers wrap to
            // their low byte, so 321 counts as 65.
            if (platform::IniFile::ParseInteger(item, v) && (v & 0xFF) != 0)
                chars += static_cast<char>(v & 0xFF);
        }
        m.SetTrigger(t, chars);
    }
    return m;
}

bool ReadMachineList(const platform::IniFile& ini, std::vector<MEntry>& machines, int32_t& triggerFormat,
                     const std::string& invalidName)
{
    // Taken from the format section alone, so the result can be true with no machines in the list,
    // or false with some.
    const bool converted = HasKeys(ini, kFormatSection);
    triggerFormat = Integer(ini, kFormatSection, "Fmt", 0);
    for (int i = 0; i < kMaxMachineSections; ++i) {
        const std::string section = MachineSectionName(i);
        // The first gap ends the list: with M0, M1 and M3 present, only two machines are read.
        if (!HasKeys(ini, section))
            break;
        machines.push_back(ReadMachineSection(ini, section, invalidName));
    }
    return converted;
}

void WriteMachineSection(platform::IniFile& ini, int index, const MEntry& m)
{
    const std::string s = MachineSectionName(index);
    ini.WriteString(s, "Name", m.name);
    ini.WriteInteger(s, "Funct", m.funct);
    ini.WriteString(s, "Comm", std::to_string(m.port) + "," + std::to_string(m.speed));
    // Each item passes through Byte, unlike port and speed above, which are written in full.
    ini.WriteString(s, "DataInfo",
                    Byte(m.dataBits) + "," + Byte(m.stopBits) + "," + Byte(m.parity) + "," + Byte(m.handshake) +
                        "," + Byte(m.protocol) + "," + Byte(m.charCode) + "," + Byte(m.eob) + "," +
                        Byte(m.dripFeed ? 1 : 0));
    ini.WriteInteger(s, "Delay", m.delay);
    ini.WriteInteger(s, "CDelay", m.cDelay);
    ini.WriteInteger(s, "FiltersYN", m.SendFilterBits());
    ini.WriteInteger(s, "LeaderInfo", m.LeaderBits());
    ini.WriteInteger(s, "MiscDNC", m.processIncludes ? 1 : 0);
    ini.WriteString(s, "FilterDN", EncodeControlChars(m.filterDn, 0));
    ini.WriteString(s, "Extdn", m.extDn);
    ini.WriteInteger(s, "FiltersYNUp", m.ReceiveFilterBits());
    ini.WriteString(s, "FilterUP", EncodeControlChars(m.filterUp, 0));
    for (int t = 0; t < 10; ++t) {
        std::string v;
        // Writes the four places as they stand, with 0 for an empty one, and leaves out the fifth
        // byte, the terminating NUL. A trigger of 82 and 89 becomes "82,89,0,0".
        for (int k = 0; k < 4; ++k) {
            if (k)
                v += ',';
            v += std::to_string(m.trig[t][k]);
        }
        ini.WriteString(s, "Trig" + std::to_string(t), v);
    }
}

void WriteMachineSections(platform::IniFile& ini, const std::vector<MEntry>& machines)
{
    // Erasing comes first; otherwise a list that shrank from five machines to three would leave M3
    // and M4 behind, and the next reading would bring them back.
    for (const std::string& name : ini.ReadSections())
        if (IsMachineSection(name))
            ini.EraseSection(name);
    for (std::size_t i = 0; i < machines.size(); ++i)
        WriteMachineSection(ini, static_cast<int>(i), machines[i]);
}

bool MergeIntoFile(platform::IniFile& ini, const std::function<void(platform::IniFile&)>& change,
                   std::string* error, std::chrono::milliseconds lockWait)
{
    const std::string& path = ini.FileName();
    auto fail = [&](const std::string& why) {
        if (error)
            *error = "Unable to write to " + path + ": " + why;
        return false;
    };
    if (path.empty())
        return fail("the file has no name");
    const std::string lockPath = path + ".lock";
    // The lock is taken on a companion file, so it can be had even when the list file does not
    // exist yet. The companion is left in place afterwards.
    const int lock = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lock < 0)
        return fail(std::strerror(errno));
    // Another program may hold the lock for good: wait a bounded time only.
    const auto deadline = std::chrono::steady_clock::now() + lockWait;
    // LOCK_NB makes flock return at once, so the loop can watch the deadline. An interrupted call
    // is retried at once, a lock held elsewhere after 20 ms, and other errors give up.
    while (::flock(lock, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK) {
            // The reason is saved before close, which may change errno.
            const std::string why = std::strerror(errno);
            ::close(lock);
            return fail(why);
        }
        // Tested after a failed attempt, so even a lockWait of zero tries the lock once.
        if (std::chrono::steady_clock::now() >= deadline) {
            ::close(lock);
            const size_t slash = path.find_last_of('/');
            if (error)
                *error = (slash == std::string::npos ? path : path.substr(slash + 1)) +
                         " is locked by another program";
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    bool ok = true;
    std::string why;
    std::string bytes;
    bool missing = false;
    platform::IniFile fresh;
    fresh.SetFileName(path);
    // A file that does not exist is no error: the change then starts from an empty text. One that
    // exists but cannot be read must stop here, or it would be replaced by the change alone.
    if (!platform::AtomicFile::Read(path, bytes, &missing) && !missing) {
        ok = false;
        why = "the file cannot be read";
    } else {
        fresh.SetText(bytes);
        // Runs with the lock held, on the text just read, so `change` should be short and must
        // edit the IniFile it is given, not the caller's `ini`.
        change(fresh);
        ok = fresh.UpdateFile(&why);
    }
    ::flock(lock, LOCK_UN);
    ::close(lock);
    if (!ok)
        return fail(why);
    // Done only after the file was written, so a failure leaves the caller's copy untouched.
    // Unsaved edits in `ini` that `change` did not repeat are replaced here.
    ini.SetText(fresh.Text());
    return true;
}

} // namespace dnc
