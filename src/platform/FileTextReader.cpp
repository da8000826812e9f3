#include "platform/FileTextReader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <vector>

int DecideLineEndStyle(std::string_view block, int next)
{
    if (block.find("\n\r\r") != std::string_view::npos)
        return 4;
    const size_t crlf = block.find("\r\n");
    const size_t lf = block.find('\n');
    if (crlf != std::string_view::npos)
        return lf == crlf + 1 ? 1 : 2;
    if (lf != std::string_view::npos)
        return 2;
    if (block.find('\r') != std::string_view::npos) {
        // A CR LF split between two blocks.
        if (block.back() == '\r' && next == '\n' && block.find('\r') == block.size() - 1)
            return 1;
        return 3;
    }
    return 0;
}

std::string_view LineEndConverter::Convert(std::string_view block, int next, std::string& out)
{
    if (style_ == 0)
        style_ = DecideLineEndStyle(block, next);
    const bool hasNul = std::memchr(block.data(), 0, block.size()) != nullptr;
    metNul_ = metNul_ || hasNul;
    if ((style_ == 0 || style_ == 1) && (!hasNul || nuls_ == NulHandling::Keep))
        return block; // CR LF text (or no line end yet) without NULs goes on as it is
    out.clear();
    out.reserve(block.size() * 2);
    for (char c : block) {
        if (c == '\0') {
            if (nuls_ == NulHandling::Drop)
                continue;
            if (nuls_ == NulHandling::Substitute)
                c = substitute_;
        }
        switch (style_) {
        case 2:
        case 4:
            if (c == '\r')
                continue;
            if (c == '\n') {
                out += "\r\n";
                continue;
            }
            break;
        case 3:
            if (c == '\r') {
                out += "\r\n";
                continue;
            }
            break;
        default: break;
        }
        out += c;
    }
    return out;
}

int64_t FileSize(const std::string& path)
{
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return -1;
    return static_cast<int64_t>(st.st_size);
}

ReadOutcome ReadFileText(const std::string& path, NulHandling nuls, char substitute, TextSink& sink)
{
    ReadOutcome outcome;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return outcome;
    struct stat st;
    if (fstat(fileno(f), &st) != 0 || S_ISDIR(st.st_mode)) {
        std::fclose(f);
        return outcome;
    }
    outcome.ok = true;
    const uint64_t length = static_cast<uint64_t>(st.st_size);
    LineEndConverter converter(nuls, substitute);
    // The byte after each block is read ahead, so a CR LF split between two
    // blocks is seen; it starts the next block.
    std::vector<char> buffer(kReadBlockSize);
    std::string converted;
    int pending = -1;
    while (outcome.bytesRead < length) {
        const size_t want = static_cast<size_t>(std::min<uint64_t>(kReadBlockSize, length - outcome.bytesRead));
        size_t have = 0;
        if (pending >= 0) {
            buffer[have++] = static_cast<char>(pending);
            pending = -1;
        }
        if (want > have)
            have += std::fread(buffer.data() + have, 1, want - have, f);
        if (have == 0)
            break;
        int next = -1;
        if (outcome.bytesRead + have < length) {
            const int c = std::fgetc(f);
            if (c != EOF)
                next = pending = c;
        }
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

bool FileHasNulls(const std::string& path)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    char block[1000];
    bool found = false;
    size_t got;
    while (!found && (got = std::fread(block, 1, sizeof block, f)) > 0)
        found = std::memchr(block, 0, got) != nullptr;
    std::fclose(f);
    return found;
}

uint64_t FileWriteTimeOf(const std::string& path)
{
    struct stat st;
    if (stat(path.c_str(), &st) != 0)
        return 0;
    // Seconds between 1601-01-01 and 1970-01-01.
    constexpr uint64_t kEpochDelta = 11644473600ull;
    const uint64_t seconds = static_cast<uint64_t>(st.st_mtim.tv_sec) + kEpochDelta;
    return seconds * 10000000ull + static_cast<uint64_t>(st.st_mtim.tv_nsec) / 100;
}
