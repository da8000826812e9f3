#pragma once
// The small control makers the Editor Options pages share (frmEOptions*.cpp only).
#include <QString>

#include <string>
#include <string_view>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace editoptions {

QString U(const std::string& s);
std::string U(const QString& s);
// Keeps the refused characters out of a box, typed or pasted.
void RefuseChars(QLineEdit* edit, std::string_view refused, bool upper = false);
// Controls named as the settings store's users know them.
QCheckBox* Check(QWidget* parent, const char* name, const char* caption);
QPushButton* Button(QWidget* parent, const char* name, const char* caption);
QLabel* Label(QWidget* parent, const char* name, const char* caption);
QLineEdit* Edit(QWidget* parent, const char* name);
QGroupBox* Group(QWidget* parent, const char* name, const char* caption);

} // namespace editoptions
