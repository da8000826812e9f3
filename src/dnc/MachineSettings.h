#pragma once
// What the machine dialogs do with a machine's values, without a window: the
// list positions of the settings dialog, the display of trigger characters,
// the closing-up of a trigger, the machine-name rules of the Machine List and
// the Port Explorer's control-character display and stored settings. Qt-free.
#include "dnc/MachineEntry.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class Registry;
}

namespace dnc {

// --- settings dialog: values and list positions ---------------------------

// The items of the settings dialog's speed list.
const std::vector<std::string>& SettingsSpeeds();
// The list position that shows `value` in a list of `count` items whose first
// item stands for `first`; -1 (no selection) when the value lies outside.
int ListPosition(int32_t value, int32_t first, int count);
// The value a list position stands for; with no selection (-1) the value the
// machine had is kept, so OK never turns an unknown stored value into a wrong one.
int32_t ValueOfPosition(int position, int32_t first, int32_t stored);
// The position of the item whose text equals `value` in decimal, else -1.
int TextPosition(const std::vector<std::string>& items, int32_t value);
// A speed as the list's text gives it: 4800 when empty or not a number.
int32_t SpeedOfText(std::string_view text);
// A delay field, in milliseconds: empty is 0; anything but digits giving 0 to
// kMaxDelayMs (the longest pause the protocol takes) is refused (nullopt).
constexpr int32_t kMaxDelayMs = 65535;
std::optional<int32_t> DelayFieldValue(std::string_view text);

// --- trigger characters -----------------------------------------------------

// Ten triggers of four places, trigger n at 4n..4n+3, 0 = empty place.
using TriggerStage = std::array<unsigned char, 40>;
TriggerStage StageOf(const MEntry& entry);
// Stores the staged triggers into the entry (each packed, at most four).
void StoreStage(const TriggerStage& stage, MEntry& entry);
// The text of a code in a display format: 0 "Ctrl-A".."Ctrl-Z" for 1-26,
// 1 the three-character control name of 1-31, 2 two upper-case hexadecimal
// digits, 3 decimal; "" for code 0, for codes the format has no text for and
// for any other format.
std::string FormatTriggerChar(int code, int format);
// What a trigger field shows for a code: its text in the format, else the
// character itself; "" for 0.
std::string TriggerFieldText(int code, int format);
// Row of the Insert Character list for code 1-255 ("01 001 SOH Ctrl-A",
// "41 065 A"); bytes, codes above 127 as the character's byte.
std::string InsertCharRow(int code);
// Empties place `place` (0-39) and closes up its trigger: the codes left
// keep their order at the front, empty places at the end.
void ClearTriggerPlace(TriggerStage& stage, int place);
// Puts `code` at `place`; 0 (no character chosen) empties the place alone:
// the trigger's later characters keep their places (and still count, see
// MEntry::Trigger).
void InsertTriggerCode(TriggerStage& stage, int place, int code);
// What trigger `trigger` (0-9) is once its empty places are skipped, when
// one of them lies before a character (the fields show a gap the trigger
// does not have): "An empty place is skipped: the trigger is R, Y." with the
// characters in the display format; "" without such a gap.
std::string TriggerGapNote(const TriggerStage& stage, int trigger, int format);

// --- machine names -----------------------------------------------------------

// Windows-1252 upper case of a name (bytes).
std::string UpperName(std::string_view name);
// A name already in the list, compared in upper case, blanks included.
bool IsDuplicateName(const std::vector<MEntry>& list, std::string_view name);
// The name as the machine list file keeps it: without '"' and ',' (they
// would break the file) and without the blanks and control characters at its
// ends, which reading the file drops.
std::string CleanName(std::string_view name);

// --- Port Explorer ------------------------------------------------------------

// Control-character display modes of the Port Explorer.
enum class CharDisplay { Hide = 0, Caret = 1, Names = 2, Honor = 3 };
// What the terminal shows for a character that is not printable as it stands
// (control characters, blank, 127-255).
std::string ControlCharText(unsigned char c, CharDisplay mode);
// What the terminal shows for a character: 33-126 (33-127 for typed ones)
// as themselves, else ControlCharText.
std::string DisplayText(unsigned char c, CharDisplay mode, bool typed);

// The Port Explorer's settings, stored in the settings key's subkey "\PE".
struct ExplorerSettings {
    int32_t port = 0; // 0: none stored
    int32_t speed = 4800;
    int32_t dataBits = 8;
    int32_t stopBits = 1;
    int32_t parity = 0;
    int32_t handshake = 0;
};
ExplorerSettings ReadExplorerSettings(platform::Registry& registry, const std::string& settingsKey);
// Writes Comm and DataInfo when the key "\PE" exists (created by the reading).
bool WriteExplorerSettings(platform::Registry& registry, const std::string& settingsKey,
                           const ExplorerSettings& s);

} // namespace dnc
