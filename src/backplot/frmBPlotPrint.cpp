// Printing the plot: the panel's picture rendered off screen at a quarter of
// the printer's resolution and stretched onto one page.
#include <QDateTime>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLocale>
#include <QPainter>
#include <QPrinter>

#include "backplot/PlotPrint.h"
#include "backplot/frmBPlot.h"
#include "syntaxedit/ViewHelpers.h"
#include "backplot/qt/PlotGLImage.h"
#include "backplot/qt/PlotGLView.h"
#include "platform/Prompter.h"
#include "platform/TraceCodes.h"
#include "platform/qt/PrintDialog.h"
#include "platform/qt/QtText.h"

using namespace backplot;

namespace {

// The largest side of the rendered picture, whatever the printer's resolution.
constexpr int kMaxPrintImage = 4096;

}  // namespace

std::string TBPlot::PrintHeader() const {
  std::string date;
  if (settings.plotDate) {
    const QLocale locale = QLocale::system();
    // Read once, so that date and time belong to the same instant even around midnight.
    const QDateTime now = QDateTime::currentDateTime();
    date = platform::toUtf8(locale.toString(now.date(), QLocale::ShortFormat) + QStringLiteral("   ") +
                            locale.toString(now.time(), QLocale::ShortFormat));
  }
  return PlotPrintHeader(settings.plotFName, PlotCaption, settings.plotDate, date);
}

// Asks for a printer, renders the scene to an image with the current view, then draws image and
// header on the page. Each failure is reported through say and ends the job; cancelling the dialog
// ends it silently.
void TBPlot::butPrintPlotClick() {
  SetTraceCode(11054);
  auto say = [this](const std::string& text) {
    platform::prompter().message({msgCaption, text, platform::Icon::Warning, platform::Buttons::Ok, 0});
  };
  // The scene and the proportions of the picture both come from the view, so nothing can be
  // printed without one.
  if (!glView) {
    say("The plot cannot be printed without a display.");
    return;
  }
  QPrinter printer(QPrinter::HighResolution);
  platform::PrintRequest request;
  request.title = "Print";
  const bool chosen = platform::choosePrinter(printer, request);
  Redraw();
  if (!chosen) return;
  // Must precede the reading of the page rectangle below, whose width and height depend on it.
  // With landscape off, the orientation chosen in the dialog stands.
  if (settings.landscape) printer.setPageOrientation(QPageLayout::Landscape);
  printer.setDocName(QStringLiteral("Backplotter Output"));
  const std::string header = PrintHeader();

  WaitCursorScope wait;
  // The whole program, even after "Clear the display".
  std::optional<SceneArrays> fullScene;
  // With FirstDrawnPoint at 250, say, the view's scene lacks the earlier points, so a separate one
  // is built from point 0. The view keeps its own scene.
  if (FirstDrawnPoint != 0) {
    SceneOptions o = CurrentSceneOptions();
    o.firstPoint = 0;
    fullScene = BuildSceneArrays(data, o);
  }
  // A reference either way: fullScene must live until the rendering is done.
  const SceneArrays& scene = fullScene ? *fullScene : glView->Scene();

  // The picture first: a failure then leaves no half-made job behind.
  const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
  // Measured for the printer, not the screen, as the header's height is needed in printer pixels.
  const QFontMetrics metrics(QGuiApplication::font(), &printer);
  const int margin = 5;
  // Strip kept free for the header: a text height of 100 gives 5 + 100 + 5 = 110, and no header
  // gives 0.
  const int top = header.empty() ? 0 : margin + metrics.height() + margin;
  const PrintPageLayout layout =
      PlanPrintPage(page.width(), page.height(), top, glView->width(), glView->height(), kMaxPrintImage);
  PlotRenderOptions options;
  options.background = settings.colorBG;
  options.showFlags = showFlags;
  options.print = true;
  std::string error;
  const QImage picture = RenderPlotImage(scene, view, options, layout.imageWidth, layout.imageHeight, error);
  if (picture.isNull()) {
    say("The plot could not be printed. " + error);
    return;
  }
  QPainter painter;
  if (!painter.begin(&printer)) {
    say("The printer did not accept the document.");
    return;
  }
  // Set after begin, which resets the painter; it is the font measured above, so the header fits
  // its strip.
  painter.setFont(QGuiApplication::font());
  // Line art: a lossy compression would smear the one-pixel lines.
  painter.setRenderHint(QPainter::LosslessImageRendering);
  // The target rectangle is in printer pixels, so the smaller picture is scaled up to it here.
  painter.drawImage(QRect(layout.x, layout.y, layout.width, layout.height), picture);
  if (!header.empty())
    painter.drawText(QPoint(margin, margin + metrics.ascent()), QString::fromStdString(header));
  if (!painter.end()) say("The printer did not accept the document.");
}
