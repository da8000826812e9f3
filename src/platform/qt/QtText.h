#pragma once
// Text where 8-bit and UTF-8 strings meet Qt strings.
#include <QString>
#include <string>
#include <string_view>

namespace platform {

QString fromCp1252(std::string_view bytes);
std::string toCp1252(const QString& text, char replacement = '?');
inline QString fromUtf8(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
inline std::string toUtf8(const QString& s) { return s.toUtf8().toStdString(); }

} // namespace platform
