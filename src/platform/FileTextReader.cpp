/*
 * Reads files block by block and turns their line ends into CR LF on the way to a sink.
 * ReadFileText owns the loop: it hands each block, with the byte that follows it, to one
 * LineEndConverter, which remembers a CR LF split across blocks, so blocks must come in file
 * order. The converter also gathers the line-end style and the NUL flag, which are read once the
 * loop is over. Separate helpers probe a path for readability, binary content, size, a given byte
 * or its write time.
 */
#include "platform/FileTextReader.h"

#include "platform/Prompter.h"

#include <algorithm>
#include <cstdio>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <sys/stat.h>

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#include <vector>

namespace {

// The first CR, LF or NUL byte of p[i, n), or n: the bytes between go out as
// they are. Looked for 16 bytes at a time.
size_t NextLineEndOrNul(const char* p, size_t i, size_t n)
{
#ifdef __SSE2__
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i nul = _mm_setzero_si128();
    // The bound keeps each 16-byte load inside the block; the rest is left to the loop below.
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const __m128i hit =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf)), _mm_cmpeq_epi8(v, nul));
        // Bit k stands for byte i + k, so the lowest set bit is the first hit: hits at bytes 3 and
        // 9 give 0x208, and the result is i + 3.
        if (const unsigned bits = static_cast<unsigned>(_mm_movemask_epi8(hit)))
            return i + static_cast<size_t>(__builtin_ctz(bits));
    }
#endif
    for (; i < n; ++i)
        if (p[i] == '\r' || p[i] == '\n' || p[i] == '\0')
            return i;
    return n;
}

} // namespace

// Works in two passes. The first records line ends and NULs and decides whether anything changes;
// the second rewrites into out and records nothing, so no line end is counted twice. The result is
// a view of block or of out and holds only while that storage is untouched.
std::string_view LineEndConverter::Convert(std::string_view block, int next, std::string& out)
{
    const size_t n = block.size();
    const char* p = block.data();
    // A CR LF split between the previous block and this one: its LF opens
    // this block and belongs to that line end.
    const Carry carried = n > 0 && p[0] == '\n' ? carry_ : Carry::None;
    carry_ = Carry::None;
    // A carried LF is stepped over in both passes, as its line end was counted with the CR.
    size_t start = carried == Carry::None ? 0 : 1;

    // First pass: does the block need any change at all?
    bool change = carried == Carry::EmittedCrLf;
    bool endsInPairedCr = false;
    for (size_t i = NextLineEndOrNul(p, start, n); i < n; i = NextLineEndOrNul(p, i + 1, n)) {
        const char c = p[i];
        if (c == '\r') {
            // At the block's last byte only next can tell a bare CR from half of a CR LF.
            const int after = i + 1 < n ? static_cast<unsigned char>(p[i + 1]) : next;
            if (after == '\n') {
                Met(kCrLfEnds);
                if (i + 1 < n)
                    ++i;
                else
                    endsInPairedCr = true;
            } else {
                Met(kCrEnds);
                change = true;
            }
        } else if (c == '\n') {
            Met(kLfEnds);
            change = true;
        } else {
            metNul_ = true;
            if (nuls_ != NulHandling::Keep)
                change = true;
        }
    }
    if (!change) {
        // The CR went out raw, so the next block must supply its LF: "A\r" and then "\nB" both
        // pass through whole.
        if (endsInPairedCr)
            carry_ = Carry::RawCr;
        return block;
    }
    out.clear();
    out.reserve(n + n / 8 + 2);
    // The previous block sent only the CR, and start skips the LF, so it is put back here.
    if (carried == Carry::RawCr)
        out += '\n';
    // The runs between line ends and NULs go out whole.
    size_t from = start;
    for (size_t i = NextLineEndOrNul(p, start, n); i < n; i = NextLineEndOrNul(p, i + 1, n)) {
        out.append(p + from, i - from);
        const char c = p[i];
        if (c == '\r' || c == '\n') {
            out += "\r\n";
            if (c == '\r' && i + 1 < n && p[i + 1] == '\n')
                ++i;
        } else if (nuls_ != NulHandling::Drop) {
            out += nuls_ == NulHandling::Substitute ? substitute_ : '\0';
        }
        from = i + 1;
    }
    out.append(p + from, n - from);
    // The full CR LF is already out, so the next block must lose its LF: "x\ny\r" then "\nB" gives
    // "x\r\ny\r\n" and "B".
    if (endsInPairedCr)
        carry_ = Carry::EmittedCrLf;
    return out;
}

std::string WhyNotReadable(const std::string& path)
{
    // Without O_NONBLOCK, opening a FIFO that has no writer would hang here before the file type
    // can be checked.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return std::strerror(errno);
    struct stat st;
    std::string why;
    if (fstat(fd, &st) != 0)
        why = std::strerror(errno);
    else if (S_ISDIR(st.st_mode))
        why = std::strerror(EISDIR);
    else if (!S_ISREG(st.st_mode))
        why = "not a regular file";
    else {
        // Some files open but fail on the first read. An empty file reads 0 bytes and counts as
        // readable.
        char probe;
        if (::read(fd, &probe, 1) < 0)
            why = std::strerror(errno);
    }
    ::close(fd);
    return why;
}

bool LooksBinary(const std::string& path)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    std::vector<unsigned char> head(8192);
    const size_t n = std::fread(head.data(), 1, head.size(), f);
    std::fclose(f);
    size_t control = 0, counted = 0;
    for (size_t i = 0; i < n; ++i) {
        const unsigned char c = head[i];
        if (c == 0)
            continue; // NUL leaders and trailers are common on punched-tape programs
        ++counted;
        if ((c < 0x20 && c != '\t' && c != '\r' && c != '\n' && c != '\f' && c != '\v' && c != 0x1A) || c == 0x7F)
            ++control;
    }
    // Both limits must be met: 8 control bytes among 79 counted ones look binary (80 > 79), among
    // 80 they do not.
    return control >= 8 && control * 10 > counted;
}

bool AcceptAsText(const std::string& caption, const std::string& path)
{
    if (!LooksBinary(path))
        return true;
    return platform::prompter().ask(
               caption,
               path + "\n\nThis file holds many control characters. " + kNotAProgramSaveNote + " Open it as text anyway?",
               platform::Buttons::YesNo, platform::Icon::Question, 1) == platform::Answer::Yes;
}

int64_t FileSize(const std::string& path)
{
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return -1;
    return static_cast<int64_t>(st.st_size);
}

ReadOutcome ReadFileText(const std::string& path, NulHandling nuls, char substitute, TextSink& sink,
                         LineEndMap* lineEnds)
{
    ReadOutcome outcome;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return outcome;
    struct stat st;
    // fopen for reading can succeed on a folder, so the type is checked before ok is set.
    if (fstat(fileno(f), &st) != 0 || S_ISDIR(st.st_mode)) {
        std::fclose(f);
        return outcome;
    }
    outcome.ok = true;
    // Taken once, so bytes appended during the read are left out. A length of 0 gives ok without
    // any call to the sink.
    const uint64_t length = static_cast<uint64_t>(st.st_size);
    LineEndConverter converter(nuls, substitute, lineEnds);
    // The byte after each block is read ahead, so a CR LF split between two
    // blocks is seen; it starts the next block.
    std::vector<char> buffer(kReadBlockSize);
    std::string converted;
    int pending = -1;
    while (outcome.bytesRead < length) {
        const size_t want = static_cast<size_t>(std::min<uint64_t>(kReadBlockSize, length - outcome.bytesRead));
        size_t have = 0;
        if (pending >= 0) {
            // The byte read ahead was not yet in bytesRead; it is counted now as part of this
            // block.
            buffer[have++] = static_cast<char>(pending);
            pending = -1;
        }
        if (want > have)
            have += std::fread(buffer.data() + have, 1, want - have, f);
        if (have == 0)
            break;
        int next = -1;
        // At the file's end next stays -1, which makes a final CR a bare one.
        if (outcome.bytesRead + have < length) {
            const int c = std::fgetc(f);
            if (c != EOF)
                next = pending = c;
        }
        // The view points into buffer or converted, both reused in the next round, so a sink must
        // copy what it keeps.
        sink.Text(converter.Convert(std::string_view(buffer.data(), have), next, converted));
        outcome.bytesRead += have;
        if (have < want || (outcome.bytesRead < length && pending < 0))
            break; // the file ended early or cannot be read further
    }
    std::fclose(f);
    outcome.metNul = converter.MetNul();
    outcome.style = converter.Style();
    return outcome;
}

bool FileHoldsByte(const std::string& path, char c)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    std::vector<char> block(1 << 16);
    bool found = false;
    size_t got;
    while (!found && (got = std::fread(block.data(), 1, block.size(), f)) > 0)
        found = std::memchr(block.data(), static_cast<unsigned char>(c), got) != nullptr;
    std::fclose(f);
    return found;
}

uint64_t FileWriteTimeOf(const std::string& path)
{
    struct stat st;
    if (stat(path.c_str(), &st) != 0)
        return 0;
    return FileTimeFromUnixNs(static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec);
}

uint64_t FileTimeFromUnixNs(int64_t ns)
{
    // 100 ns units between 1601-01-01 and 1970-01-01.
    constexpr uint64_t kEpochDelta = 11644473600ull * 10000000ull;
    // Times before 1970 work too: -100 ns becomes -1, which wraps as unsigned and lowers the sum
    // by one.
    return kEpochDelta + static_cast<uint64_t>(ns / 100);
}
