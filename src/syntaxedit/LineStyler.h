#pragma once
// Cuts one line of 8-bit text into tokens by a syntax scheme. At each offset the
// sub-schemes are tried in their order (and within one, its expressions in
// order); the first non-empty match starting there wins and styling goes on
// after it; a character no expression matches gets the default token. Styling
// is line-local: a line styled alone gives what it gives inside a document.
#include "syntaxedit/SyntaxScheme.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <string_view>
#include <vector>

class LineStyler {
public:
    LineStyler() = default;
    explicit LineStyler(const SyntaxScheme& scheme);

    // Token names by id, in lower case; id 0 is the default token.
    const QStringList& Tokens() const { return tokens_; }
    int TokenId(const QString& name) const { return tokens_.indexOf(name.toLower()); }

    // Fills `out` with one token id per byte of `line` (the line's bytes without
    // its line end; bytes 0x80-0xFF are Latin-1 characters).
    void StyleLine(std::string_view line, std::vector<uint8_t>& out) const;

private:
    struct Rule {
        QRegularExpression pattern;
        uint8_t token;
    };
    std::vector<Rule> rules_;
    QStringList tokens_{QStringLiteral("default")};
};
