#pragma once
// The DNC panel's status: a label that shows its text on up to two lines,
// broken between words, so that a long status keeps its end (a count, a file
// name) in view. A text longer than two lines loses its middle: the second
// line starts with "…" and ends with the text's end; its tooltip then gives
// the whole text. text() is always the whole text.
#include <QLabel>
#include <QStringList>

class StatusLineLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
    // Two lines high.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The lines the label shows at its present width.
    QStringList ShownLines() const;

protected:
    void paintEvent(QPaintEvent* e) override;
    bool event(QEvent* e) override;
};
