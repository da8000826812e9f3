/*
 * Lets a field's text be dragged out as a copy by watching its mouse events. A left press arms the
 * drag, enough movement starts it through the current runner, and a release disarms it.
 */
#include "calc/qt/ValueDrag.h"

#include <QApplication>
#include <QDrag>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>

namespace {

void RunDrag(QWidget* source, QMimeData* data)
{
    // The drag object takes ownership of the data, and exec() returns only when the drag has
    // ended.
    auto* drag = new QDrag(source);
    drag->setMimeData(data);
    drag->exec(Qt::CopyAction);
}

ValueDrag::Runner& CurrentRunner()
{
    static ValueDrag::Runner runner = RunDrag;
    return runner;
}

} // namespace

ValueDrag::ValueDrag(QLineEdit* field) : QObject(field), field_(field) { field->installEventFilter(this); }

QMimeData* ValueDrag::mimeData() const
{
    auto* data = new QMimeData;
    data->setText(field_->text().trimmed());
    return data;
}

ValueDrag::Runner ValueDrag::setRunner(Runner runner)
{
    // Returns the previous runner so that a caller can put it back; an empty one selects RunDrag
    // again.
    Runner old = std::move(CurrentRunner());
    CurrentRunner() = runner ? std::move(runner) : Runner(RunDrag);
    return old;
}

bool ValueDrag::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != field_)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(event);
        // A field holding only blanks never arms a drag.
        pressed_ = automatic_ && e->button() == Qt::LeftButton && !field_->text().trimmed().isEmpty();
        pressPos_ = e->position().toPoint();
        return false;  // the press still places the caret
    }
    case QEvent::MouseMove: {
        if (!pressed_)
            return false;
        auto* e = static_cast<QMouseEvent*>(event);
        if (!(e->buttons() & Qt::LeftButton)) {
            pressed_ = false;
            return false;
        }
        if ((e->position().toPoint() - pressPos_).manhattanLength() < QApplication::startDragDistance())
            return true;  // no selecting while it may still become a drag
        // Both flags are cleared before the runner, which may process events while it runs: a move
        // arriving then must not start a second drag.
        pressed_ = false;
        automatic_ = false;
        CurrentRunner()(field_, mimeData());
        return true;
    }
    case QEvent::MouseButtonRelease:
        pressed_ = false;
        return false;
    default:
        return false;
    }
}
