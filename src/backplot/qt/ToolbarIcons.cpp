/*
 * Finds a button's icon by name: first in a table of the style's standard pixmaps, then among the
 * pictures painted here. Those go through Drawn, which prepares a transparent square pixmap and
 * the common pen, runs the given drawing function and wraps the result in an icon. QPixmap needs a
 * running QGuiApplication, so no icon can be made before that exists.
 */
#include "backplot/qt/ToolbarIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyle>

#include <functional>
#include <map>

namespace backplot {

namespace {

constexpr int kSide = 48;  // drawn once at this size; QIcon scales it down

QIcon Drawn(const std::function<void(QPainter&)>& draw) {
  QPixmap pm(kSide, kSide);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(0x30, 0x40, 0x60), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  draw(p);
  // Painting has to end before the pixmap is handed to the icon.
  p.end();
  return QIcon(pm);
}

// An arrow head at `tip` pointing along (dx, dy).
void Head(QPainter& p, QPointF tip, QPointF dir) {
  // n is dir turned by a quarter, so dir must have length 1 for a head 9 long and 14 wide. Tip
  // (24, 4) with dir (0, -1) gives the base corners (31, 13) and (17, 13).
  const QPointF n(-dir.y(), dir.x());
  QPainterPath head;
  head.moveTo(tip);
  head.lineTo(tip - dir * 9 + n * 7);
  head.lineTo(tip - dir * 9 - n * 7);
  head.closeSubpath();
  p.fillPath(head, p.pen().color());
}

// A circular arrow around the middle with the axis letter inside.
QIcon Rotation(const char* axis) {
  return Drawn([axis](QPainter& p) {
    const QRectF ring(7, 7, 34, 34);
    // drawArc counts sixteenths of a degree counterclockwise from three o'clock: the arc runs from
    // 60 to 350 degrees and leaves a gap of 70 for the head.
    p.drawArc(ring, 60 * 16, 290 * 16);
    // The tip is the ring's point at 60 degrees (centre 24, radius 17, cosine 0.5, sine 0.866);
    // the sine is subtracted because y grows downwards.
    Head(p, QPointF(24 + 17 * 0.5, 24 - 17 * 0.866), QPointF(-0.866, -0.5));
    QFont f = p.font();
    f.setPixelSize(20);
    f.setBold(true);
    p.setFont(f);
    p.drawText(ring, Qt::AlignCenter, QString::fromLatin1(axis));
  });
}

QIcon Pan() {
  return Drawn([](QPainter& p) {
    p.drawLine(QPointF(24, 8), QPointF(24, 40));
    p.drawLine(QPointF(8, 24), QPointF(40, 24));
    // The tips lie 4 beyond the ends of the lines, so the round line caps do not blunt them.
    Head(p, {24, 4}, {0, -1});
    Head(p, {24, 44}, {0, 1});
    Head(p, {4, 24}, {-1, 0});
    Head(p, {44, 24}, {1, 0});
  });
}

QIcon Magnifier(bool plus) {
  return Drawn([plus](QPainter& p) {
    p.drawEllipse(QRectF(6, 6, 26, 26));
    p.drawLine(QPointF(29, 29), QPointF(42, 42));
    p.drawLine(QPointF(12, 19), QPointF(26, 19));
    if (plus) p.drawLine(QPointF(19, 12), QPointF(19, 26));
  });
}

QIcon Fit() {
  return Drawn([](QPainter& p) {
    for (int c = 0; c < 4; ++c) {
      // The low bit of c picks the right side, the next one the bottom; sx and sy point inwards. c
      // = 1 starts at (42, 6) and draws to (32, 6) and (42, 16).
      const double x = c % 2 ? 42 : 6, y = c / 2 ? 42 : 6, sx = c % 2 ? -1 : 1, sy = c / 2 ? -1 : 1;
      p.drawLine(QPointF(x, y), QPointF(x + 10 * sx, y));
      p.drawLine(QPointF(x, y), QPointF(x, y + 10 * sy));
    }
    p.drawRect(QRectF(16, 16, 16, 16));
  });
}

QIcon Breakpoint() {
  return Drawn([](QPainter& p) {
    p.setBrush(QColor(0xc0, 0x20, 0x20));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(4, 12, 22, 22));
    // The dot was drawn without a pen; the line needs one again, and Head takes its colour from
    // it.
    p.setPen(QPen(QColor(0x30, 0x40, 0x60), 4));
    p.drawLine(QPointF(28, 23), QPointF(40, 23));
    Head(p, {45, 23}, {1, 0});
  });
}

}  // namespace

QIcon ToolbarIcon(const QString& name, const QStyle& style) {
  static const std::map<QString, QStyle::StandardPixmap> standard = {
      {QStringLiteral("butRewind"), QStyle::SP_MediaSkipBackward},
      {QStringLiteral("butPrevBlock"), QStyle::SP_MediaSeekBackward},
      {QStringLiteral("butNextBlock"), QStyle::SP_MediaSeekForward},
      {QStringLiteral("butPause"), QStyle::SP_MediaPause},
      {QStringLiteral("butStartReplay"), QStyle::SP_MediaPlay},
      {QStringLiteral("butNextTool"), QStyle::SP_MediaSkipForward},
      {QStringLiteral("butOptStop"), QStyle::SP_MediaStop},
      {QStringLiteral("butRefresh"), QStyle::SP_BrowserReload},
  };
  // The table is built once, but the icon is asked of the given style at each call.
  if (auto it = standard.find(name); it != standard.end()) return style.standardIcon(it->second);
  if (name == QLatin1String("butXrot")) return Rotation("X");
  if (name == QLatin1String("butYrot")) return Rotation("Y");
  if (name == QLatin1String("butZrot")) return Rotation("Z");
  if (name == QLatin1String("butXYMove")) return Pan();
  if (name == QLatin1String("butZoomIn")) return Magnifier(true);
  if (name == QLatin1String("butZoomOut")) return Magnifier(false);
  if (name == QLatin1String("butZoom100")) return Fit();
  if (name == QLatin1String("butBreakpoint")) return Breakpoint();
  return {};
}

}  // namespace backplot
