#pragma once
// A plain drawing area whose paint routine is given by its window.
#include <QWidget>

#include <functional>

class QPainter;

class PaintBox : public QWidget {
    Q_OBJECT
public:
    explicit PaintBox(QWidget* parent) : QWidget(parent) {}
    std::function<void(QPainter&)> onPaint;

protected:
    void paintEvent(QPaintEvent* e) override;
};
