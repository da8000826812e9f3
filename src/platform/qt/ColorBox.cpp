/*
 * Fills a combo box from a colour table and keeps each colour value as its item's data, so that
 * reading and selecting go by value and not by name.
 */
#include "platform/qt/ColorBox.h"

#include <QPainter>
#include <QPixmap>

namespace platform {

namespace {

struct NamedColor {
    uint32_t color;
    const char* name;
};
constexpr NamedColor kColors[] = {
    {0x000000, "Black"},  {0x000080, "Maroon"},  {0x008000, "Green"},       {0x008080, "Olive"},
    {0x800000, "Navy"},   {0x800080, "Purple"},  {0x808000, "Teal"},        {0x808080, "Gray"},
    {0xC0C0C0, "Silver"}, {0x0000FF, "Red"},     {0x00FF00, "Lime"},        {0x00FFFF, "Yellow"},
    {0xFF0000, "Blue"},   {0xFF00FF, "Fuchsia"}, {0xFFFF00, "Aqua"},        {0xFFFFFF, "White"},
    {0xC0DCC0, "Money Green"}, {0xF0CAA6, "Sky Blue"}, {0xF0FBFF, "Cream"}, {0xA4A0A0, "Medium Gray"},
};
// There are 20 table items at indexes 0 to 19, so index 20 is the place of the custom item.
constexpr int kNamed = static_cast<int>(sizeof kColors / sizeof kColors[0]);

} // namespace

ColorBox::ColorBox(QWidget* parent, const char* name) : QComboBox(parent)
{
    if (name)
        setObjectName(QString::fromUtf8(name));
    for (const NamedColor& c : kColors)
        addItem(swatch(c.color), QString::fromUtf8(c.name), QVariant::fromValue(c.color));
    // Qt emits activated for a choice by the user but not for setCurrentIndex, which keeps
    // setColor silent.
    connect(this, &QComboBox::activated, this, [this](int) { emit colorChosen(color()); });
}

uint32_t ColorBox::color() const
{
    return currentIndex() < 0 ? kNoColor : currentData().toUInt();
}

void ColorBox::setColor(uint32_t color)
{
    int i = findData(QVariant::fromValue(color));
    if (i < 0) {
        // A count above 20 means a custom item from an earlier call; removing it keeps at most
        // one.
        if (count() > kNamed)
            removeItem(kNamed);
        addItem(swatch(color), QStringLiteral("Custom"), QVariant::fromValue(color));
        i = count() - 1;
    }
    setCurrentIndex(i);
}

QColor ColorBox::toQColor(uint32_t c)
{
    // Red is the lowest byte: 0x000080 gives red 128, green 0 and blue 0.
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

uint32_t ColorBox::fromQColor(const QColor& c)
{
    return static_cast<uint32_t>(c.red()) | (static_cast<uint32_t>(c.green()) << 8) |
           (static_cast<uint32_t>(c.blue()) << 16);
}

QIcon ColorBox::swatch(uint32_t c)
{
    QPixmap pm(16, 12);
    pm.fill(toQColor(c));
    QPainter p(&pm);
    p.setPen(Qt::black);
    // A one-pixel outline covers one pixel more than the given size, so 15 by 11 frames the 16 by
    // 12 pixmap.
    p.drawRect(0, 0, 15, 11);
    return QIcon(pm);
}

} // namespace platform
