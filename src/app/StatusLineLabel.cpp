/*
 * Computes the visible lines from the present width whenever they are needed, for painting and for
 * the tooltip alike, so nothing is stored that a resize or new text could make stale.
 */
#include "app/StatusLineLabel.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

QSize StatusLineLabel::sizeHint() const
{
    const QMargins m = contentsMargins();
    return {QLabel::sizeHint().width(), 2 * fontMetrics().lineSpacing() + m.top() + m.bottom()};
}

QSize StatusLineLabel::minimumSizeHint() const
{
    // The same height as the size hint, so a layout cannot squeeze the label to one line.
    return {QLabel::minimumSizeHint().width(), sizeHint().height()};
}

QStringList StatusLineLabel::ShownLines() const
{
    const QFontMetrics fm = fontMetrics();
    const int width = contentsRect().width();
    const QString all = text();
    if (fm.horizontalAdvance(all) <= width)
        return {all};
    // The first line: the most whole words that fit.
    qsizetype cut = -1;
    // Moves cut to each further space while the text before it fits, so the last one that fits
    // remains. A first word too wide for the line leaves cut at -1, and the text is then shortened
    // on a single line.
    for (qsizetype i = all.indexOf(' '); i > 0 && fm.horizontalAdvance(all.left(i)) <= width; i = all.indexOf(' ', i + 1))
        cut = i;
    if (cut < 0)
        return {fm.elidedText(all, Qt::ElideMiddle, width)};
    // The second line keeps the end: the text loses its middle.
    return {all.left(cut), fm.elidedText(all.mid(cut + 1), Qt::ElideLeft, width)};
}

void StatusLineLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QRect line = contentsRect();
    line.setHeight(fontMetrics().lineSpacing());
    for (const QString& shown : ShownLines()) {
        style()->drawItemText(&painter, line, Qt::AlignLeft | Qt::AlignVCenter, palette(), isEnabled(), shown,
                              foregroundRole());
        line.translate(0, line.height());
    }
}

bool StatusLineLabel::event(QEvent* e)
{
    if (e->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        // Joining with a space puts back the one dropped at the break, so the result differs from
        // text() only when something was elided.
        if (ShownLines().join(QLatin1Char(' ')) != text())
            QToolTip::showText(static_cast<QHelpEvent*>(e)->globalPos(), text(), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QLabel::event(e);
}
