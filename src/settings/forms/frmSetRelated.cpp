/*
 * Builds the dialog for the related-file settings and moves values between its controls and the
 * caller's options object. The constructor creates the controls, connects them and then calls
 * FormShow, which fills them from the options. While the dialog is open, edits live only in the
 * controls; cmdOkClick writes them all back in one go, and Cancel just rejects. The options are
 * held by reference, so they must outlive the dialog.
 */
#include "settings/forms/frmSetRelated.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/LangText.h"
#include "platform/Prompter.h"
#include "platform/qt/QtText.h"
#include "settings/EditorOptionsText.h"
#include "settings/forms/frmEOptions.h"

namespace {

QString Text(int n, const char* english) { return platform::fromUtf8(LangTextOr(n, english)); }

} // namespace

TSetRelated::TSetRelated(TeditOptions& options, QWidget* parent) : QDialog(parent), options_(options)
{
    setObjectName(QStringLiteral("SetRelated"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowTitle(Text(576, "Define Related Files"));
    auto* layout = new QVBoxLayout(this);
    // Makes a check box whose object name matches its member name. The caller passes the parent,
    // so a box belongs either to its group box or to the dialog itself.
    auto check = [this](const char* name, int n, const char* caption, QWidget* parent) {
        auto* box = new QCheckBox(Text(n, caption), parent);
        box->setObjectName(QString::fromLatin1(name));
        return box;
    };
    GroupBox1 = new QGroupBox(Text(606, "Related File Extensions (Separate with semicolons):"), this);
    auto* g1 = new QVBoxLayout(GroupBox1);
    txtRelatedExt = new QLineEdit(GroupBox1);
    txtRelatedExt->setObjectName(QStringLiteral("txtRelatedExt"));
    cbAnyExt = check("cbAnyExt", 607, "Any file with same name, regardless of extension.", GroupBox1);
    g1->addWidget(txtRelatedExt);
    g1->addWidget(cbAnyExt);
    GroupBox2 = new QGroupBox(Text(608, "Related File Folder:"), this);
    auto* g2 = new QGridLayout(GroupBox2);
    txtRelatedDir = new QLineEdit(GroupBox2);
    txtRelatedDir->setObjectName(QStringLiteral("txtRelatedDir"));
    cmdBrowse = new QPushButton(Text(121, "Browse"), GroupBox2);
    cmdBrowse->setObjectName(QStringLiteral("cmdBrowse"));
    cbSame = check("cbSame", 609, "Look in same folder as NC Program", GroupBox2);
    cbSubDirs = check("cbSubDirs", 610, "Look in lower level subfolders also", GroupBox2);
    g2->addWidget(txtRelatedDir, 0, 0);
    g2->addWidget(cmdBrowse, 0, 1);
    g2->addWidget(cbSame, 1, 0, 1, 2);
    g2->addWidget(cbSubDirs, 2, 0, 1, 2);
    cbReadOnly = check("cbReadOnly", 611, "Open related files as read-only", this);
    cbUseAssociatedProgram =
        check("cbUseAssociatedProgram", 846, "Use program associated with file extension (if any) to open file", this);
    cbShowMenu = check("cbShowMenu", 612, "Show \"Open Related\" on the file menu", this);
    cmdCancel = new QPushButton(Text(326, "Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdOk = new QPushButton(Text(306, "OK"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    // Push buttons in a QDialog are auto-default unless told otherwise. With this off for all
    // three, Enter in a text field presses none of them.
    for (QPushButton* b : {cmdBrowse, cmdCancel, cmdOk})
        b->setAutoDefault(false);
    layout->addWidget(GroupBox1);
    layout->addWidget(GroupBox2);
    layout->addWidget(cbReadOnly);
    layout->addWidget(cbUseAssociatedProgram);
    layout->addWidget(cbShowMenu);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdCancel);
    buttons->addWidget(cmdOk);
    layout->addLayout(buttons);

    // textEdited fires for typing and pasting but not for setText, so writing the filtered text
    // back does not call this handler again. Text loaded by FormShow is not filtered. The
    // comparison avoids a needless setText, which would move the cursor to the end.
    connect(txtRelatedExt, &QLineEdit::textEdited, this, [this](const QString& text) {
        const QString kept = platform::fromUtf8(RemoveChars(platform::toUtf8(text), kRelatedExtensionsRefused));
        if (kept != text)
            txtRelatedExt->setText(kept);
    });
    // The extension list has no use when any extension is accepted. It is only disabled: its text
    // stays and is still saved by OK.
    connect(cbAnyExt, &QCheckBox::toggled, this, [this](bool any) { txtRelatedExt->setEnabled(!any); });
    connect(cbSame, &QCheckBox::toggled, this, [this](bool same) {
        txtRelatedDir->setEnabled(!same);
        cmdBrowse->setEnabled(!same);
    });
    connect(cmdBrowse, &QPushButton::clicked, this, &TSetRelated::cmdBrowseClick);
    connect(cmdOk, &QPushButton::clicked, this, &TSetRelated::cmdOkClick);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Called last, as it needs every control to exist.
    FormShow();
}

void TSetRelated::FormShow()
{
    txtRelatedExt->setText(platform::fromUtf8(options_.relatedExtensions));
    txtRelatedDir->setText(platform::fromUtf8(options_.relatedFolder));
    // The position in this array is the index into relatedOptions, and it differs from the order
    // on screen: cbShowMenu is 4 and cbUseAssociatedProgram is 5. cmdOkClick must use the same
    // order.
    QCheckBox* boxes[] = {cbAnyExt, cbSame, cbSubDirs, cbReadOnly, cbShowMenu, cbUseAssociatedProgram};
    for (int k = 0; k < 6; ++k)
        boxes[k]->setChecked(options_.relatedOptions[k] != 0);
    // toggled is emitted only when a box changes, so the enabled states are set here directly as
    // well.
    txtRelatedExt->setEnabled(!cbAnyExt->isChecked());
    txtRelatedDir->setEnabled(!cbSame->isChecked());
    cmdBrowse->setEnabled(!cbSame->isChecked());
}

void TSetRelated::cmdBrowseClick()
{
    // An empty result leaves the folder as it was. A chosen folder goes only into the text field
    // until OK.
    const std::string folder = platform::prompter().chooseFolder({});
    if (!folder.empty())
        txtRelatedDir->setText(platform::fromUtf8(folder));
}

void TSetRelated::cmdOkClick()
{
    options_.relatedExtensions = platform::toUtf8(txtRelatedExt->text());
    options_.relatedFolder = platform::toUtf8(txtRelatedDir->text());
    // Same order as in FormShow; a box moved in one array alone would load one option and save
    // another.
    QCheckBox* boxes[] = {cbAnyExt, cbSame, cbSubDirs, cbReadOnly, cbShowMenu, cbUseAssociatedProgram};
    for (int k = 0; k < 6; ++k)
        options_.relatedOptions[k] = boxes[k]->isChecked() ? 1 : 0;
    accept();
}
