#pragma once
// The machine list file "dnc.ini": [LastDFmt] Fmt (the trigger display
// format) and one section "M<index>" per machine, in list order.
//
// Reading (tolerant, never fails): each machine starts from the reading
// defaults (COM2, 4800, 7 data bits, 1 stop bit, no parity, no handshake,
// ASCII, CR LF, no extension, empty triggers) and takes what its keys hold; a
// value that is not a number, or a Comm, DataInfo or TrigN value with the
// wrong number of items, keeps the default. Sections are read from M0 on up to
// the first missing (or empty) one, at most M99. An empty name reads as the
// text given for it ("Invalid name entry").
//
// Writing: every "M<number>" section is erased, also behind a gap, then the
// list is written as M0, M1, ... with the keys Name, Funct, Comm, DataInfo,
// Delay, CDelay, FiltersYN, LeaderInfo, MiscDNC, FilterDN, Extdn,
// FiltersYNUp, FilterUP, Trig0-Trig9. [LastDFmt] is left alone.
#include "dnc/MachineEntry.h"

#include <cstdint>
#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class IniFile;
}

namespace dnc {

inline constexpr int kMaxMachineSections = 100;
inline constexpr const char* kFormatSection = "LastDFmt";

// "M" followed by the index.
std::string MachineSectionName(int index);

// Appends the machines of `ini` to `machines` and reads [LastDFmt] Fmt into
// `triggerFormat` (0 when missing). True when [LastDFmt] exists (holds a key).
bool ReadMachineList(const platform::IniFile& ini, std::vector<MEntry>& machines, int32_t& triggerFormat,
                     const std::string& invalidName);
// One machine section by the reading rules.
MEntry ReadMachineSection(const platform::IniFile& ini, std::string_view section,
                          const std::string& invalidName);

// Writes the keys of one machine into its section (existing keys keep their
// places, missing ones are appended in the order above).
void WriteMachineSection(platform::IniFile& ini, int index, const MEntry& entry);
// Erases every machine section and writes the list from M0 on.
void WriteMachineSections(platform::IniFile& ini, const std::vector<MEntry>& machines);

// Applies `change` to the file as it is on disk now and writes the result
// atomically, under a lock that other programs writing the same file take
// too, so neither loses the other's changes. The lock is waited for at most
// `lockWait`: a program that holds it longer gets "<file name> is locked by
// another program". On success `ini` holds the new content; on failure the
// file and `ini` stay as they were and `error` names the file and the reason.
bool MergeIntoFile(platform::IniFile& ini, const std::function<void(platform::IniFile&)>& change,
                   std::string* error = nullptr,
                   std::chrono::milliseconds lockWait = std::chrono::milliseconds(3000));

} // namespace dnc
