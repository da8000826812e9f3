/*
 * Loads a whole program file into a local buffer in one read, then mends line ends, letter case
 * and NUL bytes there. The caller's string is assigned in the last step, so each earlier return
 * leaves it as it was.
 */
#include "rastrel/NcFileReader.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <sys/stat.h>

namespace rastrel {

int ReadNCFile(std::string& text, const char* path, bool upperCase)
{
    if (!path)
        return -2;
    std::FILE* f = std::fopen(path, "rb");
    if (!f)
        return -2;
    struct stat st {};
    // On Linux fopen can open a directory for reading, so the file type is tested before the size
    // is used.
    if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) {
        std::fclose(f);
        return -2;
    }
    if (st.st_size > kMaxNcFileSize) {
        std::fclose(f);
        return -1;
    }
    std::string buf;
    try {
        buf.resize(static_cast<std::size_t>(st.st_size));
    } catch (const std::bad_alloc&) {
        std::fclose(f);
        return -1;
    }
    const std::size_t got = buf.empty() ? 0 : std::fread(buf.data(), 1, buf.size(), f);
    std::fclose(f);
    buf.resize(got);

    const std::size_t n = buf.size();
    if (buf.find("\n\r\r") != std::string::npos)
        for (char& c : buf)
            if (c == '\r')
                c = '\n';
    if (n >= 4 && buf[n - 2] == '\r' && buf[n - 1] == '\n')
        buf[n - 2] = '\0';
    if (upperCase)
        for (char& c : buf)
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
    std::size_t len = std::strlen(buf.c_str());
    // With 100 bytes, a first NUL at index 89 is replaced (99 < 100); at index 90 the text is cut
    // there.
    if (len + 10 < n) {
        for (char& c : buf)
            if (c == '\0')
                c = '~';
        len = n;
    }
    buf.resize(len);
    text = std::move(buf);
    return 0;
}

}  // namespace rastrel
