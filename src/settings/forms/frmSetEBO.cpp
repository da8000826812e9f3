/*
 * Edits the list of file extensions that have their own stored options. The constructor builds the
 * controls and fills the list from the ini sections; the buttons then change only the list items,
 * never the ini file. A caller runs the dialog and, if it was accepted, reads Entries and carries
 * out the changes itself. An item is in one of three states, checked, unchecked or removed, held
 * in its check mark and in a flag under kEnabledRole.
 */
#include "settings/forms/frmSetEBO.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "platform/LangText.h"
#include "platform/qt/QtText.h"
#include "settings/EditorOptionsText.h"
#include "settings/RegData.h"
#include "settings/forms/frmEBOAddExt.h"

namespace {

// Goes through QString so that letters outside ASCII are lowered too, which a byte by byte
// conversion of UTF-8 would not do.
std::string Lower(const std::string& s)
{
    return platform::toUtf8(platform::fromUtf8(s).toLower());
}

// Item data that is false once an entry has been removed. It is separate from the check mark
// because unchecked alone means only ignored for now.
constexpr int kEnabledRole = Qt::UserRole + 1;

} // namespace

TSetEBO::TSetEBO(RegData& settings, QWidget* parent) : QDialog(parent), settings_(settings)
{
    setObjectName(QStringLiteral("SetEBO"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowTitle(platform::fromUtf8(LangTextOr(744, "Set Extensions")));
    auto* layout = new QGridLayout(this);
    cklistEBOExtensions = new QListWidget(this);
    cklistEBOExtensions->setObjectName(QStringLiteral("cklistEBOExtensions"));
    // Items take their place by text as they are added, so rows, and with them the result of
    // Entries, are not in the order of addition.
    cklistEBOExtensions->setSortingEnabled(true);
    cmdEBOAddAllExt = new QPushButton(platform::fromUtf8(LangTextOr(344, "Add All")), this);
    cmdEBOAddAllExt->setObjectName(QStringLiteral("cmdEBOAddAllExt"));
    cmdEBOAddAllExt->setToolTip(platform::fromUtf8(LangTextOr(1383, "Add all file extensions shown in the Open File dialog")));
    cmdEBOAddExt = new QPushButton(platform::fromUtf8(LangTextOr(1046, "Add")), this);
    cmdEBOAddExt->setObjectName(QStringLiteral("cmdEBOAddExt"));
    cmdEBOAddExt->setToolTip(platform::fromUtf8(LangTextOr(1384, "Add a file extension")));
    cmdEBODelExt = new QPushButton(platform::fromUtf8(LangTextOr(1047, "Remove")), this);
    cmdEBODelExt->setObjectName(QStringLiteral("cmdEBODelExt"));
    cmdEBODelExt->setToolTip(platform::fromUtf8(LangTextOr(1385, "Remove a file extension")));
    lblEBOInfo = new QLabel(this);
    lblEBOInfo->setObjectName(QStringLiteral("lblEBOInfo"));
    lblEBOInfo->setWordWrap(true);
    lblEBOInfo->setFixedWidth(273);
    lblEBOInfo->setText(platform::fromUtf8(LangTextOr(
        742, "This option allows many options to be stored based on the file extension. An extension should be "
             "added only if you wish to store options unique to that file type. Unchecking an extension causes it "
             "to be ignored temporarily. Removing it removes all stored settings.")));
    cmdCancel = new QPushButton(platform::fromUtf8(LangTextOr(326, "Cancel")), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdOk = new QPushButton(platform::fromUtf8(LangTextOr(306, "OK")), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter would then press
    // one of them.
    for (QPushButton* b : {cmdEBOAddAllExt, cmdEBOAddExt, cmdEBODelExt, cmdCancel, cmdOk})
        b->setAutoDefault(false);
    layout->addWidget(cklistEBOExtensions, 0, 0, 4, 1);
    layout->addWidget(cmdEBOAddAllExt, 0, 1);
    layout->addWidget(cmdEBOAddExt, 1, 1);
    layout->addWidget(cmdEBODelExt, 2, 1);
    layout->addWidget(lblEBOInfo, 0, 2, 3, 2);
    layout->addWidget(cmdCancel, 4, 2);
    layout->addWidget(cmdOk, 4, 3);
    connect(cmdEBOAddAllExt, &QPushButton::clicked, this, &TSetEBO::cmdEBOAddAllExtClick);
    connect(cmdEBOAddExt, &QPushButton::clicked, this, &TSetEBO::cmdEBOAddExtClick);
    connect(cmdEBODelExt, &QPushButton::clicked, this, &TSetEBO::cmdEBODelExtClick);
    connect(cmdOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Comes last because it fills the controls created above.
    FormShow();
}

void TSetEBO::FormShow()
{
    // Add All takes its extensions from the file filter, so it is off when the filter is empty.
    cmdEBOAddAllExt->setEnabled(!settings_.GetFilter().empty());
    cklistEBOExtensions->clear();
    const platform::IniFile& ini = settings_.Ebo().Ini();
    for (const std::string& section : ini.ReadSections()) {
        auto* item = new QListWidgetItem(platform::fromUtf8(section), cklistEBOExtensions);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // A section without an Inactive key counts as active and shows checked.
        item->setCheckState(ini.ReadBool(section, "Inactive", false) ? Qt::Unchecked : Qt::Checked);
        item->setData(kEnabledRole, true);
    }
}

// Adds a checked entry unless the list has the same text in another or the same case, and tells
// whether it did. With "NC" listed, adding "nc" returns false and the spelling "NC" stays.
bool TSetEBO::AddEntry(const std::string& text)
{
    const std::string lower = Lower(text);
    for (int i = 0; i < cklistEBOExtensions->count(); ++i)
        if (Lower(platform::toUtf8(cklistEBOExtensions->item(i)->text())) == lower)
            return false;
    auto* item = new QListWidgetItem(platform::fromUtf8(text), cklistEBOExtensions);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Checked);
    item->setData(kEnabledRole, true);
    return true;
}

void TSetEBO::cmdEBOAddExtClick()
{
    TEBOExtAdd add(this);
    if (add.exec() == QDialog::Accepted)
        AddEntry(platform::toUtf8(add.txtEBOExt->text()));
}

// Each extension goes through AddEntry, so those already listed, or repeated in the filter, are
// skipped.
void TSetEBO::cmdEBOAddAllExtClick()
{
    for (const std::string& ext : FilterMaskExtensions(settings_.GetFilter()))
        AddEntry(ext);
}

// Marks the entry as removed but leaves it in the list, so that Entries can still report it and
// the caller can erase its section after OK. Cancel therefore loses nothing.
void TSetEBO::cmdEBODelExtClick()
{
    QListWidgetItem* item = cklistEBOExtensions->currentItem();
    if (!item || cklistEBOExtensions->currentRow() < 0)
        return;
    // Unchecked as well as flagged, because the caller tests checked first and would otherwise
    // keep the entry active.
    item->setCheckState(Qt::Unchecked);
    item->setData(kEnabledRole, false);
    // Without these flags the row is greyed and its check mark can no longer be changed by the
    // user.
    item->setFlags(item->flags() & ~(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled));
}

// Gives one entry per row, removed ones included. Checked is active, unchecked with enabled true
// is ignored for now, and enabled false is removed.
std::vector<TSetEBO::Entry> TSetEBO::Entries() const
{
    std::vector<Entry> out;
    for (int i = 0; i < cklistEBOExtensions->count(); ++i) {
        const QListWidgetItem* item = cklistEBOExtensions->item(i);
        out.push_back({platform::toUtf8(item->text()), item->checkState() == Qt::Checked,
                       item->data(kEnabledRole).toBool()});
    }
    return out;
}
