/*
 * Edits a private copy of the machine list and hands it to the host when OK is pressed. Row n of
 * the list box stands for workList[n], so each change goes to workList first; then FillNameList
 * rebuilds the rows, listExistingMachNamesClick sets the buttons for the new selection, and OK is
 * enabled. Add and Copy put the new machine at the end once MayAppend has agreed, while Delete and
 * Move act on the current row. Cancel drops the copy, so the host's list stays as it was.
 */
#include "dnc/qt/frmMachListMaint.h"

#include "dnc/MachineList.h"
#include "dnc/MachineSettings.h"
#include "dnc/qt/DncHost.h"
#include "dnc/qt/frmMTListCopy.h"
#include "platform/LangText.h"
#include "platform/Prompter.h"
#include "platform/qt/QtText.h"
#include "platform/qt/WindowPlacement.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>

TMachListMaint* MachListMaint = nullptr;

namespace {

QString Lang(int n, const char* english)
{
    return platform::fromUtf8(LangTextOr(n, english));
}

} // namespace

void DropNameSeparators(QLineEdit& field)
{
    const QString text = field.text();
    // Both name dialogs call this from textChanged, and setText below fires that signal again. The
    // inner call finds no separator and returns here, which ends the recursion.
    if (!text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char(',')))
        return;
    int cursor = field.cursorPosition();
    QString clean;
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('"') || text[i] == QLatin1Char(',')) {
            if (i < cursor)
                --cursor;
            continue;
        }
        clean += text[i];
    }
    field.setText(clean);
    field.setCursorPosition(cursor);
}

// Builds the widgets, copies the host's machines, fills the list and only then connects the
// signals, so nothing done here runs a handler. The buttons must therefore start in the state that
// fits an empty name field, no selected row and no change made.
TMachListMaint::TMachListMaint(DncHost& host) : QDialog(host.window()), host_(host)
{
    setObjectName(QStringLiteral("MachListMaint"));
    setWindowTitle(QStringLiteral("Machine List"));
    setWindowFlag(Qt::Tool);
    resize(551, 276);

    auto* grpboxAddMT = new QGroupBox(QStringLiteral("Add / Rename Machine Entry"), this);
    grpboxAddMT->setObjectName(QStringLiteral("grpboxAddMT"));
    grpboxAddMT->setAlignment(Qt::AlignHCenter);
    auto* lblMTName = new QLabel(QStringLiteral("Name for this entry:"), grpboxAddMT);
    lblMTName->setObjectName(QStringLiteral("lblMTName"));
    lblMTName->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    txtMTName = new QLineEdit(grpboxAddMT);
    txtMTName->setObjectName(QStringLiteral("txtMTName"));
    cmdAddMT = new QPushButton(QStringLiteral("Add"), grpboxAddMT);
    cmdAddMT->setObjectName(QStringLiteral("cmdAddMT"));
    cmdAddMT->setEnabled(false);
    auto* add = new QGridLayout(grpboxAddMT);
    add->addWidget(lblMTName, 0, 0);
    add->addWidget(txtMTName, 0, 1);
    add->addWidget(cmdAddMT, 0, 2);

    auto* grpboxMaintMT = new QGroupBox(QStringLiteral("Maintain machine list"), this);
    grpboxMaintMT->setObjectName(QStringLiteral("grpboxMaintMT"));
    grpboxMaintMT->setAlignment(Qt::AlignHCenter);
    auto* lblExistingMT = new QLabel(QStringLiteral("Machine list:"), grpboxMaintMT);
    lblExistingMT->setObjectName(QStringLiteral("lblExistingMT"));
    lblExistingMT->setAlignment(Qt::AlignRight | Qt::AlignTop);
    listExistingMachNames = new QListWidget(grpboxMaintMT);
    listExistingMachNames->setObjectName(QStringLiteral("listExistingMachNames"));
    listExistingMachNames->setSelectionMode(QAbstractItemView::SingleSelection);
    cmdDelMT = new QPushButton(QStringLiteral("Delete"), grpboxMaintMT);
    cmdDelMT->setObjectName(QStringLiteral("cmdDelMT"));
    cmdCopyMT = new QPushButton(QStringLiteral("Copy"), grpboxMaintMT);
    cmdCopyMT->setObjectName(QStringLiteral("cmdCopyMT"));
    auto* lblMoveUpDn = new QLabel(QStringLiteral("Move:"), grpboxMaintMT);
    lblMoveUpDn->setObjectName(QStringLiteral("lblMoveUpDn"));
    cmdMTUp = new QPushButton(style()->standardIcon(QStyle::SP_ArrowUp), QString(), grpboxMaintMT);
    cmdMTUp->setObjectName(QStringLiteral("cmdMTUp"));
    cmdMTDn = new QPushButton(style()->standardIcon(QStyle::SP_ArrowDown), QString(), grpboxMaintMT);
    cmdMTDn->setObjectName(QStringLiteral("cmdMTDn"));
    for (QPushButton* b : {cmdDelMT, cmdCopyMT, cmdMTUp, cmdMTDn})
        b->setEnabled(false);
    auto* maint = new QGridLayout(grpboxMaintMT);
    maint->addWidget(lblExistingMT, 0, 0, 4, 1);
    maint->addWidget(listExistingMachNames, 0, 1, 4, 1);
    maint->addWidget(cmdDelMT, 0, 2, 1, 2);
    maint->addWidget(cmdCopyMT, 1, 2, 1, 2);
    maint->addWidget(lblMoveUpDn, 2, 2, 1, 2);
    maint->addWidget(cmdMTUp, 3, 2);
    maint->addWidget(cmdMTDn, 3, 3);

    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdClose = new QPushButton(QStringLiteral("OK"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    // Turned on by the first change that goes through. No handler turns it off again, so adding a
    // machine and then deleting it leaves OK enabled.
    cmdClose->setEnabled(false);
    cmdClose->setAutoDefault(false);
    cmdCancel->setAutoDefault(false);
    cmdAddMT->setAutoDefault(false);

    auto* grid = new QGridLayout(this);
    grid->addWidget(grpboxAddMT, 0, 0, 1, 3);
    grid->addWidget(grpboxMaintMT, 1, 0, 1, 3);
    grid->setColumnStretch(0, 1);
    grid->addWidget(cmdCancel, 2, 1);
    grid->addWidget(cmdClose, 2, 2);

    // 1. The shared tool-window position; the dialog does not store it back.
    const auto& pos = host.dialogPos();
    // Without a stored position the window is left for Qt to place.
    if (pos[0] != DncHost::kNeverPlaced)
        platform::placeWindow(*this, QPoint(pos[0], pos[1]));
    // 2-4.
    workList = host.machines();
    FillNameList();
    if (host.langLoaded())
        ApplyLangTexts();

    connect(txtMTName, &QLineEdit::textChanged, this, &TMachListMaint::txtMTNameChange);
    connect(cmdAddMT, &QPushButton::clicked, this, &TMachListMaint::cmdAddMTClick);
    // Both signals are needed: the selection can change while the current row stays, as when
    // Ctrl+click deselects it, and the buttons depend on both.
    connect(listExistingMachNames, &QListWidget::currentRowChanged, this,
            &TMachListMaint::listExistingMachNamesClick);
    connect(listExistingMachNames, &QListWidget::itemSelectionChanged, this,
            &TMachListMaint::listExistingMachNamesClick);
    connect(cmdDelMT, &QPushButton::clicked, this, &TMachListMaint::cmdDelMTClick);
    connect(cmdCopyMT, &QPushButton::clicked, this, &TMachListMaint::cmdCopyMTClick);
    connect(cmdMTUp, &QPushButton::clicked, this, &TMachListMaint::cmdMTUpClick);
    connect(cmdMTDn, &QPushButton::clicked, this, &TMachListMaint::cmdMTDnClick);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdClose, &QPushButton::clicked, this, &TMachListMaint::cmdCloseClick);
}

void TMachListMaint::ApplyLangTexts()
{
    setWindowTitle(Lang(1045, "Machine List"));
    const std::pair<const char*, std::pair<int, const char*>> texts[] = {
        {"lblMTName", {1117, "Name for this entry:"}}, {"lblExistingMT", {1118, "Machine list:"}},
        {"lblMoveUpDn", {1119, "Move:"}},
    };
    // The labels and group boxes have no members, so they are found by object name. A name changed
    // in the constructor but not here leaves the English text in place without an error.
    for (const auto& [name, t] : texts)
        if (auto* l = findChild<QLabel*>(QString::fromLatin1(name)))
            l->setText(Lang(t.first, t.second));
    if (auto* g = findChild<QGroupBox*>(QStringLiteral("grpboxAddMT")))
        g->setTitle(Lang(1115, "Add / Rename Machine Entry"));
    if (auto* g = findChild<QGroupBox*>(QStringLiteral("grpboxMaintMT")))
        g->setTitle(Lang(1116, "Maintain machine list"));
    cmdAddMT->setText(Lang(1046, "Add"));
    cmdDelMT->setText(Lang(1047, "Delete"));
    cmdCopyMT->setText(Lang(1148, "Copy"));
    cmdCancel->setText(Lang(326, "Cancel"));
    cmdClose->setText(Lang(306, "OK"));
}

// Rebuilds the rows from workList in the same order and leaves nothing selected. The list's
// signals are blocked meanwhile, so a caller that needs the buttons to match must call
// listExistingMachNamesClick itself.
void TMachListMaint::FillNameList()
{
    const QSignalBlocker quiet(listExistingMachNames);
    listExistingMachNames->clear();
    for (const dnc::MEntry& e : workList)
        listExistingMachNames->addItem(platform::fromCp1252(e.name));
    listExistingMachNames->setCurrentRow(-1);
    listExistingMachNames->clearSelection();
}

void TMachListMaint::txtMTNameChange()
{
    DropNameSeparators(*txtMTName);
    cmdAddMT->setEnabled(!dnc::CleanName(platform::toCp1252(txtMTName->text())).empty());
}

// Checks the work list, not the host's, so a name added a moment ago counts as taken and one just
// deleted is free again. The name must come in cleaned, as it will be stored.
bool TMachListMaint::MayAppend(const std::string& name)
{
    platform::MessageRequest box;
    box.caption = host_.msgCaption();
    box.icon = platform::Icon::Error;
    if (dnc::IsDuplicateName(workList, name)) {
        box.text = LangTextOr(1149, "Duplicate name");
        platform::prompter().message(box);
        return false;
    }
    // dnc.ini is read back only up to its hundredth machine.
    if (workList.size() >= static_cast<size_t>(dnc::kMaxMachineSections)) {
        // The test runs before the new entry goes in: with 99 machines one more is taken, with 100
        // it is refused.
        box.text = "The machine list is full: it holds at most " + std::to_string(dnc::kMaxMachineSections) +
                   " machines.";
        platform::prompter().message(box);
        return false;
    }
    return true;
}

// A refused name stays in the field for correction, as the method returns before clearing it.
// After a success the clearing fires txtMTNameChange, which disables Add again.
void TMachListMaint::cmdAddMTClick()
{
    // Blanks at the ends would not survive dnc.ini: "Mill 1 " is "Mill 1".
    const std::string name = dnc::CleanName(platform::toCp1252(txtMTName->text()));
    if (name.empty() || !MayAppend(name))
        return;
    dnc::MEntry entry;
    dnc::SetEntryDefaults(entry);
    // Set after the defaults, so the typed name stands whatever SetEntryDefaults writes.
    entry.name = name;
    workList.push_back(std::move(entry));
    FillNameList();
    listExistingMachNamesClick();
    cmdClose->setEnabled(true);
    // Ready for the next name: the one just added would only be refused.
    txtMTName->clear();
    txtMTName->setFocus();
}

// A row can be current without being selected, so both are tested. With three machines, row 0
// allows only Down, row 1 both directions and row 2 only Up; a single machine allows neither.
void TMachListMaint::listExistingMachNamesClick()
{
    const int row = listExistingMachNames->currentRow();
    const bool selected = row >= 0 && listExistingMachNames->currentItem() &&
                          listExistingMachNames->currentItem()->isSelected();
    const int rows = listExistingMachNames->count();
    cmdDelMT->setEnabled(selected);
    cmdCopyMT->setEnabled(selected);
    cmdMTUp->setEnabled(selected && rows >= 2 && row > 0);
    cmdMTDn->setEnabled(selected && rows >= 2 && row < rows - 1);
}

void TMachListMaint::cmdDelMTClick()
{
    const int row = listExistingMachNames->currentRow();
    if (row < 0 || row >= static_cast<int>(workList.size()))
        return;
    workList.erase(workList.begin() + row);
    // Nothing is selected after this, so Delete goes disabled and a second click cannot take the
    // machine that moved up into the row.
    FillNameList();
    listExistingMachNamesClick();
    cmdClose->setEnabled(true);
}

void TMachListMaint::Move(int by)
{
    const int row = listExistingMachNames->currentRow();
    const int to = row + by;
    // Row 0 moved by -1 gives -1 and is refused. The test of row itself is needed when no row is
    // current: -1 + 1 is 0, which would pass the other two tests and index workList with -1.
    if (row < 0 || to < 0 || to >= static_cast<int>(workList.size()))
        return;
    std::swap(workList[static_cast<size_t>(row)], workList[static_cast<size_t>(to)]);
    FillNameList();
    // FillNameList dropped the selection; selecting the row at its new place lets repeated clicks
    // carry the same machine further.
    listExistingMachNames->setCurrentRow(to);
    listExistingMachNamesClick();
    cmdClose->setEnabled(true);
}

void TMachListMaint::cmdMTUpClick()
{
    Move(-1);
}

void TMachListMaint::cmdMTDnClick()
{
    Move(1);
}

// Appends a copy that differs from its source in the name only. The row is read before the name
// dialog opens and still holds afterwards, because that dialog is modal and the list cannot be
// edited meanwhile.
void TMachListMaint::cmdCopyMTClick()
{
    const int row = listExistingMachNames->currentRow();
    if (row < 0 || row >= static_cast<int>(workList.size()))
        return;
    TMTListCopy dialog(this, host_.langLoaded());
    MTListCopy = &dialog;
    const int result = dialog.exec();
    MTListCopy = nullptr;
    // The dialog is closed but not yet destroyed, so its field can still be read.
    const std::string name = dialog.NewName();
    if (result != QDialog::Accepted || name.empty() || !MayAppend(name))
        return;
    dnc::MEntry copy = workList[static_cast<size_t>(row)];
    copy.name = name;
    workList.push_back(std::move(copy));
    FillNameList();
    listExistingMachNamesClick();
    cmdClose->setEnabled(true);
}

void TMachListMaint::cmdCloseClick()
{
    // dnc.ini first: when it cannot be written nothing changes and the dialog stays.
    if (!host_.writeMachineList(workList))
        return;
    // Reached only after a successful write, so an Accepted result means the list was stored.
    accept();
}
