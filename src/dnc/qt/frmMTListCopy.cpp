/*
 * Builds a one-row dialog with a name field, Cancel and OK, and keeps OK disabled while the
 * cleaned name is empty. The caller runs the dialog and reads NewName afterwards.
 */
#include "dnc/qt/frmMTListCopy.h"

#include "dnc/MachineSettings.h"
#include "dnc/qt/frmMachListMaint.h"
#include "platform/LangText.h"
#include "platform/qt/QtText.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

// Set by cmdCopyMTClick only while the dialog runs, as the dialog is a local there.
TMTListCopy* MTListCopy = nullptr;

TMTListCopy::TMTListCopy(QWidget* owner, bool langLoaded) : QDialog(owner)
{
    setObjectName(QStringLiteral("MTListCopy"));
    setWindowTitle(QStringLiteral("Enter name of copy:"));
    setWindowFlag(Qt::Tool);
    resize(358, 70);
    txtNewName = new QLineEdit(this);
    txtNewName->setObjectName(QStringLiteral("txtNewName"));
    cmdAbort = new QPushButton(QStringLiteral(" Cancel"), this);
    cmdAbort->setObjectName(QStringLiteral("cmdAbort"));
    cmdOk = new QPushButton(QStringLiteral("OK"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setDefault(true);
    cmdOk->setEnabled(false);
    if (langLoaded) {
        cmdAbort->setText(platform::fromUtf8(LangTextOr(326, " Cancel")));
        cmdOk->setText(platform::fromUtf8(LangTextOr(306, "OK")));
    }
    auto* row = new QHBoxLayout(this);
    row->addWidget(txtNewName, 1);
    row->addWidget(cmdAbort);
    row->addWidget(cmdOk);
    connect(txtNewName, &QLineEdit::textChanged, this, &TMTListCopy::txtNewNameChange);
    connect(cmdOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdAbort, &QPushButton::clicked, this, &QDialog::reject);
}

std::string TMTListCopy::NewName() const
{
    // Cleaned in the same way as a name typed for Add.
    return dnc::CleanName(platform::toCp1252(txtNewName->text()));
}

void TMTListCopy::txtNewNameChange()
{
    // Separators go first, so that OK is judged by the text that stays: a lone comma leaves an
    // empty field and OK disabled.
    DropNameSeparators(*txtNewName);
    cmdOk->setEnabled(!NewName().empty());
}
