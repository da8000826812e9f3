#pragma once
// The stored layout of the frame's two toolbars, in the registry key
// "<settings key>\BarsEx1" (values "1POS", "1HIDE", "2POS", "2HIDE").
//
// POS (text): five decimal fields separated by commas.
//   docked:   dock style (1 left, 2 top, 3 right, 4 bottom), left, top, row,
//             one-on-row (1/0); a top of 22 or less is written as 23, row 0 as 1
//   floating: 0, left, top, client height, client width
// HIDE (DWORD): bit i set = item i of the bar hidden. Items 15 and 16 of bar
// 1 (the Send To buttons) follow the Send To settings and are never stored.
#include "platform/Registry.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct BarPlacement {
    bool floating = false;
    int dockStyle = 2;        // docked: 1 left, 2 top, 3 right, 4 bottom
    int left = 0, top = 0;
    int row = 1;              // docked: rows counted from the menu bar's row 0
    bool oneOnRow = false;    // docked: alone on its row
    int clientHeight = 0;     // floating
    int clientWidth = 0;      // floating
    bool operator==(const BarPlacement&) const = default;
};

class BarLayout {
public:
    // HIDE when the value is missing or not a DWORD: the three
    // window-arrangement buttons (items 19-21) of bar 1 hidden.
    static constexpr uint32_t kDefaultHide = 0x380000;

    static std::string FormatPos(const BarPlacement& p);
    // nullopt unless the text holds exactly five integer fields and a known
    // dock style.
    static std::optional<BarPlacement> ParsePos(std::string_view text);

    // False for the items of a bar that HIDE does not govern.
    static bool Stored(int bar, int item) { return !(bar == 1 && (item == 15 || item == 16)); }
    // HIDE bits from the items' visibility (index = item).
    static uint32_t HideBits(int bar, const std::vector<bool>& visible);

    static std::string KeyPath(const std::string& settingsKey) { return settingsKey + "\\BarsEx1"; }
    static std::string PosName(int bar) { return std::to_string(bar) + "POS"; }
    static std::string HideName(int bar) { return std::to_string(bar) + "HIDE"; }

    // Writes both values of a bar (creating the key); false when the registry
    // file could not be written.
    static bool Write(platform::Registry& reg, const std::string& settingsKey, int bar,
                      const BarPlacement& p, uint32_t hide);

    struct StoredValues {
        bool keyExists = false;
        std::string pos;                // "" when missing
        uint32_t hide = kDefaultHide;
    };
    static StoredValues Read(platform::Registry& reg, const std::string& settingsKey, int bar);
};
