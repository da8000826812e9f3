#pragma once
// A small reader of rich text (RTF) for the CNC reference viewer: paragraphs
// of text runs with bold, italic, underline, size and colour. Destinations
// the viewer does not show (font and colour tables, styles, pictures,
// document information, headers...) are skipped; \par and \line end a
// paragraph, \tab is a tab, \'hh a Windows-1252 byte, \uN a character with
// its \uc fallback skipped; unknown control words are ignored.
//
// Qt-free. Survives any input: truncated text, unbalanced braces, huge
// numbers and deep nesting end the reading early at worst.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rtf {

struct Format {
    bool bold = false, italic = false, underline = false;
    int halfPoints = 24;     // \fs
    uint32_t color = 0;      // 0xRRGGBB, from the colour table (\cf)
    bool operator==(const Format&) const = default;
};

struct Run {
    std::string text; // UTF-8
    Format format;
};

struct Paragraph {
    std::vector<Run> runs;
    std::string Text() const;
    // Removes the first n characters (UTF-8 characters, across runs).
    void RemovePrefix(size_t n);
};

std::vector<Paragraph> Read(std::string_view rtf);
// The paragraphs' text, one line each, joined by "\n".
std::string PlainText(const std::vector<Paragraph>& paragraphs);

} // namespace rtf
