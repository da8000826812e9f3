#include "app/ProgramIcon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// A steel-blue tile with a white tool path: a rapid in, a cut along an arc
// and out, and the tool at its end.
QPixmap Drawn(int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = size / 32.0;
    QPainterPath tile;
    tile.addRoundedRect(QRectF(0.5, 0.5, size - 1, size - 1), 6 * s, 6 * s);
    p.fillPath(tile, QColor(0x1f, 0x4f, 0x7f));
    QPainterPath cut;
    cut.moveTo(6 * s, 25 * s);
    cut.lineTo(6 * s, 14 * s);
    cut.arcTo(QRectF(6 * s, 6 * s, 16 * s, 16 * s), 180, -90);
    cut.lineTo(25 * s, 6 * s);
    p.setPen(QPen(Qt::white, std::max(1.0, 2.6 * s), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(cut);
    p.setPen(QPen(QColor(0xff, 0xa5, 0x2a), std::max(1.0, 1.6 * s), Qt::DashLine, Qt::RoundCap));
    p.drawLine(QPointF(25 * s, 6 * s), QPointF(25 * s, 24 * s));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xff, 0xa5, 0x2a));
    p.drawEllipse(QPointF(25 * s, 25 * s), 3.2 * s, 3.2 * s);
    return pm;
}

} // namespace

QIcon ProgramIcon()
{
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(Drawn(size));
    return icon;
}
