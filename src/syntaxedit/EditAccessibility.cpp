#include "syntaxedit/EditAccessibility.h"

#include <Qsci/qsciscintillabase.h>
#include <QAccessible>
#include <QAccessibleWidget>

namespace {

QAccessibleInterface* PlainEditorAccessible(const QString& className, QObject* object)
{
    Q_UNUSED(className);
    // Qt asks with the most derived class name first, so this wins over
    // QScintilla's own factory for every editor class.
    if (auto* w = qobject_cast<QsciScintillaBase*>(object))
        return new QAccessibleWidget(w, QAccessible::EditableText);
    return nullptr;
}

} // namespace

void InstallEditAccessibility()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(PlainEditorAccessible);
}

int EditModEventMask()
{
    return QsciScintillaBase::SC_MOD_CHANGEFOLD | QsciScintillaBase::SC_MOD_BEFOREINSERT |
           QsciScintillaBase::SC_MOD_BEFOREDELETE;
}
