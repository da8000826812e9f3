/*
 * Puts a text tool's result into the document and keeps its windows open while the worker runs.
 * The result goes to a work file, is read back and only then replaces the range, so a failed write
 * or read leaves the document untouched. CloseBlocker filters events on the child and its parent
 * for as long as it lives.
 */
#include "textops/qt/TextToolRun.h"

#include "platform/LangText.h"
#include "platform/Prompter.h"
#include "platform/WorkFile.h"
#include "syntaxedit/EditDocument.h"

#include <QEvent>
#include <QWidget>

#include <cstdio>

bool ReplaceThroughWorkFile(EditDocument& document, long from, long to, std::string& text, TextToolHost& host)
{
    std::string reason;
    const std::string path = platform::writeWorkFile(text, &reason);
    bool read = false;
    if (!path.empty()) {
        read = platform::readWorkFile(path, text, &reason);
        std::remove(path.c_str());
    }
    if (!read) {
        std::string message = LangTextOr(904, "Can not open workfile.");
        if (!reason.empty())
            message += "\n" + reason;
        platform::prompter().message({host.MsgCaption(), message, platform::Icon::Error, platform::Buttons::Ok, 0});
        return false;
    }
    // A range covering the whole document goes through SetText; a shorter one is grouped into a
    // single undo action.
    if (from == 0 && to >= document.Length()) {
        document.SetText(text);
    } else {
        document.BeginUndoAction();
        document.ReplaceRange(from, to - from, text);
        document.EndUndoAction();
    }
    return true;
}

CloseBlocker::CloseBlocker(QWidget* child) : child_(child), sub_(child ? child->parentWidget() : nullptr)
{
    if (child_)
        child_->installEventFilter(this);
    if (sub_)
        sub_->installEventFilter(this);
}

// Either QPointer is null by now if its widget was destroyed during the run.
CloseBlocker::~CloseBlocker()
{
    if (child_)
        child_->removeEventFilter(this);
    if (sub_)
        sub_->removeEventFilter(this);
}

bool CloseBlocker::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::Close) {
        e->ignore();
        return true;
    }
    return QObject::eventFilter(watched, e);
}
