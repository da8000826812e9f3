// CNCToBMP through the real module build/bin/rastrel.so, loaded with dlopen.
#include "BmpFile.h"
#include "rastrel/rastrel.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <random>

using namespace rastrel_test;

namespace {

// Colours hold red in the lowest byte and blue in the third, the reverse of the usual RRGGBB
// notation.
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kPath = 0xA00000;   // blue 160
constexpr uint32_t kRapid = 0x0000A0;  // red 160
const uint32_t kColors[3] = {kWhite, kPath, kRapid};
const double kTop[3] = {0, 0, 0};

// Loads the module once for the whole suite, so its global state carries over from one test to the
// next, while each test gets a temporary folder of its own. Tests go through Render unless they
// need null arguments or another entry point.
class PreviewSo : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // RTLD_NOW resolves every function at load time, so a missing one fails here and not in
        // the middle of a test. RTLD_LOCAL keeps the module's symbols out of the global scope.
        handle_ = dlopen(TESSIK_BIN_DIR "/rastrel.so", RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle_, nullptr) << dlerror();
        render_ = reinterpret_cast<CNCToBMPFunc>(dlsym(handle_, "CNCToBMP"));
        ASSERT_NE(render_, nullptr);
    }
    static void TearDownTestSuite() { dlclose(handle_); }

    // Returns the module's result code unchanged: 0 for success, a negative number for a failure.
    // The colours are fixed to kColors, so the default colours can be reached only through render_
    // itself.
    int Render(const std::string& nc, const std::string& bmp, int w = 300, int h = 200,
               const double* angles = kTop, int kind = 0)
    {
        return render_(nc.c_str(), bmp.c_str(), w, h, kColors, angles, kind);
    }

    // Static because SetUpTestSuite runs before any fixture object exists.
    static void* handle_;
    static CNCToBMPFunc render_;
    TempDir dir_;
};
void* PreviewSo::handle_ = nullptr;
CNCToBMPFunc PreviewSo::render_ = nullptr;

// The feed moves trace a 100 x 50 rectangle at Z-1, and the last G0 crosses it from (0,0) to
// (100,50). The picture tests measure these proportions, so a change here changes what they
// expect.
const char* kMill =
    "%\r\nO1000\r\nG90 G17 G0 X0 Y0 Z5\r\nG1 Z-1 F200\r\nX100\r\nY50\r\nX0\r\nY0\r\n"
    "G0 Z5\r\nG0 X100 Y50\r\nM30\r\n%";

}  // namespace

TEST_F(PreviewSo, OnlyCNCToBMPIsExported)
{
    // The mangled name encodes the parameter list. It has to follow any change of the method's
    // signature, or the lookup finds nothing whether the method is hidden or not.
    EXPECT_EQ(dlsym(handle_, "_ZN7rastrel15PreviewRenderer8CNCToBMPEPKcS2_iiPKjPKdi"), nullptr);
    EXPECT_EQ(dlsym(handle_, "WriteBitmapFile"), nullptr);
}

TEST_F(PreviewSo, SizeOutOfRangeLeavesTheFileUntouched)
{
    const std::string nc = dir_.Write("a.nc", kMill);
    const std::string bmp = dir_.Write("out.bmp", "keep");
    // Each case is one step outside a limit: the width may be 50 to 2000 and the height 30 to
    // 2000. The two calls after the loop take the limits themselves.
    struct Case {
        int w, h, expected;
    } cases[] = {{49, 200, -5}, {2001, 200, -5}, {300, 29, -5}, {300, 2001, -5}};
    for (const Case& c : cases) {
        EXPECT_EQ(Render(nc, bmp, c.w, c.h), c.expected) << c.w << "x" << c.h;
        Bmp b;
        // The file holds the text "keep", so a failing Load shows that no picture has replaced it.
        EXPECT_FALSE(b.Load(bmp));
    }
    EXPECT_EQ(Render(nc, bmp, 50, 30), 0);
    EXPECT_EQ(Render(nc, bmp, 2000, 2000), 0);
}

TEST_F(PreviewSo, FailuresGiveTheirCodes)
{
    // -2 means the NC file could not be read, -3 that the picture could not be written and -4 that
    // the reader gave up at its work limit.
    const std::string nc = dir_.Write("a.nc", kMill);
    EXPECT_EQ(Render(dir_.File("missing.nc"), dir_.File("x.bmp")), -2);
    EXPECT_FALSE(FileExists(dir_.File("x.bmp")));
    EXPECT_EQ(render_(nullptr, dir_.File("x.bmp").c_str(), 300, 200, nullptr, nullptr, 0), -2);
    EXPECT_EQ(Render(dir_.Path(), dir_.File("x.bmp")), -2);  // a folder is no NC file
    EXPECT_EQ(Render(nc, dir_.File("no/such/folder/x.bmp")), -3);
    // An empty path is an error, unlike a null one, which selects the temporary folder.
    EXPECT_EQ(Render(nc, ""), -3);
    // Label repeats past the conversational reader's work limit.
    const std::string endless = dir_.Write("r.h", "LBL 1\nL X+1\nCALL LBL 1 REP 5000000\nM30\n");
    EXPECT_EQ(Render(endless, dir_.File("r.bmp"), 300, 200, kTop, 3), -4);
    EXPECT_FALSE(FileExists(dir_.File("r.bmp")));
}

TEST_F(PreviewSo, StoppableRenderEndsOnceItsFlagIsRaised)
{
    auto stoppable = reinterpret_cast<CNCToBMPStoppableFunc>(dlsym(handle_, "CNCToBMPStoppable"));
    ASSERT_NE(stoppable, nullptr);
    const std::string nc = dir_.Write("a.nc", kMill);
    const std::string bmp = dir_.File("s.bmp");
    // The flag is already up when the call starts, so the render ends with -6 before it creates a
    // file.
    int32_t stop = 1;
    EXPECT_EQ(stoppable(nc.c_str(), bmp.c_str(), 300, 200, kColors, kTop, 0, &stop), -6);
    EXPECT_FALSE(FileExists(bmp));
    stop = 0;
    EXPECT_EQ(stoppable(nc.c_str(), bmp.c_str(), 300, 200, kColors, kTop, 0, &stop), 0);
    // Loaded now because the next call writes to the same path.
    Bmp flagDown;
    ASSERT_TRUE(flagDown.Load(bmp));
    // A null flag is allowed and means the render cannot be stopped.
    EXPECT_EQ(stoppable(nc.c_str(), bmp.c_str(), 300, 200, kColors, kTop, 0, nullptr), 0);
    ASSERT_EQ(Render(nc, dir_.File("plain.bmp")), 0);
    Bmp plain;
    ASSERT_TRUE(plain.Load(dir_.File("plain.bmp")));
    EXPECT_EQ(flagDown.bytes, plain.bytes) << "the same picture as CNCToBMP";
}

TEST_F(PreviewSo, WritesA24BitBottomUpBmp)
{
    const std::string nc = dir_.Write("a.nc", kMill);
    struct Case {
        // Rows are padded to a multiple of 4 bytes: 301 pixels take 903 bytes, stored as 904. With
        // 200 rows and 54 bytes of headers that makes 180854. At 300 pixels the 900 bytes need no
        // padding.
        int w;
        uint32_t row, fileSize;
    } cases[] = {{300, 900, 180054}, {301, 904, 180854}};
    for (const Case& c : cases) {
        const std::string bmp = dir_.File("w" + std::to_string(c.w) + ".bmp");
        ASSERT_EQ(Render(nc, bmp, c.w, 200), 0);
        Bmp b;
        ASSERT_TRUE(b.Load(bmp));
        EXPECT_EQ(b.bytes.size(), c.fileSize);
        EXPECT_EQ(Bmp::U32(b.bytes, 2), c.fileSize);
        EXPECT_EQ(Bmp::U32(b.bytes, 10), 54u);
        EXPECT_EQ(Bmp::U32(b.bytes, 14), 40u);
        EXPECT_EQ(b.width, c.w);
        // A positive height is what marks the rows as stored bottom-up.
        EXPECT_EQ(b.height, 200);
        EXPECT_EQ(b.bytes[26] | (b.bytes[27] << 8), 1);
        EXPECT_EQ(b.bytes[28] | (b.bytes[29] << 8), 24);
        EXPECT_EQ(Bmp::U32(b.bytes, 30), 0u);
        EXPECT_EQ(b.rowSize, c.row);
    }
}

TEST_F(PreviewSo, DrawsFeedSolidAndRapidsDashedFittedIntoThePicture)
{
    const std::string nc = dir_.Write("a.nc", kMill);
    const std::string bmp = dir_.File("a.bmp");
    ASSERT_EQ(Render(nc, bmp), 0);
    Bmp b;
    ASSERT_TRUE(b.Load(bmp));
    EXPECT_EQ(b.At(0, 0), kWhite);
    EXPECT_EQ(b.At(299, 199), kWhite);

    // The 100 x 50 rectangle in the path colour fills the width less 10 %.
    int box[4];
    b.Box(kPath, box);
    const int w = box[2] - box[0], h = box[3] - box[1];
    // 300 / 1.1 is about 273 pixels for 100 units, which makes the 50 units about 136 high. That
    // fits into 200, so the width sets the scale.
    EXPECT_NEAR(w, 300 / 1.1, 4);
    EXPECT_NEAR(h, w / 2.0, 3);
    EXPECT_NEAR((box[0] + box[2]) / 2.0, 150, 3);
    EXPECT_NEAR((box[1] + box[3]) / 2.0, 100, 3);

    // The rapid diagonal from (0,0) to (100,50) is dashed: along its middle
    // third, rapid pixels and gaps alternate.
    int rapid = 0, gaps = 0;
    // The middle third keeps clear of the corners, where the diagonal meets the rectangle.
    for (int x = box[0] + w / 3; x < box[0] + 2 * w / 3; ++x) {
        const double t = double(x - box[0]) / w;
        // Picture rows count downwards, so the line starts at the bottom edge box[3] and climbs as
        // t grows. The search two pixels up and down allows for rounding and line width.
        const int y = int(box[3] - t * h + 0.5);
        bool hit = false;
        for (int dy = -2; dy <= 2; ++dy)
            hit |= b.At(x, y + dy) == kRapid;
        (hit ? rapid : gaps)++;
    }
    EXPECT_GT(rapid, 10);
    EXPECT_GT(gaps, 10);
}

TEST_F(PreviewSo, NullColoursGiveWhiteBlueRed)
{
    const std::string nc = dir_.Write("a.nc", kMill);
    const std::string bmp = dir_.File("a.bmp");
    ASSERT_EQ(render_(nc.c_str(), bmp.c_str(), 300, 200, nullptr, nullptr, 0), 0);
    Bmp b;
    ASSERT_TRUE(b.Load(bmp));
    EXPECT_EQ(b.At(0, 0), 0xFFFFFFu);
    // Pure blue and pure red are the defaults, distinct from the 160 shades in kColors.
    EXPECT_GT(b.Count(0xFF0000), 500);
    EXPECT_GT(b.Count(0x0000FF), 50);
}

TEST_F(PreviewSo, AProgramWithoutYIsShownInTheLatheView)
{
    // The move spans 50 in Z and 20 in X, hence the ratio 2.5 below; X is drawn at its programmed
    // value, not halved.
    const std::string nc = dir_.Write("t.nc", "G0 X0 Z0\nG1 X20 Z-50 F0.2\nM30\n");
    const std::string bmp = dir_.File("t.bmp");
    ASSERT_EQ(Render(nc, bmp), 0);
    Bmp b;
    ASSERT_TRUE(b.Load(bmp));
    int box[4];
    b.Box(kPath, box);
    // Z runs to the right and X up: the move rises from right to left.
    const int w = box[2] - box[0], h = box[3] - box[1];
    EXPECT_NEAR(w / double(h), 2.5, 0.15);
    EXPECT_EQ(b.At(box[0], box[1]), kPath);  // top left: Z -50, X 20
}

TEST_F(PreviewSo, AptAndConversationalProgramsDrawTheirContours)
{
    // Both programs cut the same 100 x 50 rectangle as kMill, so the same box is expected; only
    // the conversational one rounds a corner.
    struct Case {
        const char* name;
        int kind;
        const char* text;
    } cases[] = {
        {"APT", 2,
         "LOADTL/1\nRAPID\nGOTO/0,0,5\nGOTO/0,0,-1\nGOTO/100,0,-1\nGOTO/100,50,-1\n"
         "GOTO/0,50,-1\nGOTO/0,0,-1\nEND\n"},
        {"conversational", 3,
         "0 BEGIN PGM 1 MM\n1 TOOL CALL 1 Z S2000\n2 L X+0 Y+0 Z-1 R0 FMAX\n3 L X+100 F200\n"
         "4 L Y+50\n5 RND R10\n6 L X+0\n7 L Y+0\n8 END PGM 1 MM\n"},
    };
    for (const Case& c : cases) {
        const std::string nc = dir_.Write("k.txt", c.text);
        const std::string bmp = dir_.File("k.bmp");
        ASSERT_EQ(Render(nc, bmp, 300, 200, kTop, c.kind), 0) << c.name;
        Bmp b;
        ASSERT_TRUE(b.Load(bmp));
        int box[4];
        b.Box(kPath, box);
        const int w = box[2] - box[0], h = box[3] - box[1];
        EXPECT_NEAR(w, 300 / 1.1, 4) << c.name;
        EXPECT_NEAR(h, w / 2.0, 3) << c.name;
        if (c.kind == 3) {
            // The rounded corner at (100, 50) leaves the box corner empty.
            EXPECT_NE(b.At(box[2], box[1]), kPath);
            EXPECT_EQ(b.At(box[0], box[1]), kPath);
        }
    }
}

TEST_F(PreviewSo, LineEndsDoNotChangeThePicture)
{
    std::string crlf = kMill, lf, cr;
    for (char c : crlf) {
        // Dropping one character of each CRLF pair leaves pure LF text in one string and pure CR
        // text in the other.
        if (c != '\r')
            lf += c;
        if (c != '\n')
            cr += c;
    }
    const std::string texts[3] = {crlf, lf, cr};
    std::vector<uint8_t> first;
    for (int k = 0; k < 3; ++k) {
        const std::string nc = dir_.Write("e.nc", texts[k]);
        const std::string bmp = dir_.File("e" + std::to_string(k) + ".bmp");
        ASSERT_EQ(Render(nc, bmp), 0);
        Bmp b;
        ASSERT_TRUE(b.Load(bmp));
        if (k == 0)
            first = b.bytes;
        else
            EXPECT_EQ(b.bytes, first) << "line end kind " << k;
    }
}

TEST_F(PreviewSo, TwoCallsInOneLoadGiveIdenticalFiles)
{
    // A lathe program first would leave lathe mode behind if any state survived.
    const std::string lathe = dir_.Write("t.nc", "G0 X0 Z0\nG1 X20 Z-50\n");
    const std::string mill = dir_.Write("m.nc", kMill);
    ASSERT_EQ(Render(mill, dir_.File("1.bmp")), 0);
    ASSERT_EQ(Render(lathe, dir_.File("t.bmp")), 0);
    ASSERT_EQ(Render(mill, dir_.File("2.bmp")), 0);
    Bmp a, b;
    ASSERT_TRUE(a.Load(dir_.File("1.bmp")));
    ASSERT_TRUE(b.Load(dir_.File("2.bmp")));
    EXPECT_EQ(a.bytes, b.bytes);
}

TEST_F(PreviewSo, NullBmpPathWritesIntoTheTempFolder)
{
    // The picture takes the NC file's name with its extension replaced by .bmp, or with .bmp added
    // where there is none.
    const std::string nc = dir_.Write("O1234.NC", kMill);
    const std::string part = dir_.Write("PART", kMill);
    setenv("TMPDIR", dir_.Path().c_str(), 1);
    // These checks must not abort the test, or TMPDIR would stay set for the tests that follow in
    // this process.
    EXPECT_EQ(render_(nc.c_str(), nullptr, 300, 200, nullptr, kTop, 0), 0);
    EXPECT_EQ(render_(part.c_str(), nullptr, 300, 200, nullptr, kTop, 0), 0);
    unsetenv("TMPDIR");
    EXPECT_TRUE(FileExists(dir_.File("O1234.bmp")));
    EXPECT_TRUE(FileExists(dir_.File("PART.bmp")));
}

TEST_F(PreviewSo, EmptyAndUnknownProgramsStillRenderTheAxes)
{
    const std::string empty = dir_.Write("e.nc", "");
    // 1 and 7 are kinds without a reader here; they too must return 0 and a picture.
    for (int kind : {0, 1, 2, 3, 7}) {
        const std::string bmp = dir_.File("k.bmp");
        ASSERT_EQ(Render(empty, bmp, 300, 200, kTop, kind), 0) << kind;
        Bmp b;
        ASSERT_TRUE(b.Load(bmp));
        // Rapids are drawn in red 160 here, so full red can only come from the axis.
        EXPECT_GT(b.Count(0x0000FF), 20) << "X axis in red, kind " << kind;
    }
}

TEST_F(PreviewSo, RandomAndTruncatedFilesNeverCrash)
{
    // The fixed seed gives the same texts on every run, so a failure can be repeated.
    std::mt19937 rng(1234);
    const std::string alphabet = "GXYZIJKRFMOPLN0123456789.-+ ()/;%\r\n\t,$*=\"";
    const std::string bmp = dir_.File("f.bmp");
    // Every third text is raw bytes and the others use NC characters, while the kind cycles
    // through 0 to 3. In 24 rounds each kind meets raw bytes twice and NC characters four times.
    for (int round = 0; round < 24; ++round) {
        std::string text;
        const int n = rng() % 400;
        for (int k = 0; k < n; ++k)
            text += round % 3 == 0 ? char(rng() % 256) : alphabet[rng() % alphabet.size()];
        const std::string nc = dir_.Write("f.nc", text);
        const int r = Render(nc, bmp, 60, 40, kTop, round % 4);
        EXPECT_TRUE(r == 0) << r;
    }
    const std::string full = kMill;
    // Cuts at every seventh character end the program inside words, numbers and line ends alike;
    // the first cut is an empty file.
    for (std::size_t cut = 0; cut < full.size(); cut += 7) {
        const std::string nc = dir_.Write("c.nc", full.substr(0, cut));
        EXPECT_EQ(Render(nc, bmp, 60, 40), 0) << cut;
    }
}
