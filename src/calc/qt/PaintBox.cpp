/*
 * Passes a fresh painter to onPaint; without one, nothing is drawn.
 */
#include "calc/qt/PaintBox.h"

#include <QPainter>

void PaintBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (onPaint)
        onPaint(p);
}
