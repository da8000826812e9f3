/*
 * Keeps a bar's placement as one line of five comma-separated numbers and its hidden items as a
 * bit mask, both under one registry key. HideBits makes the mask that Write stores, and Write
 * formats the placement itself. Read hands the position back as raw text, which ParsePos decodes
 * in a separate step.
 */
#include "app/BarLayout.h"

#include <charconv>

std::string BarLayout::FormatPos(const BarPlacement& p)
{
    auto s = [](int v) { return std::to_string(v); };
    if (p.floating)
        return "0," + s(p.left) + "," + s(p.top) + "," + s(p.clientHeight) + "," + s(p.clientWidth);
    // A docked bar is written with top at least 23 and a row other than 0: style 1, left 0, top
    // 10, row 0, not alone on its row, gives "1,0,23,1,0".
    return s(p.dockStyle) + "," + s(p.left) + "," + s(p.top > 22 ? p.top : 23) + "," +
           s(p.row != 0 ? p.row : 1) + "," + (p.oneOnRow ? "1" : "0");
}

std::optional<BarPlacement> BarLayout::ParsePos(std::string_view text)
{
    int f[5];
    size_t start = 0;
    for (int i = 0; i < 5; ++i) {
        // The fifth field runs to the end of the text, so a sixth value leaves a comma in it and
        // the whole text is refused.
        size_t comma = i < 4 ? text.find(',', start) : text.size();
        if (comma == std::string_view::npos)
            return std::nullopt;
        std::string_view field = text.substr(start, comma - start);
        while (!field.empty() && field.front() == ' ')
            field.remove_prefix(1);
        while (!field.empty() && field.back() == ' ')
            field.remove_suffix(1);
        // from_chars does not accept a leading plus sign.
        if (!field.empty() && field.front() == '+')
            field.remove_prefix(1);
        auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), f[i]);
        if (field.empty() || ec != std::errc() || end != field.data() + field.size())
            return std::nullopt;
        start = comma + 1;
    }
    BarPlacement p;
    // A first number of 0 marks a floating bar, whose last two numbers are height, then width.
    if (f[0] == 0) {
        p.floating = true;
        p.dockStyle = 0;
        p.left = f[1];
        p.top = f[2];
        p.clientHeight = f[3];
        p.clientWidth = f[4];
        return p;
    }
    if (f[0] < 1 || f[0] > 4)
        return std::nullopt;
    p.dockStyle = f[0];
    p.left = f[1];
    p.top = f[2];
    p.row = f[3];
    p.oneOnRow = f[4] != 0;
    return p;
}

// Sets bit i for a hidden item i that Stored accepts; with items 0 and 2 visible and item 1
// hidden, the mask is 2. Items past the 32nd have no bit.
uint32_t BarLayout::HideBits(int bar, const std::vector<bool>& visible)
{
    uint32_t bits = 0;
    for (size_t i = 0; i < visible.size() && i < 32; ++i)
        if (Stored(bar, static_cast<int>(i)) && !visible[i])
            bits |= 1u << i;
    return bits;
}

bool BarLayout::Write(platform::Registry& reg, const std::string& settingsKey, int bar,
                      const BarPlacement& p, uint32_t hide)
{
    const std::string key = KeyPath(settingsKey);
    platform::Registry::Batch batch(reg);
    batch.CreateKey(key);
    batch.WriteString(key, PosName(bar), FormatPos(p));
    batch.WriteDword(key, HideName(bar), static_cast<int32_t>(hide));
    return batch.Commit();
}

BarLayout::StoredValues BarLayout::Read(platform::Registry& reg, const std::string& settingsKey, int bar)
{
    StoredValues v;
    const std::string key = KeyPath(settingsKey);
    v.keyExists = reg.KeyExists(key);
    // keyExists lets the caller tell a missing key from a key that lacks these values.
    if (!v.keyExists)
        return v;
    v.pos = reg.ReadString(key, PosName(bar)).value_or(std::string());
    if (auto h = reg.ReadDword(key, HideName(bar)))
        v.hide = static_cast<uint32_t>(*h);
    return v;
}
