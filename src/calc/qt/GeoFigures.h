#pragma once
// The reference figures of the geometry calculator: each names, with the
// letters of the page's fields, what the fields hold. Pure drawing on a given
// painter, in the page's own coordinates.
#include <QPointF>
#include <QString>

#include <array>

class QPainter;
class QRectF;

namespace calc {

// A triangle through three corners: the letter of each corner's angle (empty:
// none) and of each side (side i runs from corner i to corner i + 1);
// rightAngle is the corner marked as a right angle (-1: none).
struct TriangleFigure {
    std::array<QPointF, 3> corners;
    std::array<QString, 3> angleLetters;
    std::array<QString, 3> sideLetters;
    int rightAngle = -1;
};
void DrawTriangleFigure(QPainter& p, const TriangleFigure& t);

// A circle segment in `box`: radius R, height H, chord C, central angle A and
// arc length L.
void DrawSegmentFigure(QPainter& p, const QRectF& box);

// The three plane angles of the line P1 -> P2, one small sketch each, stacked
// in `box`: c in the XY plane (from X toward Y), b in ZX (from Z toward X) and
// a in YZ (from Y toward Z).
void DrawPlaneAnglesFigure(QPainter& p, const QRectF& box);

// A regular polygon of n sides in `box`: across corners D, across flats d,
// side s, the central angle a1 and the corner angle a2.
void DrawPolygonFigure(QPainter& p, const QRectF& box, int n);

} // namespace calc
