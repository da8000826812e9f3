// bench_print prints a given file as the program does: read into a document
// window as File > Open reads it, so that its NUL bytes, line ends and colours
// come out as on the program's printout.
#include <gtest/gtest.h>

#include "ScratchFolder.h"
#include "support/Needs.h"
#include "support/RunCommand.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using testsupport::CommandOutcome;
using testsupport::RunCommand;

class BenchPrint : public ScratchFolderTest {};

// A page rendered without smoothing (every pixel of a glyph in its colour).
struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  std::array<int, 3> at(int x, int y) const {
    const size_t i = 3 * (static_cast<size_t>(y) * width + x);
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
  }
  bool paper(int x, int y) const { return at(x, y) == std::array<int, 3>{255, 255, 255}; }
};

// The P6 image pdftoppm writes.
Picture ReadPpm(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::string magic;
  int maxValue = 0;
  Picture p;
  in >> magic >> p.width >> p.height >> maxValue;
  in.get();
  p.rgb.assign(std::istreambuf_iterator<char>(in), {});
  if (magic != "P6" || maxValue != 255 || p.rgb.size() != 3u * p.width * p.height) return {};
  return p;
}

// The rows [first, last] of each line of print on the page, top down.
std::vector<std::pair<int, int>> PrintedLines(const Picture& p) {
  std::vector<std::pair<int, int>> lines;
  bool inLine = false;
  for (int y = 0; y < p.height; ++y) {
    bool ink = false;
    for (int x = 0; x < p.width && !ink; ++x) ink = !p.paper(x, y);
    if (ink && !inLine) lines.push_back({y, y});
    if (ink) lines.back().second = y;
    inLine = ink;
  }
  return lines;
}

// The colours of the last glyph of a printed line: the ink in the columns
// from its right end back to the blank column before it.
std::vector<std::array<int, 3>> LastGlyphColours(const Picture& p, std::pair<int, int> rows) {
  auto inkIn = [&](int x) {
    for (int y = rows.first; y <= rows.second; ++y)
      if (!p.paper(x, y)) return true;
    return false;
  };
  int x = p.width - 1;
  while (x > 0 && !inkIn(x)) --x;
  std::vector<std::array<int, 3>> colours;
  for (; x > 0 && inkIn(x); --x)
    for (int y = rows.first; y <= rows.second; ++y)
      if (!p.paper(x, y) && std::find(colours.begin(), colours.end(), p.at(x, y)) == colours.end())
        colours.push_back(p.at(x, y));
  return colours;
}

TEST_F(BenchPrint, PrintsAFileAsTheProgramReadsIt) {
  ASSERT_TRUE(testneeds::Program("pdftotext", "poppler-utils"));
  const std::string file = path("part.nc");
  const char bytes[] = "G1 X1 (\r\nG1 X\0002 (A)\r\nG1 X3\r\n";
  put(file, std::string(bytes, sizeof bytes - 1));
  const std::string pdf = path("part.pdf");
  const CommandOutcome r = RunCommand("QT_QPA_PLATFORM=offscreen timeout 120 '" + std::string(TESSIK_BIN_DIR) +
                                      "/bench_print' '" + file + "' -p '" + pdf + "' </dev/null 2>&1");
  ASSERT_EQ(r.status, 0) << r.out;
  const CommandOutcome text = RunCommand("pdftotext -layout '" + pdf + "' - 2>&1");
  ASSERT_EQ(text.status, 0) << text.out;
  // The program shows and prints a NUL byte as its substitute, the editor's
  // default being the not sign.
  EXPECT_NE(text.out.find("G1 X1 (\nG1 X\xC2\xAC" "2 (A)\nG1 X3\n"), std::string::npos) << text.out;

  // A lone ( at the end of a line opens no comment: it prints in the text's
  // black, while the comment (A) on the next line has the comment colour.
  ASSERT_EQ(RunCommand("pdftoppm -r 100 -aa no -aaVector no -f 1 -l 1 '" + pdf + "' '" + path("page") + "' 2>&1").status,
            0);
  const Picture page = ReadPpm(path("page-1.ppm"));
  ASSERT_GT(page.width, 0);
  const std::vector<std::pair<int, int>> lines = PrintedLines(page);
  ASSERT_GE(lines.size(), 4u);  // the heading and the three lines
  const std::vector<std::array<int, 3>> black{{0, 0, 0}};
  EXPECT_EQ(LastGlyphColours(page, lines[1]), black) << "the ( of G1 X1 (";
  const std::vector<std::array<int, 3>> comment = LastGlyphColours(page, lines[2]);
  ASSERT_EQ(comment.size(), 1u);
  EXPECT_NE(comment, black) << "the ) of (A)";
}

}  // namespace
