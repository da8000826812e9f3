#pragma once
// Number fields of the dialogs: what they take and how a field that holds no
// number is refused (a box that says so, then the field gets the focus).
#include <QString>

#include <optional>
#include <string>

class QLineEdit;

// The decimal point of the user's locale: its first character, '.' where
// the locale names none.
QChar LocaleDecimalPoint();

// The number in a field's text: in the user's locale, or written with '.'
// as the point; none for an empty text or one that is no number.
std::optional<double> FieldNumber(const QString& text);

// Tells the user that the field named fieldName takes a number (with
// examples in the user's locale), then gives the field the focus.
void RefuseNumberField(QLineEdit* field, const std::string& caption, const std::string& fieldName);
