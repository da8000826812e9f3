#pragma once
// Reading program files into editor text, without the editor: the bytes of a
// file in, text with CR LF line ends out, in blocks, through a narrow sink.
// Qt-free.
//
// Line ends: every CR LF, every LF and every bare CR is one line end, wherever
// it stands (also split across two blocks), and comes out as CR LF; all other
// bytes go out as they are. A file with CR LF ends only comes out unchanged.
//
// NUL bytes become the NUL substitute, or are dropped, or are kept.
#include "platform/LineEndMap.h"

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

// What line ends a text held: 0 none, 1 CR LF only, 2 LF only, 3 CR only,
// 4 more than one kind.
enum LineEndKinds { kNoLineEnd = 0, kCrLfEnds = 1, kLfEnds = 2, kCrEnds = 3, kMixedEnds = 4 };

// Converts a stream of blocks (the block-by-block core of ReadFileText).
class LineEndConverter {
public:
    // map (when given) gets each line end met, in order.
    LineEndConverter(NulHandling nuls, char substitute, LineEndMap* map = nullptr)
        : nuls_(nuls), substitute_(substitute), map_(map)
    {
    }
    // Converts `block`; `next` is the byte after it, or -1 at the end of the
    // file. The result is the block itself when nothing changes, else held in
    // `buffer`.
    std::string_view Convert(std::string_view block, int next, std::string& buffer);
    // The line-end kinds met so far (LineEndKinds).
    int Style() const { return style_; }
    bool MetNul() const { return metNul_; }

private:
    NulHandling nuls_;
    char substitute_;
    LineEndMap* map_;
    void Met(int kind)
    {
        style_ = style_ == 0 || style_ == kind ? kind : kMixedEnds;
        if (map_)
            map_->Append(kind == kLfEnds ? LineEndMap::Lf : kind == kCrEnds ? LineEndMap::Cr : LineEndMap::CrLf);
    }
    int style_ = 0;
    bool metNul_ = false;
    // The previous block ended in the CR of a CR LF: passed on as it was, or
    // already written out as CR LF.
    enum class Carry { None, RawCr, EmittedCrLf };
    Carry carry_ = Carry::None;
};

// Largest block the reader hands on at once.
inline constexpr size_t kReadBlockSize = 65534;

struct ReadOutcome {
    bool ok = false;        // false: the file could not be opened (nothing was sent)
    bool metNul = false;    // a NUL byte was met
    int style = 0;          // the line-end kinds met (LineEndKinds)
    uint64_t bytesRead = 0; // stops early when the file ends before its length
};

// Reads the file in blocks of at most kReadBlockSize bytes into `sink`. A read
// that fails or ends early stops there, with what was read kept. lineEnds
// (when given) gets the file's line ends.
ReadOutcome ReadFileText(const std::string& path, NulHandling nuls, char substitute, TextSink& sink,
                         LineEndMap* lineEnds = nullptr);

// Whether the file can be read as a program: "" when it can, else the
// system's reason (a folder, a device, a missing or unreadable file).
std::string WhyNotReadable(const std::string& path);

// True when the file's head looks like binary data rather than text: many
// control bytes other than TAB, CR, LF, FF, VT, SUB and NUL (a tape leader).
bool LooksBinary(const std::string& path);

// What saving from the editor does to a file that does not look like a program.
inline constexpr const char* kNotAProgramSaveNote =
    "This file does not look like a program. Saving it from the editor may change it: edited lines may get other "
    "line ends.";

// Whether to read the file as text: true unless it looks binary and the user
// does not answer Yes to the question (the one File > Open asks).
bool AcceptAsText(const std::string& caption, const std::string& path);

// The file's size, or -1 when it cannot be opened.
int64_t FileSize(const std::string& path);

// True when the file holds the byte c; false when not or when it cannot be read.
bool FileHoldsByte(const std::string& path, char c);

// The file's last-write time as a Windows file time (100 ns units since
// 1601-01-01 UTC); 0 when its attributes cannot be read.
uint64_t FileWriteTimeOf(const std::string& path);
// The same file time for a time in nanoseconds since 1970-01-01 UTC.
uint64_t FileTimeFromUnixNs(int64_t ns);
