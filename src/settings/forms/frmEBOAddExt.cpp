/*
 * Builds a one-line input dialog whose OK button follows the text. Every change of the edit, typed
 * or set by code, runs through one handler that first strips the refused characters and then
 * decides whether OK is enabled.
 */
#include "settings/forms/frmEBOAddExt.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

#include "platform/LangText.h"
#include "platform/qt/QtText.h"
#include "settings/EditorOptionsText.h"

TEBOExtAdd::TEBOExtAdd(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("EBOExtAdd"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowTitle(platform::fromUtf8(LangTextOr(743, "File extension to add to list")));
    auto* layout = new QHBoxLayout(this);
    txtEBOExt = new QLineEdit(this);
    txtEBOExt->setObjectName(QStringLiteral("txtEBOExt"));
    cmdOk = new QPushButton(platform::fromUtf8(LangTextOr(306, "OK")), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setDefault(true);
    cmdOk->setEnabled(false);
    cmdAbort = new QPushButton(platform::fromUtf8(LangTextOr(326, " Cancel")), this);
    cmdAbort->setObjectName(QStringLiteral("cmdAbort"));
    cmdAbort->setAutoDefault(false);
    layout->addWidget(txtEBOExt);
    layout->addWidget(cmdAbort);
    layout->addWidget(cmdOk);
    setTabOrder(txtEBOExt, cmdOk);
    setTabOrder(cmdOk, cmdAbort);
    connect(txtEBOExt, &QLineEdit::textChanged, this, [this](const QString& text) {
        const std::string kept = RemoveChars(platform::toUtf8(text), kAddExtensionRefused);
        // setText emits textChanged again, so the nested call sees the cleaned text and sets the
        // OK state; this outer call must return, as its own text is out of date.
        if (platform::fromUtf8(kept) != text) {
            txtEBOExt->setText(platform::fromUtf8(kept));
            return;
        }
        // Only spaces are ignored: "  " keeps OK disabled, " nc" enables it.
        cmdOk->setEnabled(!QString(text).remove(QLatin1Char(' ')).isEmpty());
    });
    connect(cmdOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdAbort, &QPushButton::clicked, this, &QDialog::reject);
}
