#include "backplot/PlotPrint.h"

#include <gtest/gtest.h>

using namespace backplot;

TEST(PlotPrint, HeaderLine) {
  struct Case {
    const char* name;
    bool withName;
    const char* caption;
    bool withDate;
    const char* date;
    const char* header;
  } cases[] = {
      {"both", true, "PART.NC", true, "17.12.2026   01:02", "PART.NC   17.12.2026   01:02"},
      {"date only", false, "PART.NC", true, "17.12.2026   01:02", "17.12.2026   01:02"},
      {"name only", true, "PART.NC", false, "17.12.2026   01:02", "PART.NC"},
      {"neither", false, "PART.NC", false, "17.12.2026   01:02", ""},
      {"empty caption with date", true, "", true, "d   t", "d   t"},
      {"empty caption alone", true, "", false, "", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PlotPrintHeader(c.withName, c.caption, c.withDate, c.date), c.header) << c.name;
}

TEST(PlotPrint, PageLayoutKeepsThePanelProportions) {
  struct Case {
    const char* name;
    int pageW, pageH, top;
    double panelW, panelH;
    int maxImage;
    PrintPageLayout want;
  } cases[] = {
      // A wide panel: a band across the whole width, centred vertically.
      {"wide panel", 4000, 6000, 0, 800, 400, 4096, {1000, 500, 0, 2000, 4000, 2000}},
      // A tall panel fits the page height and is centred across.
      {"tall panel", 4000, 6000, 0, 300, 900, 4096, {500, 1500, 1000, 0, 2000, 6000}},
      // The header's line is kept free; the picture centres below it.
      {"below header", 4000, 6000, 200, 800, 400, 4096, {1000, 500, 0, 2100, 4000, 2000}},
      // A very high resolution gets a coarser picture, not a huge framebuffer.
      {"capped", 40000, 60000, 0, 800, 400, 4096, {4096, 2048, 0, 20000, 40000, 20000}},
      // A panel without size prints square.
      {"no panel size", 4000, 6000, 0, 0, 0, 4096, {1000, 1000, 0, 1000, 4000, 4000}},
      // Not finite proportions count as no size.
      {"huge height", 4000, 6000, 0, 1e-320, 1e308, 4096, {1000, 1000, 0, 1000, 4000, 4000}},
      // A tiny page still yields a picture of one pixel.
      {"tiny page", 3, 3, 0, 800, 400, 4096, {1, 1, 0, 0, 3, 2}},
  };
  for (const Case& c : cases) {
    const PrintPageLayout l = PlanPrintPage(c.pageW, c.pageH, c.top, c.panelW, c.panelH, c.maxImage);
    EXPECT_EQ(l.imageWidth, c.want.imageWidth) << c.name;
    EXPECT_EQ(l.imageHeight, c.want.imageHeight) << c.name;
    EXPECT_EQ(l.x, c.want.x) << c.name;
    EXPECT_EQ(l.y, c.want.y) << c.name;
    EXPECT_EQ(l.width, c.want.width) << c.name;
    EXPECT_EQ(l.height, c.want.height) << c.name;
  }
}

TEST(PlotPrint, PageWithoutRoomGetsNoPicture) {
  for (auto [w, h, top] : {std::tuple{0, 100, 0}, std::tuple{100, 0, 0}, std::tuple{-5, -5, 0}}) {
    const PrintPageLayout l = PlanPrintPage(w, h, top, 800, 400, 4096);
    EXPECT_EQ(l.imageWidth, 0);
    EXPECT_EQ(l.width, 0);
  }
  // A header taller than the page leaves one row.
  const PrintPageLayout l = PlanPrintPage(100, 50, 80, 800, 400, 4096);
  EXPECT_EQ(l.y, 49);
  EXPECT_EQ(l.height, 1);
}
