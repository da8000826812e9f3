/*
 * Joins the header text and fits the plot picture into the page area left below it, working from
 * the arguments alone.
 */
#include "backplot/PlotPrint.h"

#include <algorithm>
#include <cmath>

namespace backplot {

std::string PlotPrintHeader(bool withName, const std::string& caption, bool withDate, const std::string& dateText) {
  std::string header;
  if (withName) header = caption;
  if (withDate && !dateText.empty()) {
    if (!header.empty()) header += "   ";
    header += dateText;
  }
  return header;
}

namespace {

int Whole(double v) { return std::max(1, static_cast<int>(std::lround(v))); }

}  // namespace

PrintPageLayout PlanPrintPage(int pageWidth, int pageHeight, int top, double panelWidth, double panelHeight,
                              int maxImage) {
  PrintPageLayout l;
  // A header taller than the page still leaves one row for the picture; a page height of 0 ends in
  // the all-zero layout.
  top = std::clamp(top, 0, std::max(0, pageHeight - 1));
  const int areaHeight = pageHeight - top;
  if (pageWidth <= 0 || areaHeight <= 0) return l;
  // Height over width of the panel; a panel without size prints square.
  const double ratio = (panelWidth > 0 && panelHeight > 0 && std::isfinite(panelHeight / panelWidth))
                           ? panelHeight / panelWidth
                           : 1.0;
  // The picture fills the page width unless it would then be too high.
  double w = pageWidth, h = pageWidth * ratio;
  // Height becomes the limit and width follows from it: a ratio of 2 on a 1000 x 1000 area gives
  // 500 x 1000.
  if (h > areaHeight) {
    h = areaHeight;
    w = areaHeight / ratio;
  }
  l.width = std::min(Whole(w), pageWidth);
  l.height = std::min(Whole(h), areaHeight);
  l.x = (pageWidth - l.width) / 2;
  l.y = top + (areaHeight - l.height) / 2;
  double iw = l.width / 4.0, ih = l.height / 4.0;
  const double cap = std::max(1, maxImage);
  // One divisor for both sides keeps the proportions: 1200 x 900 with a cap of 600 becomes 600 x
  // 450.
  const double over = std::max(iw, ih) / cap;
  if (over > 1) iw /= over, ih /= over;
  l.imageWidth = Whole(iw);
  l.imageHeight = Whole(ih);
  return l;
}

}  // namespace backplot
