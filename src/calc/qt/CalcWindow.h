#pragma once
// Base of the calculator tool windows: a modeless tool window that frees itself
// when closed, opens at the shared dialog position and writes its position back
// when it closes (Close button, Escape or the title bar).
#include "platform/qt/WindowPlacement.h"

#include <QDialog>
#include <QString>

#include <string>

class CalcHost;
class QLineEdit;

class CalcWindow : public QDialog {
    Q_OBJECT
public:
    CalcWindow(CalcHost& host, QWidget* owner);

    CalcHost& host() const { return host_; }

    // The user's decimal separator (one ASCII character; '.' otherwise).
    static char decimalSeparator();
    // A field's number, read with the user's separator or with '.'; false
    // for empty or malformed text.
    static bool readNumber(const QString& text, double& value);
    // A result text of the engines ('.') shown with the user's separator.
    static QString shown(std::string text);
    // The UI text n when a language file is loaded and has it, else `english`.
    static QString langText(int n, const char* english);
    static void applyLangText(int n, QWidget* widget);

    // Creates and shows the window held in `instance` when there is none,
    // in front with the keys; otherwise leaves the open window as it is.
    // Returns the window.
    template <class Window>
    static Window* showSingle(Window*& instance, CalcHost& host, QWidget* owner)
    {
        if (!instance) {
            instance = new Window(host, owner);
            platform::showActive(*instance);
        }
        return instance;
    }

public slots:
    void reject() override;  // Escape closes the window

protected:
    void showEvent(QShowEvent* e) override;
    // Makes every label and button text fit (first show): a box too small
    // for its text takes the free room beside and below it; when texts still
    // do not fit, or the font is larger than the one the window was drawn
    // for, the whole window and its places grow by the same factor.
    void fitTexts();
    void closeEvent(QCloseEvent* e) override;

private:
    CalcHost& host_;
    bool placed_ = false;
};
