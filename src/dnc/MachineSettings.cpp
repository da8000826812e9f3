/*
 * Holds the rules behind the machine dialogs as plain functions on values, so they work without a
 * window. Trigger editing runs on a stage of 40 bytes: StageOf copies an entry's triggers into it,
 * the insert and clear functions change single places, and StoreStage packs the result back into
 * the entry. The other functions map values to list positions and back, check names and delays,
 * and turn character codes into text. The Port Explorer settings are kept in the registry, where
 * reading must come before writing because reading creates the key.
 */
#include "dnc/MachineSettings.h"

#include "platform/Registry.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace dnc {

namespace {

// Indexed by the character code. Code 0 has an empty name, and the users of the table handle or
// reject it before looking it up. Names have two or three characters; callers that need columns
// pad them.
const char* const kControlNames[32] = {"",    "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS",  "HT",  "LF",
                                       "VT",  "FF",  "CR",  "SO",  "SI",  "DLE", "DC1", "DC2", "DC3", "DC4", "NAK",
                                       "SYN", "ETB", "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};

bool ParseInt(std::string_view text, int32_t& out)
{
    if (text.empty())
        return false;
    const char* end = text.data() + text.size();
    auto r = std::from_chars(text.data(), end, out);
    // The whole text must be a number that fits: "4800x", " 4800" and "+4800" fail, while a
    // leading minus is accepted. On overflow from_chars leaves `out` as it was.
    return r.ec == std::errc() && r.ptr == end;
}

} // namespace

const std::vector<std::string>& SettingsSpeeds()
{
    static const std::vector<std::string> speeds = {"110",  "300",  "600",   "1200",  "2400",  "4800",
                                                    "9600", "14400", "19200", "38400", "57600", "115200"};
    return speeds;
}

int ListPosition(int32_t value, int32_t first, int count)
{
    // The subtraction is done in 64 bits so that an extreme stored value cannot overflow. With
    // first 5 and count 4, the value 7 gives position 2 and 9 gives -1.
    const int64_t p = int64_t(value) - first;
    return p >= 0 && p < count ? static_cast<int>(p) : -1;
}

int32_t ValueOfPosition(int position, int32_t first, int32_t stored)
{
    // The reverse of ListPosition for the same `first`: position 2 with first 5 gives 7 again.
    return position < 0 ? stored : position + first;
}

int TextPosition(const std::vector<std::string>& items, int32_t value)
{
    // Compares texts, so an item written with a leading zero or a blank would not match. In the
    // speed list 9600 is found at position 6.
    const std::string text = std::to_string(value);
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i] == text)
            return static_cast<int>(i);
    return -1;
}

int32_t SpeedOfText(std::string_view text)
{
    int32_t v = 0;
    return ParseInt(text, v) ? v : 4800;
}

std::optional<int32_t> DelayFieldValue(std::string_view text)
{
    if (text.empty())
        return 0;
    int32_t v = 0;
    // The test of the first character refuses a minus sign, which ParseInt alone would accept.
    // 65535 passes, 65536 is refused, and a number too large for 32 bits fails in ParseInt.
    if (text.front() < '0' || text.front() > '9' || !ParseInt(text, v) || v > kMaxDelayMs)
        return std::nullopt;
    return v;
}

TriggerStage StageOf(const MEntry& entry)
{
    TriggerStage stage{};
    // Copies four places of each trigger, leaving out the terminating fifth byte.
    for (int n = 0; n < 10; ++n)
        for (int k = 0; k < 4; ++k)
            stage[4 * n + k] = entry.trig[n][k];
    return stage;
}

void StoreStage(const TriggerStage& stage, MEntry& entry)
{
    // The explicit length 4 passes NULs inside the trigger on to SetTrigger, which drops them: 82,
    // 0, 89, 0 is stored as 82, 89. A plain C string would end at the first NUL.
    for (int n = 0; n < 10; ++n)
        entry.SetTrigger(n, std::string(reinterpret_cast<const char*>(&stage[4 * n]), 4));
}

std::string FormatTriggerChar(int code, int format)
{
    // This check also keeps the table index below and the four-byte buffer of the hexadecimal case
    // within bounds.
    if (code <= 0 || code > 255)
        return {};
    switch (format) {
    case 0:
        // Code 1 is A, so 13 gives "Ctrl-M"; codes above 26 have no letter.
        return code <= 26 ? std::string("Ctrl-") + char('A' + code - 1) : std::string();
    case 1:
        if (code >= 32)
            return {};
        {
            std::string name = kControlNames[code];
            name.resize(3, ' ');
            return name;
        }
    case 2: {
        char buf[4];
        std::snprintf(buf, sizeof buf, "%02X", code);
        return buf;
    }
    case 3: return std::to_string(code);
    default: return {};
    }
}

std::string TriggerFieldText(int code, int format)
{
    if (code <= 0 || code > 255)
        return {};
    std::string text = FormatTriggerChar(code, format);
    // In format 0 code 65 has no text, so the field shows "A" itself.
    return text.empty() ? std::string(1, static_cast<char>(code)) : text;
}

std::string InsertCharRow(int code)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02X %03d ", code & 0xFF, code & 0xFF);
    std::string row = buf;
    // Code 13 gives "0D 013 CR  Ctrl-M": the name is padded to three places so that the last
    // column lines up.
    if (code >= 1 && code <= 31) {
        std::string name = kControlNames[code];
        name.resize(3, ' ');
        row += name;
        if (code <= 26)
            row += " " + FormatTriggerChar(code, 0);
    }
    // Codes 127 to 160 show their numbers only. Codes 27 to 31 have no Ctrl text and get their own
    // byte right after the name.
    if ((code >= 27 && code <= 126) || (code >= 161 && code <= 255)) {
        row += static_cast<char>(code);
    }
    return row;
}

void ClearTriggerPlace(TriggerStage& stage, int place)
{
    if (place < 0 || place >= 40)
        return;
    stage[place] = 0;
    // Rounds down to the first place of the trigger: place 6 belongs to trigger 1, which starts at
    // 4. The stable partition keeps the order, so clearing place 1 of 82, 89, 90, 0 leaves 82, 90,
    // 0, 0.
    const int first = place / 4 * 4;
    std::stable_partition(stage.begin() + first, stage.begin() + first + 4, [](unsigned char c) { return c != 0; });
}

void InsertTriggerCode(TriggerStage& stage, int place, int code)
{
    if (place < 0 || place >= 40)
        return;
    // Overwrites the place without shifting its neighbours; a code outside 1 to 255 empties it.
    stage[place] = code > 0 && code <= 255 ? static_cast<unsigned char>(code) : 0;
}

std::string TriggerGapNote(const TriggerStage& stage, int trigger, int format)
{
    if (trigger < 0 || trigger >= 10)
        return {};
    const auto first = stage.begin() + 4 * trigger;
    const auto gap = std::find(first, first + 4, 0);
    // Looks for a character behind the first empty place. A full trigger has no empty place, so
    // the search range is empty and there is no note.
    if (std::find_if(gap, first + 4, [](unsigned char c) { return c != 0; }) == first + 4)
        return {};
    std::string chars;
    for (auto c = first; c != first + 4; ++c)
        if (*c)
            chars += (chars.empty() ? "" : ", ") + TriggerFieldText(*c, format);
    return "An empty place is skipped: the trigger is " + chars + ".";
}

std::string UpperName(std::string_view name)
{
    std::string out(name);
    for (char& ch : out) {
        const auto c = static_cast<unsigned char>(ch);
        // Works on byte values, independent of the locale. Small letters lie 0x20 above their
        // capitals, so 0xE4 becomes 0xC4; 0xF7 is the division sign and stays.
        if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7))
            ch = static_cast<char>(c - 0x20);
        else if (c == 0x9A || c == 0x9C || c == 0x9E)
            ch = static_cast<char>(c - 0x10);
        else if (c == 0xFF)
            ch = static_cast<char>(0x9F);
    }
    return out;
}

bool IsDuplicateName(const std::vector<MEntry>& list, std::string_view name)
{
    const std::string upper = UpperName(name);
    // An entry that is itself in the list matches its own name, so a caller that renames one has
    // to allow for that.
    return std::any_of(list.begin(), list.end(), [&](const MEntry& e) { return UpperName(e.name) == upper; });
}

std::string CleanName(std::string_view name)
{
    std::string out;
    // Removal comes before trimming, so blanks uncovered by a dropped comma go too: ", Mill 1 ,"
    // becomes "Mill 1". Blanks inside stay, and a name of blanks alone becomes empty.
    for (char c : name)
        if (c != '"' && c != ',')
            out += c;
    // Without the cast, bytes above 127 would be negative where char is signed and would be
    // trimmed as blanks.
    auto blank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
    while (!out.empty() && blank(out.back()))
        out.pop_back();
    size_t start = 0;
    while (start < out.size() && blank(out[start]))
        ++start;
    return out.substr(start);
}

std::string ControlCharText(unsigned char c, CharDisplay mode)
{
    switch (mode) {
    case CharDisplay::Hide: return " ";
    case CharDisplay::Honor: return std::string(1, static_cast<char>(c));
    case CharDisplay::Caret:
        if (c == 0)
            return {};
        // Adding 64 gives the letter, so 13 shows as "^M". NUL shows nothing, and codes above 32
        // that reach this point show as "_".
        if (c < 32)
            return std::string("^") + static_cast<char>(c + 64);
        if (c == 32)
            return " ";
        return "_";
    case CharDisplay::Names:
        if (c == 0)
            return "[NUL]";
        if (c < 32)
            return std::string("[") + kControlNames[c] + "]";
        if (c == 32)
            return "[SP]";
        {
            char buf[8];
            std::snprintf(buf, sizeof buf, "[0x%02X]", c);
            return buf;
        }
    }
    return {};
}

std::string DisplayText(unsigned char c, CharDisplay mode, bool typed)
{
    // The blank is not in this range, so it goes through ControlCharText and shows as "[SP]" in
    // Names mode. A received 127 does so too.
    if (c >= 33 && (c <= 126 || (typed && c == 127)))
        return std::string(1, static_cast<char>(c));
    return ControlCharText(c, mode);
}

ExplorerSettings ReadExplorerSettings(platform::Registry& registry, const std::string& settingsKey)
{
    const std::string key = settingsKey + "\\PE";
    // Creates the key even if nothing is stored yet; WriteExplorerSettings refuses to write
    // without it.
    registry.CreateKey(key);
    ExplorerSettings s;
    bool havePort = false;
    if (auto comm = registry.ReadString(key, "Comm")) {
        const size_t comma = comm->find(',');
        // Exactly one comma is accepted; otherwise the port counts as not stored.
        if (comma != std::string::npos && comm->find(',', comma + 1) == std::string::npos) {
            int32_t v = 0;
            s.port = ParseInt(std::string_view(*comm).substr(0, comma), v) ? v : 2;
            s.speed = SpeedOfText(std::string_view(*comm).substr(comma + 1));
            havePort = true;
        }
    }
    std::string info = registry.ReadBinary(key, "DataInfo").value_or(std::string());
    // Data of any other length is treated as all zero, which the lines below read as 7 data bits,
    // 1 stop bit and no parity.
    if (info.size() != 8)
        info.assign(8, '\0');
    const auto byte = [&](int i) { return static_cast<int32_t>(static_cast<unsigned char>(info[i])); };
    s.dataBits = byte(2) ? byte(2) : 7;
    s.stopBits = byte(3) ? byte(3) : 1;
    s.parity = byte(4);
    s.handshake = byte(1);
    // Without a usable Comm value DataInfo is ignored as well, and the result is port 0 with 8
    // data bits.
    if (!havePort)
        s = ExplorerSettings{};
    return s;
}

bool WriteExplorerSettings(platform::Registry& registry, const std::string& settingsKey, const ExplorerSettings& s)
{
    const std::string key = settingsKey + "\\PE";
    if (!registry.KeyExists(key))
        return false;
    std::string info(8, '\0');
    // Same byte positions as in the reading above; bytes 0, 5, 6 and 7 stay zero.
    info[1] = static_cast<char>(s.handshake);
    info[2] = static_cast<char>(s.dataBits);
    info[3] = static_cast<char>(s.stopBits);
    info[4] = static_cast<char>(s.parity);
    // DataInfo is written only if Comm succeeded, so false can also mean that Comm alone was
    // stored.
    return registry.WriteString(key, "Comm", std::to_string(s.port) + "," + std::to_string(s.speed)) &&
           registry.WriteBinary(key, "DataInfo", info);
}

} // namespace dnc
