// The edit popup of value boxes (the calculators' and the find window's):
// copy, paste and insert a character.
#include "app/FrameCommands.h"

#include "app/FrameCommandsParts.h"
#include "app/frmBase.h"
#include "editor/MDIFindHost.h"
#include "editor/frmIAscii.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

using namespace framecommands;

namespace {
// The kinds of control the popup knows how to handle. None stands for a null pointer as well as
// for a widget of another class.
enum class BoxKind { None, Edit, Label, Memo };

// Classes derived from the three Qt widgets are recognised too, and a null pointer falls through
// to None because qobject_cast passes null on.
BoxKind KindOf(QWidget* w)
{
    if (qobject_cast<QLineEdit*>(w))
        return BoxKind::Edit;
    if (qobject_cast<QLabel*>(w))
        return BoxKind::Label;
    if (qobject_cast<QPlainTextEdit*>(w))
        return BoxKind::Memo;
    return BoxKind::None;
}

QString BoxText(QWidget* w)
{
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->text();
    if (auto* l = qobject_cast<QLabel*>(w))
        return l->text();
    if (auto* m = qobject_cast<QPlainTextEdit*>(w))
        return m->toPlainText();
    return {};
}
} // namespace

void FrameCommands::editPopupMenuPopup(QWidget* control)
{
    // The control is stored before the checks, so a null control also replaces the one from the
    // last opening.
    popupControl_ = control;
    QAction* copy = Item("mnuCopyAll");
    QAction* paste = Item("mnuPaste");
    QAction* insert = Item("mnuInsert");
    if (!control || !copy || !paste || !insert)
        return;
    const BoxKind kind = KindOf(control);
    const bool hasText = !BoxText(control).isEmpty();
    copy->setVisible(true);
    switch (kind) {
    case BoxKind::Edit: {
        // The static_cast holds because KindOf has just confirmed the class with qobject_cast.
        const auto* e = static_cast<QLineEdit*>(control);
        copy->setEnabled(hasText);
        paste->setVisible(true);
        paste->setEnabled(ClipboardHasText() && !e->isReadOnly());
        // Only these two boxes offer the insert item; mnuInsertClick maps the same object names to
        // its targets, so both places must change together.
        insert->setVisible(control->objectName() == "txtFind" || control->objectName() == "txtReplace");
        break;
    }
    case BoxKind::Label:
        copy->setEnabled(hasText);
        paste->setVisible(ClipboardHasText());
        paste->setEnabled(ClipboardHasText());
        insert->setVisible(false);
        break;
    case BoxKind::Memo:
        copy->setEnabled(hasText);
        // Paste is hidden for a memo, in step with mnuPasteClick, which has no branch for that
        // class.
        paste->setVisible(false);
        insert->setVisible(false);
        break;
    case BoxKind::None: break;
    }
}

void FrameCommands::mnuCopyAllClick(QWidget* control)
{
    // For an unknown control the clipboard keeps its content instead of being overwritten with an
    // empty text.
    if (KindOf(control) != BoxKind::None)
        QGuiApplication::clipboard()->setText(BoxText(control));
}

void FrameCommands::mnuPasteClick(QWidget* control)
{
    if (auto* e = qobject_cast<QLineEdit*>(control)) {
        // Clearing first makes the paste replace the whole value, not just insert at the cursor.
        e->clear();
        e->paste();
    } else if (auto* l = qobject_cast<QLabel*>(control)) {
        l->setText(QGuiApplication::clipboard()->text());
    }
}

void FrameCommands::mnuInsertClick(QWidget* control)
{
    // While the character window is open, its target is not changed by a second call.
    if (ASCIIForm)
        return;
    const QString name = control ? control->objectName() : QString();
    // A null control or another object name falls back to the editor as the target.
    const int target = name == "txtFind" ? TASCIIForm::kFindBox : name == "txtReplace" ? TASCIIForm::kReplaceBox
                                                                                      : TASCIIForm::kEditor;
    TASCIIForm::Open(*findHost_, target, &frame_);
}
