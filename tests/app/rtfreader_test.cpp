/*
 * Tests the RTF reader from three sides: small inputs with their exact text and formats, damaged
 * input that it only has to survive, and the shipped reference file compared with what unrtf makes
 * of it. The collecting of search terms is tested on paragraphs built by hand, without the reader.
 * Read gives paragraphs made of formatted runs, and PlainText joins them into the UTF-8 text that
 * most checks compare.
 */
#include "app/ReferenceTerms.h"
#include "app/RtfReader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves this declaration to the program. It hands our environment on to the spawned unrtf.
extern char** environ;

namespace {

struct RtfCase {
    const char* name;
    std::string rtf;
    std::string text;
};

class RtfText : public ::testing::TestWithParam<RtfCase> {};

TEST_P(RtfText, PlainText)
{
    EXPECT_EQ(rtf::PlainText(rtf::Read(GetParam().rtf)), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RtfText,
    ::testing::Values(
        RtfCase{"TablesAndInfoSkipped",
                "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red1\\green2\\blue3;}{\\info{\\title T}}"
                "{\\*\\generator Gen;}\\f0 Hello\\par}",
                "Hello"},
        RtfCase{"ParLineTab", "{\\rtf1 a\\tab b\\line c\\par\\par d}", "a\tb\nc\n\nd"},
        RtfCase{"Escapes", "{\\rtf1 \\{x\\}\\\\ \\~y}", "{x}\\ \xc2\xa0y"},
        RtfCase{"HexIsCp1252", "{\\rtf1 caf\\'e9 \\'80}", "caf\xc3\xa9 \xe2\x82\xac"},
        RtfCase{"UnicodeSkipsItsFallback", "{\\rtf1 \\u8364?x\\uc2\\u-3988ab c}", "\xe2\x82\xacx\xef\x81\xac c"},
        RtfCase{"FallbackHexCountsOnce", "{\\rtf1 \\u233\\'e9z}", "\xc3\xa9z"},
        RtfCase{"UnknownWordsIgnored", "{\\rtf1 \\foo12 \\bar a\\par}", "a"},
        RtfCase{"ControlWordEatsOneBlank", "{\\rtf1 \\b  bold\\b0 x}", " boldx"},
        RtfCase{"Truncated", "{\\rtf1 abc\\'", "abc"},
        RtfCase{"UnbalancedBraces", "}}{\\rtf1 a}}}b", "ab"},
        RtfCase{"HugeNumbers", "{\\rtf1 \\fs99999999999999999999 a\\u99999999999 b\\cf-99999999999 c}",
                "a\xef\xbf\xbd""c"}), // "b" is the \u fallback
    [](const auto& info) { return std::string(info.param.name); });

TEST(RtfReader, RunsCarryTheirFormat)
{
    auto p = rtf::Read("{\\rtf1{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue160;}"
                       "plain {\\b\\i bi} {\\ul u\\ulnone n} \\fs40 big \\cf2 blue\\cf0 \\plain p}");
    ASSERT_EQ(p.size(), 1u);
    std::vector<std::pair<std::string, rtf::Format>> got;
    for (const auto& r : p[0].runs)
        got.emplace_back(r.text, r.format);
    // Returns the format of the first run that contains the text, so order matters when a short
    // text occurs in several runs. With no match it records a failure and returns a default
    // format, so the later checks still run.
    auto at = [&](const std::string& text) {
        for (auto& [t, f] : got)
            if (t.find(text) != std::string::npos)
                return f;
        ADD_FAILURE() << text;
        return rtf::Format();
    };
    EXPECT_TRUE(at("bi").bold && at("bi").italic);
    EXPECT_FALSE(at("plain").bold);
    EXPECT_TRUE(at("u").underline);
    EXPECT_FALSE(at("n").underline);
    // \fs counts in half points: 40 is 20 point.
    EXPECT_EQ(at("big").halfPoints, 40);
    // The lone ";" that opens the colour table is entry 0, so red is 1 and blue is 2. Blue 160 is
    // 0xA0 in the lowest byte.
    EXPECT_EQ(at("blue").color, 0x0000A0u);
    EXPECT_EQ(at("p").halfPoints, 24);
}

TEST(RtfReader, SurvivesRandomAndTruncatedInput)
{
    std::ifstream in(TESSIK_TEST_DATA "/../../dist/tessik Dist Reference File.rtf", std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string ref = ss.str();
    // A file that could not be opened leaves an empty string, and the loop below would then pass
    // without reading anything.
    ASSERT_GT(ref.size(), 1000u);
    for (size_t cut = 0; cut < ref.size(); cut += 97)
        rtf::Read(std::string_view(ref).substr(0, cut));
    // The fixed seed gives the same 300 inputs on each run, so a failure can be repeated.
    std::mt19937 rng(42);
    const std::string alphabet = "{}\\'*0123456789-abuclrfsptx ;\r\n";
    for (int i = 0; i < 300; ++i) {
        std::string s;
        // About three of four characters come from the RTF alphabet, which makes control words and
        // groups likely. The others are arbitrary bytes, NUL and high ones included.
        for (int k = 0; k < 400; ++k)
            s += rng() % 4 ? alphabet[rng() % alphabet.size()] : static_cast<char>(rng());
        rtf::Read(s);
    }
    // Groups nested 100000 deep: a reader that called itself once per group could run out of stack
    // here.
    rtf::Read(std::string(100000, '{') + "x" + std::string(100000, '}'));
    SUCCEED();
}

// Makes one paragraph per text, each a single run in the default format.
std::vector<rtf::Paragraph> Lines(std::initializer_list<const char*> texts)
{
    std::vector<rtf::Paragraph> out;
    for (const char* t : texts)
        out.push_back({{{t, {}}}});
    return out;
}

TEST(ReferenceTerms, TermsNotesAndHistory)
{
    auto lines = Lines({"T:G00", "Rapid", "T:g00", "T:", "// one", "// two", "After", "T:M06"});
    lines[0].runs = {{"T", {}}, {":G0", {true}}, {"0", {}}}; // a term split over runs
    std::vector<std::string> terms{"earlier", "m06"};
    // Changes both arguments. "T:" is cut from the lines of terms, lines starting with "//" are
    // removed, and new terms go to the end of the list. g00 and M06 are already known in another
    // case and are not added, yet their lines still lose the "T:". A bare "T:" has no term and
    // stays as it is.
    CollectSearchTerms(lines, terms);
    EXPECT_EQ(terms, (std::vector<std::string>{"earlier", "m06", "G00"}));
    EXPECT_EQ(rtf::PlainText(lines), "G00\nRapid\ng00\nT:\nAfter\nM06");
    // The prefix covers all of the first run and one character of the second, so the bold "G0" is
    // now in front.
    EXPECT_TRUE(lines[0].runs.front().format.bold);
}

// Our reader's text of the shipped reference file, word for word as unrtf reads it.
TEST(RtfReader, ReferenceFileAgreesWithUnrtf)
{
    // Without unrtf the test fails; it is not skipped.
    ASSERT_EQ(::access("/usr/bin/unrtf", X_OK), 0)
        << "this test needs /usr/bin/unrtf (install the Debian package unrtf)";
    const std::string file = TESSIK_TEST_DATA "/../../dist/tessik Dist Reference File.rtf";
    int pipeFd[2];
    ASSERT_EQ(::pipe(pipeFd), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // In the child, standard output becomes the write end of the pipe, and the unused read end is
    // closed.
    posix_spawn_file_actions_adddup2(&actions, pipeFd[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeFd[0]);
    const char* argv[] = {"/usr/bin/unrtf", "--text", file.c_str(), nullptr};
    pid_t pid;
    ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, const_cast<char**>(argv), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFd[1]);
    // Our own write end has to be closed before this loop, or read would never report the end of
    // the data. The output is read before waitpid because a child blocked on a full pipe would
    // never exit.
    std::string out;
    char buf[4096];
    for (ssize_t n; (n = ::read(pipeFd[0], buf, sizeof buf)) > 0;)
        out.append(buf, static_cast<size_t>(n));
    ::close(pipeFd[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // unrtf writes a header that ends in this rule. The 18 added below steps over its 17 dashes
    // and the line feed.
    const auto rule = out.find("-----------------\n");
    ASSERT_NE(rule, std::string::npos) << out;
    // Splitting at white space leaves out differences in line breaks and blanks; only the words
    // and their order count.
    auto words = [](const std::string& s) {
        std::vector<std::string> w;
        std::istringstream is(s);
        for (std::string t; is >> t;)
            w.push_back(t);
        return w;
    };
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    EXPECT_EQ(words(rtf::PlainText(rtf::Read(ss.str()))), words(out.substr(rule + 18)));
}

} // namespace
