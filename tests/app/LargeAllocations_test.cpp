// The program's operator new marks a large block for huge pages before it is
// written (so a big document's buffers fault in 2 MB at a time), leaves small
// ones as they are, and still throws bad_alloc for what cannot be had.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <new>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// The VmFlags line of the mapping that holds p, empty when none does.
std::string FlagsOfMappingAt(const void* p)
{
    const auto at = reinterpret_cast<std::uintptr_t>(p);
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool inside = false;
    while (std::getline(smaps, line)) {
        unsigned long from = 0, to = 0;
        char dash = 0;
        std::istringstream head(line);
        if (line.find("VmFlags:") == 0) {
            if (inside)
                return line;
            continue;
        }
        if ((head >> std::hex >> from >> dash >> to) && dash == '-' && line.find(' ') != std::string::npos)
            inside = at >= from && at < to;
    }
    return {};
}

bool HugePagesOnAdvice()
{
    struct stat st;
    return stat("/sys/kernel/mm/transparent_hugepage/enabled", &st) == 0;
}

TEST(LargeAllocations, ALargeBlockIsMarkedForHugePagesAndASmallOneIsNot)
{
    if (!HugePagesOnAdvice())
        GTEST_SKIP() << "no transparent huge pages on this system";
    // As the editor component makes its buffers: a vector zero-filled as it grows.
    std::vector<char> big(size_t{48} << 20);
    const std::string bigFlags = FlagsOfMappingAt(big.data() + big.size() / 2);
    ASSERT_FALSE(bigFlags.empty());
    EXPECT_NE(bigFlags.find(" hg"), std::string::npos) << bigFlags;
    for (size_t i = 0; i < big.size(); i += 4096)
        ASSERT_EQ(big[i], 0);
    big[big.size() - 1] = 7;
    EXPECT_EQ(big.back(), 7);

    const auto small = std::make_unique<char[]>(size_t{1} << 20);
    EXPECT_EQ(FlagsOfMappingAt(small.get() + 1000).find(" hg"), std::string::npos);
}

TEST(LargeAllocations, WhatCannotBeHadThrowsBadAlloc)
{
    const size_t huge = size_t{1} << 60;
    EXPECT_THROW(static_cast<void>(std::make_unique<char[]>(huge)), std::bad_alloc);
}

} // namespace
