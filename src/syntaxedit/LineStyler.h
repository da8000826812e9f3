#pragma once
// Cuts one line of 8-bit text into tokens by a syntax scheme. At each offset the
// sub-schemes are tried in their order (and within one, its expressions in
// order); the first non-empty match starting there wins and styling goes on
// after it; a character no expression matches gets the default token. Styling
// is line-local: a line styled alone gives what it gives inside a document.
//
// The work per line is bounded. A line of up to kPieceBytes is styled as a
// whole. A longer line is styled in pieces of kPieceBytes, each on its own:
// styling of a piece starts kPieceReach bytes before it (so a token running
// into the piece is found where it starts) and its expressions see at most
// kPieceReach bytes beyond it (to finish its last token). A piece costs the
// same wherever it lies in the line, so a view styles only the pieces it
// shows, and an expression that backtracks without end gives up (matches
// nothing there) after a bounded number of steps.
#include "syntaxedit/SyntaxScheme.h"

#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

class LineStyler {
public:
    static constexpr size_t kPieceBytes = 4096;
    static constexpr size_t kPieceReach = 1024;
    // Distinct tokens a scheme may name (a view gives each two styles).
    static constexpr int kMaxTokens = 112;

    LineStyler() = default;
    explicit LineStyler(const SyntaxScheme& scheme);

    // Token names by id, in lower case; id 0 is the default token.
    const QStringList& Tokens() const { return tokens_; }
    int TokenId(const QString& name) const { return tokens_.indexOf(name.toLower()); }

    // Fills `out` with one token id per byte of `line` (the line's bytes without
    // its line end; bytes 0x80-0xFF are Latin-1 characters).
    void StyleLine(std::string_view line, std::vector<uint8_t>& out) const;

    // Bytes [from, to) of a line of `length` bytes, widened to whole pieces.
    static std::pair<size_t, size_t> PieceRange(size_t length, size_t from, size_t to);
    // Fills out[0, to - from) with the token ids of bytes [from, to) of `line`,
    // where [from, to) is a PieceRange: the same ids StyleLine gives them.
    void StyleRange(std::string_view line, size_t from, size_t to, uint8_t* out) const;

private:
    // Styles subject[scanFrom, scanTo) scanning from scanFrom; writes the ids of
    // positions from writeFrom on to out[position - writeFrom].
    void Scan(const QString& subject, int scanFrom, int writeFrom, int scanTo, uint8_t* out) const;

    struct Rule {
        QRegularExpression pattern;
        uint8_t token;
    };
    std::vector<Rule> rules_;
    QStringList tokens_{QStringLiteral("default")};
};
