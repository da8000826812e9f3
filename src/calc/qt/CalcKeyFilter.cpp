/*
 * Maps each plain typed character to the one to enter, or drops it, before the field handles the
 * key press. The modes are just ready-made mappers; the filter is a child of its field and is
 * freed with it.
 */
#include "calc/qt/CalcKeyFilter.h"

#include "calc/qt/CalcWindow.h"
#include "platform/qt/NumberField.h"

#include <QKeyEvent>
#include <QLineEdit>

CalcKeyFilter::CalcKeyFilter(Mapper mapper, QObject* parent) : QObject(parent), mapper_(std::move(mapper)) {}

void CalcKeyFilter::install(QLineEdit* field, Mode mode)
{
    install(field, [mode](QChar c) -> QChar {
        if (c.isDigit() && c.unicode() < 0x80)
            return c;
        if (mode != Digits && NumberFieldChar(c) == QChar(CalcWindow::decimalSeparator()))
            return NumberFieldChar(c);
        if (mode == Signed && c == QChar('-'))
            return c;
        return QChar();
    });
}

void CalcKeyFilter::install(QLineEdit* field, Mapper mapper)
{
    field->installEventFilter(new CalcKeyFilter(std::move(mapper), field));
}

bool CalcKeyFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const QString text = key->text();
    // Keys without a single printable character, and shortcuts, reach the field untouched and
    // never the mapper.
    if (text.size() != 1 || text[0].unicode() < 0x20 || text[0].unicode() == 0x7F
        || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    const QChar mapped = mapper_(text[0]);
    if (mapped.isNull())
        return true;
    // A replaced character is inserted here and the original key press consumed, or both would
    // appear.
    if (mapped != text[0]) {
        if (auto* edit = qobject_cast<QLineEdit*>(watched))
            if (!edit->isReadOnly())
                edit->insert(QString(mapped));
        return true;
    }
    return false;
}
