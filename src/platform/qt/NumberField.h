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
// as the point; none for an empty text or one that is no number. A number
// field has no thousands separators: in a decimal-comma locale "150.5" is
// 150.5, never 1505.
std::optional<double> FieldNumber(const QString& text);

// The character a number field enters for a typed one: '.' enters the
// user's decimal point (a comma locale takes both keys, and the field shows
// its own separator only); any other character is itself.
QChar NumberFieldChar(QChar typed);
// Makes `field` enter the user's decimal point for a typed '.'. Install it
// after the field's other key filters (it sees the key first).
void TakeDecimalPointKey(QLineEdit& field);

// Tells the user that the field named fieldName takes a number (with
// examples in the user's locale), then gives the field the focus.
void RefuseNumberField(QLineEdit* field, const std::string& caption, const std::string& fieldName);
