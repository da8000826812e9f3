#pragma once
// The arithmetic of a printed plot, free of Qt and OpenGL: the header line
// and where the picture goes on the page. The picture is rendered at a
// quarter of the printer's resolution (lines one pixel wide become four
// device pixels) with the plot panel's proportions, and stretched onto the
// page as large as it fits, centred below the header.

#include <string>

namespace backplot {

// The header line: the caption (when asked for and not empty), then the
// date text (when asked for); three spaces between them. Empty when neither.
std::string PlotPrintHeader(bool withName, const std::string& caption, bool withDate, const std::string& dateText);

struct PrintPageLayout {
  int imageWidth = 0, imageHeight = 0;  // pixels of the rendered picture
  // Where the picture goes, in device pixels of the printable area.
  int x = 0, y = 0, width = 0, height = 0;
};

// `pageWidth` x `pageHeight`: the printable area in device pixels; `top`: the
// device pixels the header takes at the top (0 without one); the panel's size
// in pixels gives the proportions (a side of 0 or less counts as square).
// `maxImage` caps each side of the picture (the off-screen framebuffer), so a
// printer of very high resolution gets a coarser picture, not a huge one.
// All sizes are at least 1 while the page has room.
PrintPageLayout PlanPrintPage(int pageWidth, int pageHeight, int top, double panelWidth, double panelHeight,
                              int maxImage);

}  // namespace backplot
