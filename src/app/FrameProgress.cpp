/*
 * Turns a job's progress reports into moves of the frame's bar, and Escape into a stop answer. The
 * first Report installs an application-wide event filter, which stays until Finish or destruction,
 * so Escape is caught whichever window has the focus.
 */
#include "app/FrameProgress.h"

#include "app/frmBase.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>

FrameProgress::FrameProgress(TMainForm* frame) : QObject(frame), frame_(frame) {}

FrameProgress::~FrameProgress()
{
    if (watching_)
        QCoreApplication::instance()->removeEventFilter(this);
}

bool FrameProgress::Report(int percent)
{
    if (!watching_) {
        watching_ = true;
        stop_ = false;
        QCoreApplication::instance()->installEventFilter(this);
    }
    frame_->SetProgress(percent);
    return !stop_;
}

void FrameProgress::Finish()
{
    if (watching_) {
        QCoreApplication::instance()->removeEventFilter(this);
        watching_ = false;
    }
    stop_ = false;
}

bool FrameProgress::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
        stop_ = true;
        // True ends the event here, so the focused window does not also act on this Escape.
        return true;
    }
    return QObject::eventFilter(watched, e);
}
