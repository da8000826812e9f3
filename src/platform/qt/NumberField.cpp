/*
 * Reads, enters and refuses decimal numbers by the default QLocale, so that the parser, the key
 * filter and the examples in the refusal agree on the decimal point.
 */
#include "platform/qt/NumberField.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>

#include <cmath>

#include "platform/Prompter.h"

QChar LocaleDecimalPoint()
{
    const QString point = QLocale().decimalPoint();
    return point.isEmpty() ? QChar('.') : point.at(0);
}

std::optional<double> FieldNumber(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    QLocale locale;
    // With group separators allowed, a German locale would read "1.234" as 1234. Rejected here, it
    // goes on to the C locale and gives 1.234.
    locale.setNumberOptions(locale.numberOptions() | QLocale::RejectGroupSeparator);
    double v = locale.toDouble(t, &ok);
    if (!ok)
        v = QLocale::c().toDouble(t, &ok);
    // Qt also parses "inf" and "nan", which are no use as field values.
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

QChar NumberFieldChar(QChar typed)
{
    return typed == QLatin1Char('.') ? LocaleDecimalPoint() : typed;
}

namespace {

class DecimalPointKey : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // A '.' pressed with Ctrl, Alt or Meta may be a shortcut and is passed on.
        if (key->text() != QLatin1String(".") ||
            (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
            return false;
        const QChar point = NumberFieldChar(QLatin1Char('.'));
        auto* field = qobject_cast<QLineEdit*>(watched);
        // Where the point is '.', the field's normal handling enters it. insert also works on a
        // read-only field, hence the test.
        if (point == QLatin1Char('.') || !field || field->isReadOnly())
            return false;
        // insert replaces the selection, as typing does; returning true then stops the '.' itself
        // from being entered.
        field->insert(QString(point));
        return true;
    }
};

} // namespace

void TakeDecimalPointKey(QLineEdit& field)
{
    // The field is the filter's parent and deletes it.
    field.installEventFilter(new DecimalPointKey(&field));
}

void RefuseNumberField(QLineEdit* field, const std::string& caption, const std::string& fieldName)
{
    const QString point = QLocale().decimalPoint();
    const std::string sep = point.isEmpty() ? std::string(".") : point.toStdString();
    platform::prompter().message({caption,
                                  fieldName + " takes a number, such as 10, 10" + sep + "5 or -0" + sep + "25.",
                                  platform::Icon::Warning});
    if (field) {
        field->setFocus();
        field->selectAll();
    }
}
