/*
 * Builds a small modal form with one text box and two buttons, from which the caller reads
 * txtFileMenu after exec returns Accepted.
 */
#include "settings/forms/frmSendToAdd.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

#include "platform/LangText.h"
#include "platform/qt/QtText.h"

TSendToAdd::TSendToAdd(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SendToAdd"));
    setWindowTitle(platform::fromUtf8(LangTextOr(370, "Text to appear in File menu")));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* layout = new QHBoxLayout(this);
    txtFileMenu = new QLineEdit(this);
    txtFileMenu->setObjectName(QStringLiteral("txtFileMenu"));
    cmdOk = new QPushButton(QStringLiteral("OK"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    // Lets Enter in the text box act as OK, so a name can be typed and confirmed from the
    // keyboard.
    cmdOk->setDefault(true);
    cmdAbort = new QPushButton(QStringLiteral("Cancel"), this);
    cmdAbort->setObjectName(QStringLiteral("cmdAbort"));
    layout->addWidget(txtFileMenu);
    layout->addWidget(cmdOk);
    layout->addWidget(cmdAbort);
    // Accepts directly, and the caller takes the text as it was typed.
    connect(cmdOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdAbort, &QPushButton::clicked, this, &QDialog::reject);
}
