#include "platform/qt/NumberField.h"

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
    double v = QLocale().toDouble(t, &ok);
    if (!ok)
        v = QLocale::c().toDouble(t, &ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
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
