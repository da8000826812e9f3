#include "platform/qt/QtText.h"

#include "platform/Cp1252.h"

namespace platform {

QString fromCp1252(std::string_view bytes)
{
    std::u16string u = cp1252ToUtf16(bytes);
    return QString::fromUtf16(u.data(), static_cast<qsizetype>(u.size()));
}

std::string toCp1252(const QString& text, char replacement)
{
    return utf16ToCp1252(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                             static_cast<size_t>(text.size())),
                         replacement);
}

} // namespace platform
