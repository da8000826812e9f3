#pragma once
// Helpers the Adjust dialog's files share (frmAdjust*.cpp only): its fields
// read and written in the user's locale, and in Windows-1252 for the workers.
#include <QString>

#include <string>

class QLabel;
class QWidget;

namespace adjustform {

// A field's number (the user's decimal point or '.'); false, value kept,
// when the text holds none.
bool ParseLocale(const QString& text, double& value);
// A field's name for a message: its label's text (UTF-8) without the colon.
std::string FieldName(const QLabel* label);
std::string Local8(const QString& s);
// Names a control as the dialog's users know it.
QWidget* Named(QWidget* w, const char* name);

} // namespace adjustform
