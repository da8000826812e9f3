#pragma once
// The UI text table for Qt forms: the table's text for a number when it has
// one, else the built-in English text.
#include <QString>

class QObject;

QString LangTextOrQ(int n, const QString& english);
QString LangTextOrQ(const QString& english, int n);

// Sets the visible text of a control: a QAction's or a button's text, a
// label's text, a menu's title, a group box's title, else a window's title.
void SetControlTextLang(QObject* control, const QString& english, int n);
// Sets only when the table has a text for n (translation of a designed form:
// an empty entry leaves the designed text).
void TranslateControlText(QObject* control, int n);
