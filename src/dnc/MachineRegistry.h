#pragma once
// The machine list of earlier versions, kept in the registry under one key:
// the value LastDFmt (trigger display format) and one subkey "M<index>" per
// machine. Read once to convert it into the machine list file; never changed.
#include "dnc/MachineEntry.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform {
class Registry;
}

namespace dnc {

inline constexpr const char* kOldMachineKey = "\\Software\\vorazov\\Mach";

// Appends the machines of the old key to `machines` (subkeys M0 up to the
// first missing one, at most M99) and sets `triggerFormat` from LastDFmt.
// Nothing happens when the key does not exist. A value of the wrong kind, or
// binary data longer than its size, keeps the member's default. Old triggers
// end at their first NUL byte.
void ConvertMachineRegistry(const platform::Registry& registry, const std::string& keyPath,
                            std::vector<MEntry>& machines, int32_t& triggerFormat,
                            const std::string& invalidName);

} // namespace dnc
