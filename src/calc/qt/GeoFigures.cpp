/*
 * Draws the geometry page's reference figures from screen vectors and angles that run
 * counter-clockwise in degrees, the sense QPainter uses for arcs. The small helpers turn angles
 * into points, centre letters and draw angle arcs; the four figure functions place everything by
 * fixed distances from the corners or the box. Each figure saves the painter first and restores it
 * last, so its pens, brush and font do not leak to the caller.
 */
#include "calc/qt/GeoFigures.h"

#include "calc/CalcConstants.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLineF>
#include <QPainter>
#include <QPolygonF>
#include <QRectF>

#include <cmath>

namespace calc {

namespace {

// A zero-length vector gives a zero vector instead of a division by zero, so coinciding points
// just lose their offset.
QPointF unit(QPointF v)
{
    const double len = std::hypot(v.x(), v.y());
    return len > 0 ? v / len : QPointF();
}

// Screen direction of an angle in degrees (counter-clockwise, y up).
QPointF direction(double degrees)
{
    return {std::cos(degrees * kRadPerDeg), -std::sin(degrees * kRadPerDeg)};
}

// Counter-clockwise angle of a screen vector, in degrees.
double angleOf(QPointF v) { return std::atan2(-v.y(), v.x()) / kRadPerDeg; }

void letter(QPainter& p, QPointF at, const QString& text)
{
    // The text rectangle is centred on the point in both directions, one unit wider than the text
    // on either side.
    const QFontMetricsF m(p.font());
    const QRectF r(at.x() - m.horizontalAdvance(text) / 2 - 1, at.y() - m.height() / 2, m.horizontalAdvance(text) + 2,
                   m.height());
    p.drawText(r, Qt::AlignCenter, text);
}

// The arc of the angle at vertex between the directions to a and b (the
// smaller of the two), radius r.
void angleArc(QPainter& p, QPointF vertex, QPointF a, QPointF b, double r)
{
    double from = angleOf(a - vertex);
    double span = angleOf(b - vertex) - from;
    // Brings the sweep into -180 to 180 so the arc takes the short way round: from 170 to -170 the
    // raw span is -340, which becomes 20 and crosses the 180 direction.
    while (span > 180)
        span -= 360;
    while (span < -180)
        span += 360;
    // QPainter counts arc angles in sixteenths of a degree, so 45 degrees is passed as 720; a
    // negative span runs clockwise.
    p.drawArc(QRectF(vertex.x() - r, vertex.y() - r, 2 * r, 2 * r), static_cast<int>(std::lround(from * 16)),
              static_cast<int>(std::lround(span * 16)));
}

void arrowHead(QPainter& p, QPointF tip, QPointF from)
{
    // The barbs reach 7 units back from the tip and 3.15 to each side (7 x 0.45).
    const QPointF back = unit(from - tip) * 7;
    const QPointF side(-back.y() * 0.45, back.x() * 0.45);
    p.drawLine(tip, tip + back + side);
    p.drawLine(tip, tip + back - side);
}

struct Pens {
    QPen figure{Qt::black, 2};
    QPen thin{Qt::black, 1};
    QPen dashed{Qt::darkGray, 1, Qt::DashLine};
    QPen mark{QColor(0, 0, 160), 1};
};

void letterFont(QPainter& p)
{
    QFont f = p.font();
    f.setBold(true);
    f.setItalic(true);
    p.setFont(f);
}

} // namespace

void DrawTriangleFigure(QPainter& p, const TriangleFigure& t)
{
    const Pens pens;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    letterFont(p);
    p.setPen(pens.figure);
    p.drawPolygon(QPolygonF({t.corners[0], t.corners[1], t.corners[2]}));
    const QPointF centre = (t.corners[0] + t.corners[1] + t.corners[2]) / 3;
    for (int i = 0; i < 3; ++i) {
        const QPointF c = t.corners[i];
        // a is the next corner, so the line from c to a is side i, while a and b together span the
        // angle at c.
        const QPointF a = t.corners[(i + 1) % 3];
        const QPointF b = t.corners[(i + 2) % 3];
        p.setPen(pens.mark);
        // The right-angle mark takes precedence: a letter given for that corner is not drawn.
        if (i == t.rightAngle) {
            const QPointF u = unit(a - c) * 12, v = unit(b - c) * 12;
            p.drawPolyline(QPolygonF({c + u, c + u + v, c + v}));
        } else if (!t.angleLetters[i].isEmpty()) {
            angleArc(p, c, a, b, 16);
            // Inside the angle, along its bisector.
            letter(p, c + unit(unit(a - c) + unit(b - c)) * 30, t.angleLetters[i]);
        }
        if (!t.sideLetters[i].isEmpty()) {
            // Moving 14 units from the middle of the side toward the centroid puts the letter
            // inside, whichever way round the corners are listed.
            const QPointF mid = (c + a) / 2;
            p.setPen(Qt::black);
            letter(p, mid + unit(centre - mid) * 14, t.sideLetters[i]);
        }
    }
    p.restore();
}

void DrawSegmentFigure(QPainter& p, const QRectF& box)
{
    const Pens pens;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    letterFont(p);
    constexpr double half = 50; // half the central angle, degrees
    // The centre stands 16 above the bottom, so a radius of height - 48 leaves at least 32 above
    // the arc for the letter L. A box of 200 x 150 gives min(80, 102) = 80.
    const double r = std::min(box.width() * 0.4, box.height() - 48);
    const QPointF c(box.center().x(), box.bottom() - 16);
    const QPointF e1 = c + direction(90 + half) * r;
    const QPointF e2 = c + direction(90 - half) * r;
    const QPointF top = c + direction(90) * r;
    const QPointF mid = (e1 + e2) / 2;
    // Radii, the angle between them, the chord and the height.
    p.setPen(pens.dashed);
    p.drawLine(c, e1);
    p.drawLine(c, e2);
    p.setPen(pens.thin);
    p.drawLine(e1, e2);
    p.drawLine(mid, top);
    p.setPen(pens.mark);
    angleArc(p, c, e2, e1, 24);
    // The arc itself.
    p.setPen(pens.figure);
    // Starts at 40 degrees and sweeps 100, ending at 140: the same ends as e2 and e1, so the arc
    // meets the chord.
    p.drawArc(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), static_cast<int>((90 - half) * 16),
              static_cast<int>(2 * half * 16));
    // The brush is set only for the centre dot; nothing drawn after it is filled.
    p.setBrush(Qt::black);
    p.drawEllipse(c, 2, 2);
    p.setPen(Qt::black);
    letter(p, c + direction(90) * 36, QStringLiteral("A"));
    // -50 degrees is square to the right-hand radius at 40, which puts R beside that line, on its
    // lower right.
    letter(p, (c + e2) / 2 + direction(-half) * 12, QStringLiteral("R"));
    letter(p, (e1 + mid) / 2 + QPointF(0, 12), QStringLiteral("C"));
    letter(p, (mid + top) / 2 + QPointF(10, 0), QStringLiteral("H"));
    letter(p, c + direction(90 + half * 0.55) * (r + 14), QStringLiteral("L"));
    p.restore();
}

void DrawPlaneAnglesFigure(QPainter& p, const QRectF& box)
{
    const Pens pens;
    struct Plane {
        const char* across;
        const char* up;
        const char* angle;
    };
    // The first axis is drawn to the right and the second upward, so the marked angle opens from
    // the first toward the second.
    static const Plane planes[3] = {{"X", "Y", "c"}, {"Z", "X", "b"}, {"Y", "Z", "a"}};
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const double h = box.height() / 3;
    for (int i = 0; i < 3; ++i) {
        // Each sketch has a third of the box height; the origin stands 12 above the bottom of its
        // strip, and the upward axis ends 18 below the top, leaving room for its letter.
        const QPointF o(box.left() + 18, box.top() + h * i + h - 12);
        const double len = std::min(box.width() - 40, h - 24);
        const QPointF right = o + QPointF(len, 0);
        const QPointF up = o + QPointF(0, -(h - 30));
        p.setPen(pens.thin);
        p.drawLine(o, right);
        p.drawLine(o, up);
        arrowHead(p, right, o);
        arrowHead(p, up, o);
        // Builds a plain font again, since letterFont below leaves the painter bold and italic for
        // the next sketch.
        p.setFont(QFont(p.font().family(), p.font().pointSize()));
        letter(p, right + QPointF(8, 0), QString::fromLatin1(planes[i].across));
        letter(p, up + QPointF(0, -7), QString::fromLatin1(planes[i].up));
        // P1 at the origin, P2 up the line at 35 degrees.
        const QPointF p2 = o + direction(35) * (h - 30);
        p.setPen(pens.figure);
        p.drawLine(o, p2);
        p.setPen(pens.mark);
        angleArc(p, o, right, p2, 26);
        letterFont(p);
        p.setPen(Qt::black);
        // 17 degrees is about half of 35, and 36 lies outside the arc's radius of 26, so the
        // letter sits in the opening.
        letter(p, o + direction(17) * 36, QString::fromLatin1(planes[i].angle));
        p.setFont(QFont(p.font().family(), p.font().pointSize()));
        letter(p, p2 + QPointF(12, -2), QStringLiteral("P2"));
    }
    p.restore();
}

void DrawPolygonFigure(QPainter& p, const QRectF& box, int n)
{
    // Fewer than three sides enclose nothing, and n = 0 would divide by zero below.
    if (n < 3)
        return;
    const Pens pens;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c = box.center();
    const double r = std::min(box.width(), box.height()) / 2 - 16;
    // Distance from the centre to a side, the radius of the inscribed circle: for a hexagon with r
    // = 100 it is 86.6.
    const double flat = r * std::cos(kRadPerDeg * 180.0 / n);
    // Corner i at 90 + 180/n + 360 i/n degrees: the top side is flat.
    auto cornerAngle = [n](int i) { return 90.0 + 180.0 / n + 360.0 * i / n; };
    QPolygonF poly;
    for (int i = 0; i < n; ++i)
        poly << c + direction(cornerAngle(i)) * r;
    p.setPen(pens.dashed);
    p.drawEllipse(c, r, r);
    p.drawEllipse(c, flat, flat);
    p.setPen(pens.figure);
    p.drawPolygon(poly);

    // D across corners, through the corner nearest the lower left; d across
    // flats, square to the flat nearest the lower right.
    int dCorner = 0;
    // remainder() gives the signed difference within 180 degrees, so angles past 360 compare
    // correctly. A hexagon has corners at 120, 180, 240 and so on; 240 is only 15 away from 225
    // and wins. On a tie the earlier corner stays.
    for (int i = 1; i < n; ++i)
        if (std::abs(std::remainder(cornerAngle(i) - 225.0, 360.0)) <
            std::abs(std::remainder(cornerAngle(dCorner) - 225.0, 360.0)))
            dCorner = i;
    const double dAngle = cornerAngle(dCorner);
    double flatAngle = 90;
    for (int i = 0; i < n; ++i) {
        // Middles of the sides lie at 90 + 360 i/n; for a hexagon 330 is the nearest to 315.
        const double a = 90.0 + 360.0 * i / n;
        if (std::abs(std::remainder(a - 315.0, 360.0)) < std::abs(std::remainder(flatAngle - 315.0, 360.0)))
            flatAngle = a;
    }
    p.setPen(pens.thin);
    p.drawLine(c + direction(dAngle) * r, c - direction(dAngle) * r);
    p.drawLine(c + direction(flatAngle) * flat, c - direction(flatAngle) * flat);
    // a1 at the centre between the top corners, a2 at the top-left corner.
    p.setPen(pens.mark);
    // Corner 0 and the last corner lie 180/n either side of straight up, so they end the top side:
    // 120 and 420 (that is, 60) degrees for a hexagon. Corner 1 follows corner 0
    // counter-clockwise.
    const QPointF topLeft = poly[0], topRight = poly[n - 1], below = poly[1];
    angleArc(p, c, topRight, topLeft, 22);
    angleArc(p, topLeft, topRight, below, 14);

    letterFont(p);
    p.setPen(Qt::black);
    // Square to the diameter, so that the letter stands 9 units beside the line and not on it.
    const QPointF dSide(direction(dAngle + 90));
    letter(p, c + direction(dAngle) * (r * 0.6) + dSide * 9, QStringLiteral("D"));
    const QPointF fSide(direction(flatAngle + 90));
    letter(p, c + direction(flatAngle) * (flat * 0.55) + fSide * 9, QStringLiteral("d"));
    letter(p, (topLeft + topRight) / 2 + QPointF(0, -10), QStringLiteral("s"));
    letter(p, c + direction(90) * 34, QStringLiteral("a1"));
    letter(p, topLeft + unit(unit(topRight - topLeft) + unit(below - topLeft)) * 28, QStringLiteral("a2"));
    p.restore();
}

} // namespace calc
