#pragma once
// Reading program files into editor text, without the editor: the bytes of a
// file in, text with CR LF line ends out, in blocks, through a narrow sink.
// Qt-free.
//
// Line ends: the style is decided once, from the first block that holds a
// line-end byte (blocks before it go out unchanged):
//   4  the block holds LF CR CR: every LF becomes CR LF, every CR is dropped
//   1  CR LF, and the block's first LF belongs to a CR LF: no conversion
//   2  a bare LF before the first CR LF, or LF and no CR LF: as style 4
//   3  CR and no LF: every CR becomes CR LF
// A CR at the very end of a block followed by LF in the next counts as CR LF.
//
// NUL bytes become the NUL substitute, or are dropped, or are kept.
#include <cstdint>
#include <string>
#include <string_view>

// Receives converted text in order; one call per block.
class TextSink {
public:
    virtual ~TextSink() = default;
    virtual void Text(std::string_view text) = 0;
};

enum class NulHandling { Substitute, Drop, Keep };

// The line-end style of a block (0 when it holds no line-end byte). `next` is
// the byte after the block, or -1 at the end of the file.
int DecideLineEndStyle(std::string_view block, int next);

// Converts a stream of blocks (the block-by-block core of ReadFileText).
class LineEndConverter {
public:
    LineEndConverter(NulHandling nuls, char substitute) : nuls_(nuls), substitute_(substitute) {}
    // Converts `block` (with `next` as in DecideLineEndStyle). The result is
    // the block itself when nothing changes, else held in `buffer`.
    std::string_view Convert(std::string_view block, int next, std::string& buffer);
    int Style() const { return style_; }
    bool MetNul() const { return metNul_; }

private:
    NulHandling nuls_;
    char substitute_;
    int style_ = 0;
    bool metNul_ = false;
};

// Largest block the reader hands on at once.
inline constexpr size_t kReadBlockSize = 65534;

struct ReadOutcome {
    bool ok = false;        // false: the file could not be opened (nothing was sent)
    bool metNul = false;    // a NUL byte was met
    int style = 0;          // the line-end style decided (0: no line end)
    uint64_t bytesRead = 0; // stops early when the file ends before its length
};

// Reads the file in blocks of at most kReadBlockSize bytes into `sink`. A read
// that fails or ends early stops there, with what was read kept.
ReadOutcome ReadFileText(const std::string& path, NulHandling nuls, char substitute, TextSink& sink);

// The file's size, or -1 when it cannot be opened.
int64_t FileSize(const std::string& path);

// True when the file holds at least one NUL byte; false when none or when it
// cannot be opened. Reads 1000-byte blocks and stops at the first NUL.
bool FileHasNulls(const std::string& path);

// The file's last-write time as a Windows file time (100 ns units since
// 1601-01-01 UTC); 0 when its attributes cannot be read.
uint64_t FileWriteTimeOf(const std::string& path);
