#pragma once
// The last step of the text tools: the worker's result goes through a work
// file and over a range of the document as one undo step.
#include "textops/qt/TextToolHost.h"

#include <QObject>
#include <QPointer>

#include <string>

class EditDocument;
class QWidget;

// Writes text into a work file, reads it back (into text, whose memory is
// used again) and puts it over the bytes from..to of the document (the whole
// document: one SetText), as one undo step. False, after message 904 with the
// system's reason, when the work file fails: the document stays as it was.
bool ReplaceThroughWorkFile(EditDocument& document, long from, long to, std::string& text, TextToolHost& host);

// While a worker runs the progress bar lets events through: this keeps the
// document window (and with it the tool window) from closing under it.
class CloseBlocker : public QObject {
public:
    explicit CloseBlocker(QWidget* child);
    ~CloseBlocker() override;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QPointer<QWidget> child_, sub_;
};
