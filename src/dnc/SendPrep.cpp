/*
 * Turns a program text into the bytes a machine receives and writes them to the send file.
 * PrepareSendFile drives the work: it edits the whole text in memory (final line end, NULs,
 * INCLUDE lines), narrows it to the range between the start and end sequences, then walks that
 * range line by line, filtering, closing each line with the machine's end of block and translating
 * to tape code. INCLUDE expansion comes before the sequence search, so a start or end sequence can
 * also be found in an included file. SendFileWriter buffers the output and keeps its first error,
 * so the result becomes ok only after its Close has succeeded.
 */
#include "dnc/SendPrep.h"

#include "dnc/TapeCode.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <new>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

namespace dnc {

namespace {

constexpr std::string_view kInclude = "*INCLUDE";

bool IsRegularFile(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Folds ASCII letters only and ignores the locale, so bytes above 127 in a file name must match
// exactly.
char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameTextNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i]))
            return false;
    return true;
}

// A regular file in `folder` whose name differs from `leaf` in letter case only.
std::string CaseInsensitiveMatch(const std::string& folder, const std::string& leaf)
{
    // The error_code forms make an unreadable or missing folder count as no match instead of
    // throwing; PrepareSendFile catches nothing but bad_alloc. Directory order is unspecified, so
    // when several names differ only in case, whichever is listed first wins.
    std::error_code ec;
    std::filesystem::directory_iterator it(folder.empty() ? "." : folder, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        const std::string n = it->path().filename().string();
        if (SameTextNoCase(n, leaf) && IsRegularFile(it->path().string()))
            return it->path().string();
    }
    return {};
}

std::string Join(const std::string& folder, const std::string& name)
{
    if (folder.empty())
        return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// Reads a whole regular file of at most kMaxIncludeBytes; false for anything
// else (a FIFO or a device would never end).
bool ReadIncludeFile(const std::string& path, std::string& bytes)
{
    // O_NONBLOCK keeps the open of a FIFO without a writer from hanging. The type and size are
    // then checked on the open descriptor, so they belong to the very file that is read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<uint64_t>(st.st_size) <= kMaxIncludeBytes;
    if (ok) {
        bytes.resize(static_cast<std::size_t>(st.st_size));
        std::size_t got = 0;
        while (got < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            got += static_cast<std::size_t>(n);
        }
        bytes.resize(got);
    }
    ::close(fd);
    return ok;
}

// The send file, written through a buffer.
class SendFileWriter {
public:
    explicit SendFileWriter(const std::string& path) : path_(path)
    {
        fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd_ < 0)
            error_ = std::strerror(errno);
        buffer_.reserve(kBuffer);
    }
    ~SendFileWriter()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    bool ok() const { return error_.empty(); }
    std::string error() const { return "Unable to write to " + path_ + ": " + error_; }
    uint64_t written() const { return written_; }
    void Append(std::string_view bytes)
    {
        buffer_.append(bytes);
        if (buffer_.size() >= kBuffer)
            Flush();
    }
    // Has to run before written() is read, since bytes still in the buffer are not counted. The
    // close result is checked because some write errors show up only there, but an earlier error
    // is kept. Clearing fd_ stops the destructor from closing the descriptor twice.
    bool Close()
    {
        Flush();
        if (fd_ >= 0 && ::close(fd_) != 0 && ok())
            error_ = std::strerror(errno);
        fd_ = -1;
        return ok();
    }

private:
    static constexpr std::size_t kBuffer = 1 << 20;
    // Repeats partial and interrupted writes until the buffer is out. After an error the loop no
    // longer runs, yet the buffer is still emptied, so later Append calls discard their bytes and
    // memory stays bounded; the caller learns of it from ok() or Close().
    void Flush()
    {
        std::size_t done = 0;
        while (ok() && done < buffer_.size()) {
            const ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                error_ = std::strerror(errno);
            else
                done += static_cast<std::size_t>(n);
        }
        written_ += done;
        buffer_.clear();
    }
    std::string path_;
    int fd_ = -1;
    std::string error_;
    std::string buffer_;
    uint64_t written_ = 0;
};

// Expands the INCLUDE lines of `text` in one pass over it (the files are
// read first, so the result is allocated once). An included file's own
// INCLUDE lines go out with a blank for the asterisk; a file without a final
// line end gets one. False with `error` set when a file is missing.
bool ExpandIncludes(const std::string& text, const std::string& folder, std::string& out, std::string& error)
{
    struct Include {
        std::size_t start, end; // 1-based "(" and the line's LF, as ParseIncludeLine gives them
        const std::string* bytes;
    };
    std::vector<Include> includes;
    // A file named again is read once per preparation.
    std::unordered_map<std::string, std::string> files;
    // An upper bound for the result: the whole text, INCLUDE lines counted too, plus each file and
    // 2 bytes for a CR LF that may have to be added.
    std::size_t size = text.size();
    for (std::size_t p = text.find(kInclude); p != std::string::npos;) {
        std::size_t start = 0, end = 0;
        const std::string name = ParseIncludeLine(text, p + 1, start, end);
        auto known = files.find(name);
        if (known == files.end()) {
            // A start of 0 means that no "(" stands before the "*INCLUDE". The path then stays
            // empty and the preparation fails like one with a missing file.
            const std::string path = start ? ResolveIncludeFile(name, folder) : std::string();
            std::string read;
            if (path.empty() || !ReadIncludeFile(path, read)) {
                error = "File " + name + " requested by INCLUDE was not found";
                return false;
            }
            known = files.emplace(name, std::move(read)).first;
        }
        // The pointer stays valid while more files are added, because an unordered_map does not
        // move its elements when it rehashes.
        includes.push_back({start, end, &known->second});
        size += known->second.size() + 2;
        p = text.find(kInclude, end);
    }
    out.clear();
    out.reserve(size);
    std::size_t copied = 0;
    for (const Include& inc : includes) {
        const std::string& bytes = *inc.bytes;
        // Copies the text between the previous INCLUDE line and this "(". Start is 1-based, so
        // start - 1 is the index of the "(". End, the 1-based position of the LF, is also the
        // 0-based index just after it, so copying resumes there and whatever follows the ")" on
        // that line is dropped.
        out.append(text, copied, inc.start - 1 - copied);
        const std::size_t from = out.size();
        out += bytes;
        // Searching from `from` limits the change to the bytes just added. The file's text is not
        // scanned for further includes, so files that name each other cannot cause endless
        // expansion.
        for (std::size_t q = out.find(kInclude, from); q != std::string::npos; q = out.find(kInclude, q + 1))
            out[q] = ' ';
        if (!bytes.empty() && bytes.back() != '\n' && bytes.back() != '\r')
            out += "\r\n";
        copied = inc.end;
    }
    out.append(text, copied, std::string::npos);
    return true;
}

} // namespace

std::string ParseIncludeLine(std::string_view text, std::size_t position, std::size_t& start, std::size_t& end)
{
    start = end = 0;
    if (position < 1 || position > text.size())
        return {};
    // In "(*INCLUDE SUB1)" plus LF, position is 2 and start becomes 1. The name search begins at
    // index 9, stops at the ")" at index 14 and trims to "SUB1"; the LF at index 15 makes end 16.
    std::size_t i = position - 1; // 1-based position of the character before
    while (i >= 1 && text[i - 1] == ' ')
        --i;
    if (i < 1 || text[i - 1] != '(')
        return {};
    start = i;
    const std::size_t after = position - 1 + kInclude.size(); // 0-based, after "*INCLUDE"
    const std::size_t lf = text.find('\n', std::min(after, text.size()));
    end = lf == std::string_view::npos ? text.size() : lf + 1;
    std::size_t stop = text.find_first_of(")\n", std::min(after, text.size()));
    if (stop == std::string_view::npos)
        stop = text.size();
    // Without a ")" the name runs to the LF, and the trimming also removes the CR of a CR LF line
    // end. The std::min keeps b from passing e when the text ends early.
    std::size_t b = std::min(after, stop), e = stop;
    while (b < e && static_cast<unsigned char>(text[b]) <= 32)
        ++b;
    while (e > b && static_cast<unsigned char>(text[e - 1]) <= 32)
        --e;
    return std::string(text.substr(b, e - b));
}

// "N10 " followed by CR LF counts as empty, while "N10 G0" does not because of the G. The check
// works on ASCII, so it has to come before any tape code translation.
bool IsEmptyBlock(const char* block, std::size_t length, bool spacesOnly)
{
    if (length == 0 || block[0] == '\r' || block[0] == '\n' || block[0] == '\0')
        return true;
    for (std::size_t i = 0; i < length; ++i) {
        const char c = block[i];
        if (spacesOnly) {
            if (c != ' ')
                return false;
        } else if (!((c >= '0' && c <= '9') || c == ')' || c == 'N' || c == 'n' || c == ' ' || c == '\r' ||
                     c == '\n' || c == '\0')) {
            return false;
        }
    }
    return true;
}

std::string ResolveIncludeFile(const std::string& written, const std::string& documentFolder)
{
    std::string name = written;
    for (char& c : name)
        if (c == '\\')
            c = '/';
    if (name.empty())
        return {};
    const bool windowsPath = name.size() >= 2 && name[1] == ':' &&
                             ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
    std::vector<std::string> candidates;
    if (windowsPath) {
        // The drive and folders are dropped: both "C:/NC/SUB1.NC" and "C:SUB1.NC" give "SUB1.NC".
        // A name ending in a separator leaves nothing to look up.
        const std::string leaf = name.substr(name.find_last_of(":/") + 1);
        if (!leaf.empty()) {
            if (!documentFolder.empty())
                candidates.push_back(Join(documentFolder, leaf));
            candidates.push_back(leaf);
        }
    } else if (name[0] == '/') {
        candidates.push_back(name);
    } else {
        if (!documentFolder.empty())
            candidates.push_back(Join(documentFolder, name));
        candidates.push_back(name);
    }
    // Exact names are tried in all candidate folders before letter case is ignored in any, so an
    // exact match in the current folder beats a near match in the document's folder.
    for (const std::string& c : candidates)
        if (IsRegularFile(c))
            return c;
    for (const std::string& c : candidates) {
        const std::size_t slash = c.find_last_of('/');
        // For a file directly under the root, slash is 0 and the folder must stay "/"; an empty
        // folder would be read as the current one. Only the last part is matched without case, so
        // folder names must be exact.
        const std::string folder = slash == std::string::npos ? std::string() : c.substr(0, slash + (slash == 0));
        const std::string leaf = slash == std::string::npos ? c : c.substr(slash + 1);
        if (leaf.empty())
            continue;
        std::string match = CaseInsensitiveMatch(folder, leaf);
        if (!match.empty())
            return match;
    }
    return {};
}

SendResult PrepareSendFile(SendRequest request, const MEntry& m)
{
    SendResult r;
    r.sendStartLine = request.startLine;
    try {
        std::string& text = request.text;
        const bool includes = m.processIncludes && text.find(kInclude) != std::string::npos;
        // The line loop below sends only lines that have a line end, so without this the last line
        // would be lost.
        if (text.empty() || (text.back() != '\r' && text.back() != '\n'))
            text += '\n';
        // Done before the expansion, so the bytes of included files are not substituted.
        if (request.nullSubstitute != 0)
            for (char& c : text)
                if (static_cast<unsigned char>(c) == request.nullSubstitute)
                    c = '\0';
        if (includes) {
            std::string expanded;
            if (!ExpandIncludes(text, request.documentFolder, expanded, r.error)) {
                // Opening truncates, so this leaves an empty send file rather than the contents of
                // an earlier preparation.
                SendFileWriter(request.outputPath).Close();
                return r;
            }
            text.swap(expanded);
        }

        SendFileWriter out(request.outputPath);
        if (!out.ok()) {
            r.error = out.error();
            return r;
        }

        std::size_t pos = 0;
        std::size_t length = text.size();
        const std::string startSeq = m.Trigger(kStartSequence);
        const std::string endSeq = m.Trigger(kEndSequence);
        // The start sequence is looked for only in a send from the top; a send from a mark begins
        // at its own line.
        if (!startSeq.empty() && request.startLine == 0) {
            const std::size_t at = text.find(startSeq);
            if (at != std::string::npos) {
                pos = at + startSeq.size();
                r.sendStartLine = static_cast<int>(std::count(text.begin(), text.begin() + pos, '\n'));
            } else if (request.cancelWithoutStartSequence && request.cancelWithoutStartSequence()) {
                out.Close();
                r.error = "Cancelled by user";
                return r;
            }
        }
        if (!endSeq.empty()) {
            // With "%" as both sequences, the text "%", LF, "G0", LF, "%", LF has them at 0 and 5:
            // pos becomes 1 and length 5. If the shared sequence occurs once, it is the start and
            // the text is sent to its end.
            std::size_t at = text.find(endSeq);
            if (at != std::string::npos && endSeq == startSeq)
                at = text.find(endSeq, at + 1);
            if (at != std::string::npos)
                length = at;
        }

        const bool eia = m.charCode == 1;
        const bool filtering = m.noSendNulls || m.noSendSpaces || m.noSendComments || m.noSendLT32 ||
                               m.noSendGT127 || !m.filterDn.empty() || eia;
        TapeTable table{};
        if (eia)
            BuildTapeCodeTable(table, 0);
        std::array<bool, 256> inFilter{};
        for (char c : m.filterDn)
            if (c != '\0')
                inFilter[static_cast<unsigned char>(c)] = true;
        const std::string_view eob = eia ? "\r" : m.eob == 1 ? "\r" : m.eob == 2 ? "\n" : "\r\n";

        std::string line;
        int lineNo = 0;
        while (pos < length) {
            std::size_t lineEnd = text.find_first_of("\r\n", pos);
            // A line goes out only if its line end lies before length, so the line on which the
            // end sequence begins is left out whole.
            if (lineEnd == std::string::npos || lineEnd >= length)
                break;
            line.clear();
            if (!filtering) {
                line.append(text, pos, lineEnd - pos);
                line += eob;
            } else {
                bool open = false;
                // Decides on one byte and tracks in `open` whether it is inside a comment, so it
                // must see the bytes of a line in order. Blanks inside a comment survive
                // noSendSpaces. The filterDn test comes last, so a "(" that is itself filtered
                // still opens the comment.
                auto keep = [&](unsigned char c) {
                    if (c == 0 && m.noSendNulls)
                        return false;
                    if (c < 32 && c != '\n' && c != '\r' && m.noSendLT32)
                        return false;
                    if (c > 127 && m.noSendGT127)
                        return false;
                    if (c == ' ' && !open && m.noSendSpaces)
                        return false;
                    const bool wasOpen = open;
                    if (c == '(')
                        open = true;
                    else if (c == ')' || c == '\r' || c == '\n')
                        open = false;
                    // The "(" has already set open and goes too; wasOpen catches the closing ")".
                    // A ")" without a "(" is kept. "N20 (DRILL)" becomes "N20 ", which is then
                    // skipped below as an empty block.
                    if (m.noSendComments && (open || (c == ')' && wasOpen)))
                        return false;
                    return !(c != 0 && inFilter[c]);
                };
                for (std::size_t i = pos; i < lineEnd; ++i)
                    if (keep(static_cast<unsigned char>(text[i])))
                        line += text[i];
                // The end of block passes the same filters, so a CR or LF listed in filterDn is
                // not sent. CR and LF also end an unclosed comment, which is why noSendComments
                // does not swallow them.
                for (char c : eob)
                    if (keep(static_cast<unsigned char>(c)))
                        line += c;
            }
            ++lineNo;
            if (m.noSendComments && IsEmptyBlock(line.data(), line.size(), false)) {
                r.skippedLines.push_back(lineNo);
            } else {
                // A character without a tape code goes as 0xFF, all holes
                // punched: the machine reads it as a deleted character.
                if (eia)
                    for (char& c : line)
                        c = static_cast<char>(table[static_cast<unsigned char>(c)]);
                out.Append(line);
            }
            // CR LF is one line end, a lone CR or LF another, so lineNo does not count a CR LF
            // line twice.
            pos = lineEnd + (text[lineEnd] == '\r' && lineEnd + 1 < text.size() && text[lineEnd + 1] == '\n' ? 2 : 1);
        }

        r.sendEobChar = m.eob == 1 ? '\r' : '\n';
        if (eia)
            r.sendEobChar = table[r.sendEobChar];
        if (!out.Close()) {
            r.error = out.error();
            return r;
        }
        r.bytes = out.written();
        r.ok = true;
    } catch (const std::bad_alloc&) {
        // Drops half-filled results such as skippedLines. The error stays empty and outOfMemory
        // alone reports the failure.
        r = SendResult();
        r.outOfMemory = true;
    }
    return r;
}

} // namespace dnc
