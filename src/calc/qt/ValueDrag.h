#pragma once
// Dragging a computed value out of a field: once the program has written a
// result into the field its drag mode is automatic, and pressing the mouse in
// it and moving it by the system's drag distance drags the value away as text
// (into a program, for instance). Starting the drag puts the field back to
// manual mode, where the mouse edits the text as usual.
#include <QObject>
#include <QPoint>

#include <functional>

class QLineEdit;
class QMimeData;
class QWidget;

class ValueDrag : public QObject {
    Q_OBJECT
public:
    // Runs a built drag from `source`; owns `data`.
    using Runner = std::function<void(QWidget* source, QMimeData* data)>;

    // Watches `field`; the object lives as the field's child.
    explicit ValueDrag(QLineEdit* field);

    void setAutomatic(bool on) { automatic_ = on; }
    bool automatic() const { return automatic_; }

    // The data a drag of the field carries: its value as plain text,
    // without the padding of the number format.
    QMimeData* mimeData() const;

    // Replaces the drag runner (a QDrag by default); returns the old one.
    static Runner setRunner(Runner runner);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* field_;
    bool automatic_ = false;
    bool pressed_ = false;
    QPoint pressPos_;
};
