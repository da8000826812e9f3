/*
 * Chooses between a numbered text of the language table and an English text, and puts the result
 * on a Qt control through one helper that picks the setter by the control's type.
 */
#include "platform/qt/LangTextQt.h"

#include "platform/LangText.h"
#include "platform/qt/QtText.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>

QString LangTextOrQ(int n, const QString& english)
{
    return HasLangText(n) ? platform::fromUtf8(GetLangText(n)) : english;
}

QString LangTextOrQ(const QString& english, int n)
{
    return LangTextOrQ(n, english);
}

namespace {
// The first matching type wins. Menus, buttons, labels and group boxes are widgets too, so the
// QWidget test has to stay last or they would get a window title. An object of another type is
// left alone.
void setText(QObject* control, const QString& text)
{
    if (auto* m = qobject_cast<QMenu*>(control))
        m->setTitle(text);
    else if (auto* a = qobject_cast<QAction*>(control))
        a->setText(text);
    else if (auto* b = qobject_cast<QAbstractButton*>(control))
        b->setText(text);
    else if (auto* l = qobject_cast<QLabel*>(control))
        l->setText(text);
    else if (auto* g = qobject_cast<QGroupBox*>(control))
        g->setTitle(text);
    else if (auto* w = qobject_cast<QWidget*>(control))
        w->setWindowTitle(text);
}
} // namespace

void SetControlTextLang(QObject* control, const QString& english, int n)
{
    if (control)
        setText(control, LangTextOrQ(n, english));
}

void TranslateControlText(QObject* control, int n)
{
    if (control && HasLangText(n))
        setText(control, platform::fromUtf8(GetLangText(n)));
}
