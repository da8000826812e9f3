#pragma once
// A checksum of what a bench made (FNV-1a over 32-bit words), printed so
// that a faster version of the code can show it makes the same.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace bench {

struct Checksum {
    uint64_t h = 14695981039346656037ull;
    void Add(const void* bytes, size_t n)
    {
        const auto* b = static_cast<const unsigned char*>(bytes);
        for (size_t i = 0; i < n; i += 4) {
            uint32_t w = 0;
            std::memcpy(&w, b + i, n - i < 4 ? n - i : 4);
            h = (h ^ w) * 1099511628211ull;
        }
    }
    // The count, then the elements.
    template <class T>
    void AddAll(const std::vector<T>& v)
    {
        const uint64_t n = v.size();
        Add(&n, sizeof n);
        if (!v.empty())
            Add(v.data(), v.size() * sizeof(T));
    }
};

} // namespace bench
