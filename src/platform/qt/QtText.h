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
// UTF-8 text for the screen; a byte that is not part of UTF-8 (a file name
// made on another system) shows as its Windows-1252 character.
QString fromUtf8(const std::string& s);
inline std::string toUtf8(const QString& s) { return s.toUtf8().toStdString(); }

} // namespace platform
