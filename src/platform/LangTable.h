#pragma once
// The UI text table: up to 1999 replacement texts, numbered 1..1999, read
// from a language file. Each text number has a built-in English text in the
// code; a non-empty table entry replaces it.
//
// Language file: the encoding follows the first bytes (FF FE UTF-16 LE,
// FE FF UTF-16 BE, EF BB BF UTF-8, else 8-bit Windows-1252); lines end at
// CR LF, LF or CR; a NUL character ends the text. The first line is a title
// and is never read. Then each line is empty, a comment ("*" first) or
//   <number>,<text>
// where the number (leading blanks and a sign allowed, "$"/"0x" hex accepted,
// nothing after the digits) is 1..1999, and the text is everything after the
// first comma, or, when it holds a double quote, what stands between the first
// double quote and the next one (or the end of the line). Other lines are
// skipped silently. Later lines replace earlier ones of the same number.
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class LangTable {
public:
    static constexpr int kEntries = 2000;

    // Reads the file. False when it is missing or cannot be read: the table
    // then stays without entries.
    bool loadFile(const std::string& path);
    // Fills the table (2000 entries) from the file's bytes.
    void loadBytes(std::string_view bytes);
    void clear() { entries_.clear(); }

    // True once a file was read (the table holds its 2000 entries).
    bool loaded() const { return !entries_.empty(); }
    // True when the entry for n is not empty.
    bool has(int n) const;
    // The entry for n as UTF-8; empty when absent or out of range.
    const std::string& text(int n) const;

    // The text lines of the file's bytes after decoding, as UTF-8 (exposed for tests).
    static std::vector<std::string> decodeLines(std::string_view bytes);
    // The number field's value; false when it is not a valid integer.
    static bool parseNumber(std::string_view field, long& value);

private:
    std::vector<std::string> entries_;
};

} // namespace platform
