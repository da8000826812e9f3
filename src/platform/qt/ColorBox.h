#pragma once
// A drop-down of the 16 standard and 4 extended named colours. Colours are
// Windows colour values (0x00BBGGRR). A colour outside the list is shown as
// one extra item "Custom" (replaced by the next such colour), so a stored
// colour survives the dialog unchanged.
#include <QComboBox>

#include <cstdint>

namespace platform {

class ColorBox : public QComboBox {
    Q_OBJECT
public:
    static constexpr uint32_t kNoColor = 0xFF000000u;

    explicit ColorBox(QWidget* parent = nullptr, const char* name = nullptr);

    // The selected colour; kNoColor when nothing is selected.
    uint32_t color() const;
    void setColor(uint32_t color);

    static QColor toQColor(uint32_t color);
    static uint32_t fromQColor(const QColor& color);
    // A small swatch of the colour for buttons and list items.
    static QIcon swatch(uint32_t color);

signals:
    // The user chose a colour (not emitted by setColor).
    void colorChosen(uint32_t color);
};

} // namespace platform
