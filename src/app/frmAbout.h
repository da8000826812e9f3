#pragma once
// TAbout: the About box of Help > About. Name, version and build date of this
// program; a click anywhere on it closes it.
#include <QDialog>

class TAbout : public QDialog {
    Q_OBJECT
public:
    explicit TAbout(QWidget* owner);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
};
