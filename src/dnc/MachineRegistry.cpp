/*
 * Converts the machine list kept in the registry into MEntry values. ConvertMachineRegistry walks
 * the numbered subkeys, and ReadOldMachine builds one entry from each, using small readers that
 * replace a missing value with a default. The result has the same form as a machine read from the
 * list file, but DataInfo and the triggers are binary here, not comma texts. The registry is only
 * read.
 */
#include "dnc/MachineRegistry.h"

#include "dnc/CaretNotation.h"
#include "dnc/MachineList.h"
#include "platform/IniFile.h"
#include "platform/Registry.h"
#include "settings/CommaText.h"

namespace dnc {

namespace {

int32_t Dword(const platform::Registry& r, const std::string& key, const char* name, int32_t def)
{
    return r.ReadDword(key, name).value_or(def);
}

std::string Text(const platform::Registry& r, const std::string& key, const char* name)
{
    return r.ReadString(key, name).value_or(std::string());
}

// Binary data of at most `size` bytes, padded with zero bytes; all zero when
// missing or too long.
std::string Binary(const platform::Registry& r, const std::string& key, const char* name, std::size_t size)
{
    std::string bytes = r.ReadBinary(key, name).value_or(std::string());
    // Overlong data is dropped whole, not cut. After the resize callers can index up to `size`
    // without a check.
    if (bytes.size() > size)
        bytes.clear();
    bytes.resize(size, '\0');
    return bytes;
}

MEntry ReadOldMachine(const platform::Registry& r, const std::string& key, const std::string& invalidName)
{
    MEntry m;
    m.parity = 0;
    m.handshake = 0;
    m.dataBits = 0;
    m.stopBits = 0;
    m.extDn.clear();

    m.name = Text(r, key, "Name");
    if (m.name.empty())
        m.name = invalidName;
    m.funct = Dword(r, key, "Funct", 0);
    const auto comm = CommaText::Split(Text(r, key, "Comm"));
    // Any other item count leaves port and speed at MEntry's own 2 and 4800.
    if (comm.size() == 2) {
        int32_t v = 0;
        m.port = platform::IniFile::ParseInteger(comm[0], v) ? v : 2;
        m.speed = platform::IniFile::ParseInteger(comm[1], v) ? v : 4800;
    }
    const std::string data = Binary(r, key, "DataInfo", 8);
    auto byte = [&](int i) { return static_cast<int32_t>(static_cast<unsigned char>(data[i])); };
    // The byte order differs from the file's DataInfo: protocol and handshake come first here,
    // data bits third. Copying the positions from ReadMachineSection would mix up the settings.
    m.protocol = byte(0);
    m.handshake = byte(1);
    // 0 stands for not set, so missing data, read as eight zero bytes, gives 7 data bits, 1 stop
    // bit and no parity.
    m.dataBits = byte(2) ? byte(2) : 7;
    m.stopBits = byte(3) ? byte(3) : 1;
    m.parity = byte(4);
    m.charCode = byte(5);
    m.eob = byte(6);
    m.dripFeed = byte(7) != 0;
    m.delay = Dword(r, key, "Delay", 0);
    m.cDelay = Dword(r, key, "CDelay", 0);
    m.SetSendFilterBits(Dword(r, key, "FiltersYN", 0));
    m.filterDn = EncodeControlChars(Text(r, key, "FilterDN"), 1);
    m.SetReceiveFilterBits(Dword(r, key, "FiltersYNUp", 0));
    m.filterUp = EncodeControlChars(Text(r, key, "FilterUP"), 1);
    m.extDn = Text(r, key, "Extdn");
    m.SetLeaderBits(Dword(r, key, "LeaderInfo", 0));
    m.processIncludes = Dword(r, key, "MiscDNC", 0) & 1;
    for (int t = 0; t < 10; ++t) {
        // With all four bytes in use find returns npos and substr keeps all four. Bytes 82, 0, 89
        // give only 82, while the list file reader would keep both characters.
        const std::string bytes = Binary(r, key, ("Trig" + std::to_string(t)).c_str(), 4);
        // The old version used a trigger up to its first NUL.
        m.SetTrigger(t, bytes.substr(0, bytes.find('\0')));
    }
    return m;
}

} // namespace

void ConvertMachineRegistry(const platform::Registry& registry, const std::string& keyPath,
                            std::vector<MEntry>& machines, int32_t& triggerFormat,
                            const std::string& invalidName)
{
    if (!registry.KeyExists(keyPath))
        return;
    triggerFormat = Dword(registry, keyPath, "LastDFmt", 0);
    for (int i = 0; i < kMaxMachineSections; ++i) {
        const std::string key = keyPath + "\\" + MachineSectionName(i);
        // As in the list file, the first missing number ends the list.
        if (!registry.KeyExists(key))
            break;
        machines.push_back(ReadOldMachine(registry, key, invalidName));
    }
}

} // namespace dnc
