#include "calc/qt/CalcWindow.h"

#include "calc/CalcFormat.h"
#include "calc/qt/CalcHost.h"
#include "ncwords/Geometry.h"
#include "platform/LangText.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>

CalcWindow::CalcWindow(CalcHost& host, QWidget* owner) : QDialog(owner), host_(host)
{
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
}

char CalcWindow::decimalSeparator()
{
    const QString sep = QLocale().decimalPoint();
    if (sep.size() == 1 && sep[0].unicode() < 0x80)
        return static_cast<char>(sep[0].unicode());
    return '.';
}

bool CalcWindow::readNumber(const QString& text, double& value)
{
    return calc::parseNumber(text.toStdString(), decimalSeparator(), value);
}

QString CalcWindow::shown(std::string text)
{
    FixDecimalSeparator(text, decimalSeparator());
    return QString::fromStdString(text);
}

QString CalcWindow::langText(int n, const char* english)
{
    if (LangLoaded() && HasLangText(n))
        return QString::fromStdString(GetLangText(n));
    return QString::fromUtf8(english);
}

void CalcWindow::applyLangText(int n, QWidget* widget)
{
    if (!LangLoaded() || !HasLangText(n) || !widget)
        return;
    const QString text = QString::fromStdString(GetLangText(n));
    if (auto* b = qobject_cast<QAbstractButton*>(widget))
        b->setText(text);
    else if (auto* l = qobject_cast<QLabel*>(widget))
        l->setText(text);
    else if (auto* g = qobject_cast<QGroupBox*>(widget))
        g->setTitle(text);
    else
        widget->setWindowTitle(text);
}

void CalcWindow::reject() { close(); }

void CalcWindow::showEvent(QShowEvent* e)
{
    if (!placed_) {
        placed_ = true;
        const QPoint p = host_.dialogPos();
        if (p.x() != CalcHost::kNeverPlaced)
            move(p);
    }
    QDialog::showEvent(e);
}

void CalcWindow::closeEvent(QCloseEvent* e)
{
    host_.setDialogPos(pos());
    // Not QDialog's handler: it would call reject(), which closes again.
    e->accept();
}

