#pragma once
// Text where 8-bit and UTF-8 strings meet Qt strings.
#include <QString>
#include <string>
#include <string_view>

namespace platform {

QString fromCp1252(std::string_view bytes);
std::string toCp1252(const QString& text, char replacement = '?');
// The text in Windows-1252; false (out unchanged) when a character is missing
// from the code page, which is then named in *missing.
bool toCp1252Exact(const QString& text, std::string& out, QString* missing = nullptr);
inline QString fromUtf8(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
inline std::string toUtf8(const QString& s) { return s.toUtf8().toStdString(); }

} // namespace platform
