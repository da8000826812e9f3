/*
 * Checks how a file's bytes become text: line ends turned into CR LF, NUL bytes replaced, dropped
 * or kept, and the result handed on in blocks. Several tests go through Read, which writes the
 * bytes to a temporary file, runs ReadFileText into a StringSink and returns the joined blocks.
 * Others call LineEndConverter directly, passing each block together with the byte that follows
 * it, so that a CR LF cut in two can be told from a bare CR. One of these compares the converter
 * with a simple model of the same rule on random input.
 */
#include "platform/FileTextReader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class StringSink : public TextSink {
public:
    void Text(std::string_view text) override
    {
        all.append(text);
        // Counts the calls, so a test can see how the text was cut up as well as what it says.
        ++blocks;
    }
    std::string all;
    int blocks = 0;
};

class TempFile {
public:
    explicit TempFile(const std::string& bytes)
    {
        // The process id keeps parallel test runs apart, and the counter keeps apart files that
        // are alive at the same time in one run.
        path_ = (fs::temp_directory_path() / ("tessik_reader_" + std::to_string(::getpid()) + "_" +
                                              std::to_string(counter_++)))
                    .string();
        // The stream is a temporary that closes at the end of this statement, so the bytes are on
        // file before a reader opens the path. Binary mode keeps the line ends as given.
        std::ofstream(path_, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    ~TempFile() { fs::remove(path_); }
    const std::string& path() const { return path_; }

private:
    std::string path_;
    static inline int counter_ = 0;
};

// The file is gone again when this returns. A failed read is reported but does not stop the test,
// and out and blocks are filled only when they are not null.
std::string Read(const std::string& bytes, NulHandling nuls = NulHandling::Substitute, ReadOutcome* out = nullptr,
                 int* blocks = nullptr)
{
    TempFile f(bytes);
    StringSink sink;
    // 172 is 0xAC, the byte the expected texts show in place of a NUL.
    ReadOutcome o = ReadFileText(f.path(), nuls, static_cast<char>(172), sink);
    EXPECT_TRUE(o.ok);
    if (out)
        *out = o;
    if (blocks)
        *blocks = sink.blocks;
    return sink.all;
}

struct ReadCase {
    // Becomes part of the test's name, so it must be unique and hold only characters GoogleTest
    // accepts there.
    const char* name;
    std::string input;
    std::string expected;
    // 0 for no line end, 1 for CR LF only, 2 for LF only, 3 for CR only, 4 for a mixture.
    int style;
};

class ReaderCases : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReaderCases, ConvertsLineEnds)
{
    ReadOutcome o;
    EXPECT_EQ(Read(GetParam().input, NulHandling::Substitute, &o), GetParam().expected);
    EXPECT_EQ(o.style, GetParam().style);
}

// The NUL case gives its length, as a plain literal would end at the NUL. Its expected text is
// split after \xAC because the B would otherwise be read as another hex digit.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReaderCases,
    ::testing::Values(ReadCase{"LfCrCrIsThreeLineEnds", "A\n\r\rB", "A\r\n\r\n\r\nB", 4},
                      ReadCase{"BareLfBeforeCrLf", "A\nB\r\nC", "A\r\nB\r\nC", 4},
                      ReadCase{"LfOnly", "A\nB\n", "A\r\nB\r\n", 2},
                      ReadCase{"CrOnly", "A\rB", "A\r\nB", 3},
                      ReadCase{"CrLfUnchanged", "A\r\nB\r\n", "A\r\nB\r\n", 1},
                      ReadCase{"StrayLfAfterCrLf", "A\r\nB\nC", "A\r\nB\r\nC", 4},
                      ReadCase{"BareCrBetweenLfs", "N10 G0 X1\nN20 G1 X2\rN30 G1 X3\n",
                               "N10 G0 X1\r\nN20 G1 X2\r\nN30 G1 X3\r\n", 4},
                      ReadCase{"LfCrIsTwoLineEnds", "A\n\rB\r\n", "A\r\n\r\nB\r\n", 4},
                      ReadCase{"TrailingBareCr", "A\r", "A\r\n", 3},
                      ReadCase{"NoLineEnd", "G1 X1", "G1 X1", 0},
                      ReadCase{"NoFinalLineEnd", "A\r\nB", "A\r\nB", 1},
                      ReadCase{"Empty", "", "", 0},
                      ReadCase{"NulBecomesSubstitute", std::string("A\0B", 3), "A\xAC" "B", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FileTextReader, NulBytesDroppedOrKept)
{
    ReadOutcome o;
    EXPECT_EQ(Read(std::string("A\0B\0", 4), NulHandling::Drop, &o), "AB");
    EXPECT_TRUE(o.metNul);
    EXPECT_EQ(Read(std::string("A\0B", 3), NulHandling::Keep, &o), std::string("A\0B", 3));
    // Reuses o, which still has metNul from before, to show that a file without NUL reports false.
    EXPECT_EQ(Read("AB", NulHandling::Drop, &o), "AB");
    EXPECT_FALSE(o.metNul);
}

TEST(FileTextReader, HighBytesAndLongLinesExact)
{
    std::string line;
    // Runs through 0x80 to 0xFF again and again, so the line holds no CR, LF or NUL and is longer
    // than three blocks.
    for (int i = 0; i < 200000; ++i)
        line += static_cast<char>(0x80 + i % 0x80);
    EXPECT_EQ(Read(line + "\r\n" + line), line + "\r\n" + line);
    EXPECT_EQ(Read(line + "\n" + line), line + "\r\n" + line);
}

TEST(FileTextReader, BlocksOfAtMost65534Bytes)
{
    int blocks = 0;
    Read(std::string(65534, 'x'), NulHandling::Substitute, nullptr, &blocks);
    EXPECT_EQ(blocks, 1);
    Read(std::string(65535, 'x'), NulHandling::Substitute, nullptr, &blocks);
    EXPECT_EQ(blocks, 2);
}

TEST(FileTextReader, LineEndsAcrossTheBlockEdge)
{
    // The first line end lies in the second block: LF file.
    const std::string head(70000, 'x');
    // The first block is 65534 x's, so 4466 more come before the first LF.
    EXPECT_EQ(Read(head + "\nA\nB"), head + "\r\nA\r\nB");
    // A CR LF split between the first and the second block stays one line end,
    // in an unchanged block and in a converted one.
    const std::string split = std::string(65533, 'y') + "\r\nA\r\nB";
    EXPECT_EQ(Read(split), split);
    // The leading LF forces a conversion in the first block; 1 + 65532 + 1 bytes again put the CR
    // last.
    const std::string convertedSplit = "\n" + std::string(65532, 'y') + "\r\nA\nB";
    EXPECT_EQ(Read(convertedSplit), "\r\n" + std::string(65532, 'y') + "\r\nA\r\nB");
    // A bare CR at the block's end and a bare LF at the next block's start are two.
    const std::string crThenLf = std::string(65533, 'z') + "\r" + "Q\nR";
    EXPECT_EQ(Read(crThenLf), std::string(65533, 'z') + "\r\nQ\r\nR");
    // Mixed ends in every block: every byte but the line ends is kept.
    std::string mixed, expected;
    for (int i = 0; i < 30000; ++i) {
        // Each body starts with N, so a CR ending one line never meets an LF from the next and
        // every end counts once.
        const std::string body = "N" + std::to_string(i) + (i % 7 == 0 ? std::string("\xAC\x80\t") : std::string());
        mixed += body + (i % 3 == 0 ? "\r\n" : i % 3 == 1 ? "\n" : "\r");
        expected += body + "\r\n";
    }
    EXPECT_EQ(Read(mixed), expected);
}

// Every split of a text into two blocks gives the same result as one block.
TEST(FileTextReader, BlockSplitsGiveTheSameText)
{
    const std::string text = "A\r\n\r\rB\n\rC\r\n\nD\r";
    LineEndConverter whole(NulHandling::Substitute, '~');
    std::string buf;
    const std::string once(whole.Convert(text, -1, buf));
    EXPECT_EQ(once, "A\r\n\r\n\r\nB\r\n\r\nC\r\n\r\nD\r\n");
    // Cut 2, for instance, gives "A\r" with LF as the next byte, and the pair must still come out
    // as one line end.
    for (size_t cut = 1; cut < text.size(); ++cut) {
        LineEndConverter c(NulHandling::Substitute, '~');
        std::string b1, b2;
        std::string got(c.Convert(std::string_view(text).substr(0, cut), static_cast<unsigned char>(text[cut]), b1));
        got += c.Convert(std::string_view(text).substr(cut), -1, b2);
        EXPECT_EQ(got, once) << "cut at " << cut;
    }
}

// The converter against a byte-by-byte statement of its rule: the same text,
// line-end kinds, line-end map and NUL flag for random texts cut into random
// blocks (runs longer and shorter than the 16 bytes looked at in one step,
// line ends at every place of them and at the blocks' edges).
TEST(FileTextReader, ConverterMatchesTheRuleByteForByte)
{
    struct Expected {
        std::string text;
        std::vector<LineEndMap::Kind> ends;
        int style = 0;
        bool nul = false;
    };
    auto rule = [](const std::string& in, NulHandling nuls, char substitute) {
        Expected e;
        // The first kind sets the style, and a different one makes it mixed for good: LF, LF, CR
        // gives kLfEnds, kLfEnds, kMixedEnds.
        auto met = [&](LineEndMap::Kind k, int kind) {
            e.ends.push_back(k);
            e.style = e.style == 0 || e.style == kind ? kind : kMixedEnds;
        };
        for (size_t i = 0; i < in.size(); ++i) {
            const char c = in[i];
            // Must be tested before the bare CR, and skips the LF so that it is not counted again.
            if (c == '\r' && i + 1 < in.size() && in[i + 1] == '\n') {
                met(LineEndMap::CrLf, kCrLfEnds);
                e.text += "\r\n";
                ++i;
            } else if (c == '\r' || c == '\n') {
                met(c == '\r' ? LineEndMap::Cr : LineEndMap::Lf, c == '\r' ? kCrEnds : kLfEnds);
                e.text += "\r\n";
            } else if (c == '\0') {
                // The flag is set whatever happens to the byte, even when it is dropped.
                e.nul = true;
                if (nuls != NulHandling::Drop)
                    e.text += nuls == NulHandling::Keep ? '\0' : substitute;
            } else {
                e.text += c;
            }
        }
        return e;
    };
    // A fixed seed makes a failing round repeatable.
    std::mt19937 rng(68);
    // A list of characters, not a string literal, so sizeof is exactly 8 and the NUL is one of the
    // choices.
    const char alphabet[] = {'G', '1', ' ', '\r', '\n', '\0', '\xAC', '\xFF'};
    for (int round = 0; round < 2000; ++round) {
        // Mostly plain bytes with a line end or NUL now and then, or dense.
        const unsigned plainShare = rng() % 2 ? 97 : 50;
        std::string in;
        const size_t n = rng() % 400;
        for (size_t i = 0; i < n; ++i)
            in += rng() % 100 < plainShare ? static_cast<char>('A' + rng() % 26) : alphabet[rng() % sizeof alphabet];
        const NulHandling nuls = static_cast<NulHandling>(rng() % 3);
        const Expected want = rule(in, nuls, '~');
        LineEndMap map;
        LineEndConverter c(nuls, '~', &map);
        std::string got;
        for (size_t at = 0; at < in.size();) {
            const size_t len = std::min<size_t>(in.size() - at, 1 + rng() % 70);
            // -1 means that nothing follows. Without the cast, a byte 0xFF would also become -1
            // where char is signed.
            const int next = at + len < in.size() ? static_cast<unsigned char>(in[at + len]) : -1;
            std::string buffer;
            got += c.Convert(std::string_view(in).substr(at, len), next, buffer);
            at += len;
        }
        SCOPED_TRACE("round " + std::to_string(round));
        ASSERT_EQ(got, want.text);
        ASSERT_EQ(c.Style(), want.style);
        ASSERT_EQ(c.MetNul(), want.nul);
        // The counts must agree before At is called with indexes taken from the expected list.
        ASSERT_EQ(map.Recorded(), want.ends.size());
        for (size_t k = 0; k < want.ends.size(); ++k)
            ASSERT_EQ(map.At(k), want.ends[k]) << "line end " << k;
    }
}

TEST(FileTextReader, MissingFileFailsWithoutText)
{
    StringSink sink;
    // Called directly, because Read expects the file to open.
    ReadOutcome o = ReadFileText("/nonexistent/tessik/file.nc", NulHandling::Substitute, '~', sink);
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(sink.blocks, 0);
    EXPECT_EQ(FileSize("/nonexistent/tessik/file.nc"), -1);
    EXPECT_FALSE(FileHoldsByte("/nonexistent/tessik/file.nc", '\0'));
    EXPECT_EQ(FileWriteTimeOf("/nonexistent/tessik/file.nc"), 0u);
}

TEST(FileTextReader, FileHoldsNulAndWriteTime)
{
    TempFile none("abc");
    // The NUL is the last of 2501 bytes, so the search has to reach the file's end.
    TempFile late(std::string(2500, 'a') + std::string(1, '\0'));
    EXPECT_FALSE(FileHoldsByte(none.path(), '\0'));
    EXPECT_TRUE(FileHoldsByte(late.path(), '\0'));
    const uint64_t t = FileWriteTimeOf(none.path());
    // After 2020 and before 2100, in 100 ns units since 1601.
    EXPECT_GT(t, 132223104000000000ull);
    EXPECT_LT(t, 157469184000000000ull);
}

TEST(FileTextReader, RandomAndTruncatedInputAlwaysReturnsWholeLines)
{
    std::mt19937 rng(12345);
    const char alphabet[] = {'A', '1', ' ', '\r', '\n', '\0', '\xAC', '\xFF'};
    for (int round = 0; round < 300; ++round) {
        std::string bytes;
        const int n = static_cast<int>(rng() % 3000);
        for (int i = 0; i < n; ++i)
            bytes += alphabet[rng() % sizeof alphabet];
        ReadOutcome o;
        // The cut runs from 0 to the full size, so empty and whole inputs can both occur.
        const std::string out = Read(bytes.substr(0, rng() % (bytes.size() + 1)), NulHandling::Substitute, &o);
        ASSERT_EQ(out.find('\0'), std::string::npos);
        {
            // Every line end is CR LF.
            for (size_t i = 0; i < out.size(); ++i) {
                // This check finds a bare LF and the next a bare CR; only both together prove that
                // the ends are paired.
                if (out[i] == '\n') {
                    ASSERT_TRUE(i > 0 && out[i - 1] == '\r');
                }
                if (out[i] == '\r') {
                    ASSERT_TRUE(i + 1 < out.size() && out[i + 1] == '\n');
                }
            }
        }
    }
}

} // namespace
