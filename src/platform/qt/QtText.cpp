/*
 * Converts between Qt strings and the program's UTF-8 and Windows-1252 byte strings, with the code
 * page mapping left to the Cp1252 functions.
 */
#include "platform/qt/QtText.h"

#include "platform/Cp1252.h"

#include <QList>

namespace platform {

QString fromUtf8(const std::string& s)
{
    QString text = QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
    // Qt decodes malformed bytes to U+FFFD, so finding one sends the whole string through
    // readableUtf8; a genuine U+FFFD in the input takes that path too.
    if (text.contains(QChar::ReplacementCharacter))
        text = QString::fromStdString(readableUtf8(s));
    return text;
}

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

bool toCp1252Exact(const QString& text, std::string& out, QString* missing)
{
    std::string bytes;
    bytes.reserve(static_cast<size_t>(text.size()));
    // Goes by code points, not UTF-16 units, so a character stored as a surrogate pair is looked
    // up once and reported whole.
    for (uint c32 : text.toUcs4()) {
        const char32_t c = c32;
        unsigned char b = 0;
        if (!unicodeToCp1252(c, b)) {
            if (missing)
                *missing = QString::fromUcs4(&c, 1);
            return false;
        }
        bytes += static_cast<char>(b);
    }
    out = std::move(bytes);
    return true;
}

} // namespace platform
