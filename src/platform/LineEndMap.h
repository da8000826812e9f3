#pragma once
// The line end each line of a file had, so that text read with CR LF line
// ends can be written back with the file's own: the n-th CR LF of the text
// ends line n and is written as that line's end. Kept as runs of one kind, so
// a file with one kind of line end costs one entry. Qt-free.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class LineEndMap {
public:
    enum Kind : uint8_t { CrLf = 0, Lf = 1, Cr = 2 };

    // The next line end of the file, in order (the reader).
    void Append(Kind kind);
    // The end of line `line`; lines beyond the recorded ones take Common().
    Kind At(size_t line) const;
    // The kind most of the file's line ends have (CR LF for a file without
    // any; a tie goes to CR LF, then LF). New lines take it.
    Kind Common() const;
    // True when every line takes Common(): nothing to follow through edits.
    bool Uniform() const;
    size_t Recorded() const { return recorded_; }

    // Edits: `count` new lines before line `line` take Common(); the ends of
    // `count` lines from `line` on go (those lines joined the line after them).
    void InsertLines(size_t line, size_t count);
    void RemoveLines(size_t line, size_t count);

    // `text` with its n-th CR LF written as At(n); lone CR and LF bytes stay.
    std::string Apply(std::string_view text) const;
    static std::string_view Bytes(Kind kind);

private:
    struct Run {
        Kind kind;
        size_t count;
    };
    // The run holding `line` split so that a run starts there; its index.
    size_t SplitAt(size_t line);
    void Merge();
    std::vector<Run> runs_;
    size_t recorded_ = 0;
    size_t counts_[3] = {0, 0, 0}; // of the file as read: decides Common()
};
