/*
 * Turns short NC program texts into send files with dnc::PrepareSendFile and compares the bytes,
 * line numbers and error text that come back. In the fixture tests a case changes the shared
 * machine entry, calls Prepare(), then reads the output file through Sent(). Settings stay on the
 * machine from one step of a test to the next, and each Prepare() uses the same output path, so
 * the order of the steps matters. The tape code tables, the include line parser and the empty
 * block check are also called directly, without a file.
 */
#include "dnc/SendPrep.h"
#include "dnc/TapeCode.h"
#include "platform/AtomicFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using dnc::MEntry;
using namespace std::string_literals;

namespace {

class SendPrep : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id and the test name keep tests that run in parallel processes out of each
        // other's folders.
        dir = fs::temp_directory_path() / ("sendprep_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "docs");
        out = (dir / "send.tmp").string();
        machine.handshake = 0;
        machine.parity = 0;
    }
    void TearDown() override { fs::remove_all(dir); }
    void File(const std::string& name, const std::string& bytes)
    {
        std::ofstream((dir / name).string(), std::ios::binary) << bytes;
    }
    // Runs the preparation with the machine as it stands. Read Sent() before the next call, which
    // uses the same output path.
    dnc::SendResult Prepare(const std::string& text, int startLine = 0)
    {
        dnc::SendRequest r;
        r.text = text;
        r.startLine = startLine;
        r.outputPath = out;
        r.documentFolder = (dir / "docs").string();
        // Counts the questions about a missing start sequence and answers with `cancel`: true
        // gives up, false sends the whole text.
        r.cancelWithoutStartSequence = [this] {
            ++asked;
            return cancel;
        };
        return dnc::PrepareSendFile(r, machine);
    }
    std::string Sent() const
    {
        std::string bytes;
        platform::AtomicFile::Read(out, bytes);
        return bytes;
    }
    fs::path dir;
    std::string out;
    MEntry machine;
    int asked = 0;
    bool cancel = false;
};

TEST_F(SendPrep, EndOfBlockByMachine)
{
    // The text has no line end of its own, so the one expected is added. With CR LF the end of
    // block character is the last byte, LF.
    struct Case {
        int eob;
        const char* sent;
        unsigned char wire;
    } cases[] = {{0, "G0 X1\r\n", '\n'}, {1, "G0 X1\r", '\r'}, {2, "G0 X1\n", '\n'}};
    for (const Case& c : cases) {
        machine.eob = c.eob;
        const auto r = Prepare("G0 X1");
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(Sent(), c.sent);
        EXPECT_EQ(r.bytes, std::string(c.sent).size());
        EXPECT_EQ(r.sendEobChar, c.wire);
    }
}

TEST_F(SendPrep, LineEndsOfTheTextAndNulSubstitute)
{
    // CR LF is one line end, a lone CR or LF one each, LF CR two.
    const auto r = Prepare("A\r\nB\rC\nD\n\rE\xac" "F\r\n");
    ASSERT_TRUE(r.ok);
    // The LF CR after D leaves an empty line before E. The byte 0xAC goes out as NUL, and the s
    // suffix keeps the expected string from ending there.
    EXPECT_EQ(Sent(), "A\r\nB\r\nC\r\nD\r\n\r\nE\0F\r\n"s);
}

TEST_F(SendPrep, EiaTapeCode)
{
    machine.charCode = 1;
    machine.eob = 1;
    auto r = Prepare("N10 G1 X-1.5\r\n$");
    ASSERT_TRUE(r.ok) << r.error;
    // Three 0x80 close the data: the end of the first line, the "$", which has the same code, and
    // the end added to the last line.
    EXPECT_EQ(Sent(), "\x45\x01\x20\x10\x67\x01\x10\x37\x40\x01\x6B\x15\x80"
                      "\x80\x80");
    EXPECT_EQ(r.sendEobChar, 0x80);

    // A character without an EIA code (lower case, "(", ")", ",", codes above
    // 127) goes as 0xFF; the rest of its line is sent as ever.
    r = Prepare("G0 X1\r\nG1 x2 (a, b)\xc8\r\n");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(Sent(), "\x67\x20\x10\x37\x01\x80"
                      "\x67\x01\x10\xff\x02\x10\xff\xff\xff\x10\xff\xff\xff\x80"s);
    // The filters that drop comments and high codes take them away first.
    machine.noSendComments = true;
    machine.noSendGT127 = true;
    r = Prepare("G0 X1 (a, b)\xc8\r\n");
    ASSERT_TRUE(r.ok) << r.error;
    // The blank before the removed comment stays, hence 0x10 right before the end of block.
    EXPECT_EQ(Sent(), "\x67\x20\x10\x37\x01\x10\x80");
}

TEST_F(SendPrep, TapeTables)
{
    dnc::TapeTable send, receive;
    dnc::BuildTapeCodeTable(send, 0);
    dnc::BuildTapeCodeTable(receive, 1);
    EXPECT_EQ(send['$'], 0x80);
    EXPECT_EQ(send['a'], 0xFF);
    EXPECT_EQ(send[0x80], 0xFF);
    EXPECT_EQ(receive[0x61], 'A');
    EXPECT_EQ(receive[0x0B], '%');
    EXPECT_EQ(receive[0x7F], '?');
    EXPECT_EQ(receive[0x80], 12);
    int rows = 0;
    // 0xFF marks a character without a code. It has eight bits set, an even number, so it can't be
    // mistaken for a code of odd parity.
    for (int c = 0; c < 256; ++c)
        if (send[c] != 0xFF) {
            ++rows;
            // Every EIA code has odd parity, and reading it gives the character back.
            EXPECT_EQ(__builtin_popcount(send[c]) % 2, 1) << c;
            // 0x80 is left out of the way back: "$" is sent as 0x80, but the receive table gives
            // 12 for it.
            if (send[c] != 0x80) {
                EXPECT_EQ(receive[send[c]], c);
            }
        }
    EXPECT_EQ(rows, 47);
}

TEST_F(SendPrep, StartAndEndSequences)
{
    machine.SetTrigger(dnc::kStartSequence, "%");
    machine.SetTrigger(dnc::kEndSequence, "%");
    // Sending starts right after the first "%", so the rest of that line, its CR LF, still goes
    // out. The second "%" and all after it are cut.
    auto r = Prepare("%\r\nO1000\r\nM30\r\n%\r\nJUNK\r\n");
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(Sent(), "\r\nO1000\r\nM30\r\n");
    EXPECT_EQ(r.sendStartLine, 0);

    machine.noSendComments = true;
    r = Prepare("(HEAD)\r\n%\r\nO1000\r\nM30\r\n%\r\n");
    EXPECT_EQ(Sent(), "O1000\r\nM30\r\n");
    EXPECT_EQ(r.sendStartLine, 1);
    EXPECT_EQ(r.skippedLines, std::vector<int>{1});

    // An end sequence found once and equal to the start sequence cuts nothing.
    machine.noSendComments = false;
    r = Prepare("%\r\nO1\r\nM30\r\n");
    EXPECT_EQ(Sent(), "\r\nO1\r\nM30\r\n");
    // A different end sequence cuts right before it; the cut line is not sent.
    machine.SetTrigger(dnc::kEndSequence, "M30");
    r = Prepare("%\r\nO1\r\nG0 M30\r\n");
    EXPECT_EQ(Sent(), "\r\nO1\r\n");

    // From mark 0 the start sequence is not looked for.
    r = Prepare("O2\r\n", 12);
    EXPECT_EQ(r.sendStartLine, 12);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(Sent(), "O2\r\n");

    // Missing start sequence: No sends everything, Yes cancels.
    machine.SetTrigger(dnc::kStartSequence, "#");
    r = Prepare("O3\r\n");
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(Sent(), "O3\r\n");
    cancel = true;
    r = Prepare("O3\r\n");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, "Cancelled by user");
    EXPECT_EQ(asked, 2);
}

TEST_F(SendPrep, CommentFilterDropsEmptiedLinesAndRecordsThemAll)
{
    machine.noSendComments = true;
    // A block number alone doesn't keep a line: "N10 " is dropped once its comment is gone, like
    // the empty line after it. "%" and a line with a lone ")" stay.
    auto r = Prepare("N10 (FACE)\r\n\r\nN10 G0 X0 (RAPID)\r\n%\r\nN20 ) X1\r\n");
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(Sent(), "N10 G0 X0 \r\n%\r\nN20 ) X1\r\n");
    EXPECT_EQ(r.skippedLines, (std::vector<int>{1, 2}));

    std::string many;
    for (int i = 0; i < 600; ++i)
        many += "(C)\r\nX1\r\n";
    r = Prepare(many);
    ASSERT_EQ(r.skippedLines.size(), 600u);
    EXPECT_EQ(r.skippedLines.back(), 1199);
}

TEST_F(SendPrep, CharacterFilters)
{
    const std::string text = "N1\tX 1 (A B)\xc8\0\x01\r\n"s;
    // Control codes and blanks are filtered with exceptions: the line end survives "lt32", and the
    // blank inside the comment survives "spaces". The machine's own list has none: its LF also
    // takes the LF of the line end.
    struct Case {
        const char* name;
        std::function<void(MEntry&)> set;
        std::string sent;
    } cases[] = {
        {"none", [](MEntry&) {}, text},
        {"lt32", [](MEntry& m) { m.noSendLT32 = true; }, "N1X 1 (A B)\xc8\r\n"s},
        {"gt127", [](MEntry& m) { m.noSendGT127 = true; }, "N1\tX 1 (A B)\0\x01\r\n"s},
        {"nulls", [](MEntry& m) { m.noSendNulls = true; }, "N1\tX 1 (A B)\xc8\x01\r\n"s},
        {"spaces", [](MEntry& m) { m.noSendSpaces = true; }, "N1\tX1(A B)\xc8\0\x01\r\n"s},
        {"list", [](MEntry& m) { m.filterDn = "\t1\n"; }, "NX  (A B)\xc8\0\x01\r"s},
    };
    for (const Case& c : cases) {
        // A new entry clears the filter of the case before, and with it the handshake and parity
        // from SetUp.
        machine = MEntry();
        c.set(machine);
        ASSERT_TRUE(Prepare(text).ok);
        EXPECT_EQ(Sent(), c.sent) << c.name;
    }
}

TEST_F(SendPrep, IncludeLines)
{
    machine.processIncludes = true;
    File("docs/Sub.nc", "N1 G0\r\n(*INCLUDE DEEP.NC)\r\nN2 G1"); // no final line end
    auto r = Prepare("O1\r\nN5 (*INCLUDE C:\\NC\\SUB.NC)\r\nM30");
    ASSERT_TRUE(r.ok) << r.error;
    // The folder of the Windows path is ignored and SUB.NC finds Sub.nc. The file replaces the
    // parenthesis up to the line end, while "N5 " before it stays. The include inside the file
    // isn't followed; its star becomes a blank.
    EXPECT_EQ(Sent(), "O1\r\nN5 N1 G0\r\n( INCLUDE DEEP.NC)\r\nN2 G1\r\nM30\r\n");

    // Relative names with "\" in the document's folder, other letter case.
    fs::create_directories(dir / "docs" / "parts");
    File("docs/parts/a.NC", "A\r\n");
    r = Prepare("(  *INCLUDE parts\\A.nc  )\r\n(*INCLUDE parts\\a.NC\r\n");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(Sent(), "A\r\nA\r\n");

    r = Prepare("(*INCLUDE MISSING.NC)\r\n");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, "File MISSING.NC requested by INCLUDE was not found");
    EXPECT_EQ(Sent(), "");
    // Not in a parenthesis: an include that names nothing.
    r = Prepare("N1 *INCLUDE SUB.NC\r\n");
    EXPECT_EQ(r.error, "File  requested by INCLUDE was not found");
    // A FIFO is no file to read.
    ASSERT_EQ(::mkfifo((dir / "docs" / "pipe.nc").c_str(), 0600), 0);
    r = Prepare("(*INCLUDE pipe.nc)\r\n");
    EXPECT_FALSE(r.ok);
    // Without the machine's switch the line goes out as it is.
    machine.processIncludes = false;
    r = Prepare("(*INCLUDE MISSING.NC)");
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(Sent(), "(*INCLUDE MISSING.NC)\r\n");
}

TEST(SendPrepHelpers, ParseIncludeLine)
{
    // Both start at 9 so that the zeros of the last case show they were written.
    std::size_t start = 9, end = 9;
    const std::string text = "N1\r\nN2 ( *INCLUDE  C:\\NC\\SUB1.NC ) X\r\nN3";
    const std::size_t at = text.find("*INCLUDE") + 1;
    EXPECT_EQ(dnc::ParseIncludeLine(text, at, start, end), "C:\\NC\\SUB1.NC");
    // Positions count from 1 and include both ends: "(" is at index 7, so start is 8, and end is
    // the LF of the line. Without an LF, end is the last character, 11 in the next case.
    EXPECT_EQ(start, text.find('(') + 1);
    EXPECT_EQ(end, text.find('\n', at) + 1);
    EXPECT_EQ(dnc::ParseIncludeLine("(*INCLUDE X", 2, start, end), "X");
    EXPECT_EQ(end, 11u);
    // The "1" between the parenthesis and the star makes this no include line.
    EXPECT_EQ(dnc::ParseIncludeLine("N(1 *INCLUDE X)", 5, start, end), "");
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 0u);
}

TEST(SendPrepHelpers, IsEmptyBlock)
{
    EXPECT_TRUE(dnc::IsEmptyBlock("\r\n", 2, false));
    EXPECT_TRUE(dnc::IsEmptyBlock("", 0, false));
    EXPECT_TRUE(dnc::IsEmptyBlock("N120 \r\n", 7, false));
    EXPECT_TRUE(dnc::IsEmptyBlock("n5)\n", 4, false));
    EXPECT_FALSE(dnc::IsEmptyBlock("%\r\n", 3, false));
    EXPECT_FALSE(dnc::IsEmptyBlock("N1 X\r\n", 6, false));
    // With the last argument true, blanks alone are empty and a digit is not.
    EXPECT_TRUE(dnc::IsEmptyBlock("   ", 3, true));
    EXPECT_FALSE(dnc::IsEmptyBlock("  1", 3, true));
}

} // namespace
