// The Editor Options dialog: the Send To page.
#include "settings/forms/frmEOptions.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/Prompter.h"
#include "settings/RegData.h"
#include "settings/forms/frmEOptionsControls.h"
#include "settings/forms/frmSendToAdd.h"

using namespace editoptions;

// Creates the list and the controls that show the details of its current item. The details live in
// three parallel vectors, sendToCommands, sendToHints and sendToFlags, and each list item carries
// its index into them under Qt::UserRole. Use that index and not the row number: rows move and
// disappear while the vectors stay as they are.
void TeditOptions::BuildSendToPage()
{
    TabSheet4 = AddPage("TabSheet4", "Send To", 369);
    auto* page = new QVBoxLayout(TabSheet4);
    auto* panel = Group(TabSheet4, "panelLocalMenu", "");
    auto* p = new QGridLayout(panel);
    cbLocalMenuItem = Check(panel, "cbLocalMenuItem", "Enable 'Send To' capability on File menu");
    QFont bold = cbLocalMenuItem->font();
    bold.setBold(true);
    cbLocalMenuItem->setFont(bold);
    auto* lblMenuText = Label(panel, "lblMenuText", "Menu item text desired (e.g. Run Notepad):");
    listSendTo = new QListWidget(panel);
    listSendTo->setObjectName(QStringLiteral("listSendTo"));
    cmdSendToAdd = Button(panel, "cmdSendToAdd", "Add Item");
    cmdSendToDelete = Button(panel, "cmdSendToDelete", "Remove Item");
    cmdSendUp = new QToolButton(panel);
    cmdSendUp->setObjectName(QStringLiteral("cmdSendUp"));
    cmdSendUp->setArrowType(Qt::UpArrow);
    cmdSendDown = new QToolButton(panel);
    cmdSendDown->setObjectName(QStringLiteral("cmdSendDown"));
    cmdSendDown->setArrowType(Qt::DownArrow);
    auto* lblCmdLine = Label(panel, "lblCmdLine",
                             "Command to be executed (e.g. /usr/bin/gedit &fn ) The &fn will be "
                             "replaced by the current file name when executed:");
    lblCmdLine->setWordWrap(true);
    // Plain text keeps Qt from reading the wording as markup.
    lblCmdLine->setTextFormat(Qt::PlainText);
    txtcmdline = Edit(panel, "txtcmdline");
    butSendToBrowse = Button(panel, "butSendToBrowse", "...");
    auto* lblToolTip = Label(panel, "lblToolTip", "Tool tip (e.g. Send to notepad):");
    txtToolTip = Edit(panel, "txtToolTip");
    opt1Instance = Check(panel, "opt1Instance", "Do not start multiple copies");
    langTargets_.emplace_back(cbLocalMenuItem, 284);
    langTargets_.emplace_back(lblMenuText, 285);
    langTargets_.emplace_back(lblCmdLine, 286);
    langTargets_.emplace_back(lblToolTip, 287);
    langTargets_.emplace_back(opt1Instance, 288);
    langTargets_.emplace_back(cmdSendToAdd, 371);
    langTargets_.emplace_back(cmdSendToDelete, 372);
    p->addWidget(cbLocalMenuItem, 0, 0, 1, 3);
    p->addWidget(lblMenuText, 1, 0, 1, 3);
    p->addWidget(listSendTo, 2, 0, 4, 1);
    p->addWidget(cmdSendToAdd, 2, 1);
    p->addWidget(cmdSendToDelete, 3, 1);
    p->addWidget(cmdSendUp, 4, 1);
    p->addWidget(cmdSendDown, 5, 1);
    p->addWidget(lblCmdLine, 6, 0, 1, 3);
    p->addWidget(txtcmdline, 7, 0, 1, 2);
    p->addWidget(butSendToBrowse, 7, 2);
    p->addWidget(lblToolTip, 8, 0, 1, 3);
    p->addWidget(txtToolTip, 9, 0, 1, 3);
    p->addWidget(opt1Instance, 10, 0, 1, 3);
    page->addWidget(panel);
    page->addStretch();
    // Nothing is selected yet, so there is no entry these could edit. listSendToClick enables them
    // once an item is current.
    for (QWidget* w : std::initializer_list<QWidget*>{txtcmdline, butSendToBrowse, txtToolTip, opt1Instance})
        w->setEnabled(false);
    connect(listSendTo, &QListWidget::currentRowChanged, this, [this](int) { listSendToClick(); });
    connect(cmdSendToAdd, &QPushButton::clicked, this, &TeditOptions::cmdSendToAddClick);
    connect(cmdSendToDelete, &QPushButton::clicked, this, &TeditOptions::cmdSendToDeleteClick);
    connect(cmdSendUp, &QToolButton::clicked, this, &TeditOptions::cmdSendUpClick);
    connect(cmdSendDown, &QToolButton::clicked, this, &TeditOptions::cmdSendDownClick);
    connect(butSendToBrowse, &QPushButton::clicked, this, &TeditOptions::butSendToBrowseClick);
    // Writes typed text back to the vector slot of the current item. It is bound to textEdited,
    // which fires for typing but not for setText, so showing another item does not write anything
    // back. The connections below hold copies of the lambda, since this local one ends with the
    // method.
    auto edited = [this](std::vector<std::string>& list, const QString& text) {
        QListWidgetItem* item = listSendTo->currentItem();
        if (!item)
            return;
        const size_t i = item->data(Qt::UserRole).toUInt();
        if (i < list.size())
            list[i] = U(text);
    };
    connect(txtcmdline, &QLineEdit::textEdited, this, [this, edited](const QString& t) { edited(sendToCommands, t); });
    connect(txtToolTip, &QLineEdit::textEdited, this, [this, edited](const QString& t) { edited(sendToHints, t); });
    // Unlike textEdited, toggled also fires when code sets the box, so loading_ is checked to keep
    // a load from changing the flags.
    connect(opt1Instance, &QCheckBox::toggled, this, [this](bool on) {
        QListWidgetItem* item = listSendTo->currentItem();
        if (loading_ || !item)
            return;
        const size_t i = item->data(Qt::UserRole).toUInt();
        if (i < sendToFlags.size())
            sendToFlags[i] = on ? "T" : "";
    });
}

// ------------------------------------------------------------------ Send To page

void TeditOptions::listSendToClick()
{
    QListWidgetItem* item = listSendTo->currentRow() >= 0 ? listSendTo->currentItem() : nullptr;
    QWidget* controls[] = {txtcmdline, txtToolTip, opt1Instance, butSendToBrowse, cmdSendToDelete};
    // With no current item the details are emptied and locked. The toggled handler finds no item
    // either, so unchecking the box here changes no flag.
    if (!item) {
        txtcmdline->clear();
        txtToolTip->clear();
        opt1Instance->setChecked(false);
        for (QWidget* c : controls)
            c->setEnabled(false);
        return;
    }
    // The index is used without a range check, so each item must carry one that is valid in all
    // three vectors.
    const size_t i = item->data(Qt::UserRole).toUInt();
    txtcmdline->setText(U(sendToCommands[i]));
    txtToolTip->setText(U(sendToHints[i]));
    const std::string& flag = sendToFlags[i];
    // The flag counts as set when it is exactly "T" or has two or more characters: "" and "F" give
    // off, "T" and "no" give on.
    opt1Instance->setChecked(flag.size() >= 2 || flag == "T");
    for (QWidget* c : controls)
        c->setEnabled(true);
}

// Asks for a menu text and appends an entry with empty details, unless the list already holds
// kSendToEntries items.
void TeditOptions::cmdSendToAddClick()
{
    if (listSendTo->count() >= RegData::kSendToEntries)
        return;
    TSendToAdd add(this);
    if (add.exec() == QDialog::Accepted) {
        // All three vectors must grow together to keep one index good for each. Deleted entries
        // keep their slots, so after two additions to empty vectors and one deletion the next item
        // gets index 2 although only one row is left.
        sendToCommands.emplace_back();
        sendToHints.emplace_back();
        sendToFlags.emplace_back();
        auto* item = new QListWidgetItem(add.txtFileMenu->text(), listSendTo);
        // Must be set before the item becomes current, because the row change runs
        // listSendToClick, which reads this index.
        item->setData(Qt::UserRole, static_cast<uint>(sendToCommands.size() - 1));
        listSendTo->setCurrentItem(item);
        listSendToClick();
    }
    cmdSendToAdd->setEnabled(listSendTo->count() < RegData::kSendToEntries);
}

// Removes the row but leaves its strings in the vectors. Erasing them would shift the slots
// behind: with items 0, 1 and 2, deleting 1 must leave the last item pointing at slot 2. takeItem
// gives up ownership, hence the delete.
void TeditOptions::cmdSendToDeleteClick()
{
    if (QListWidgetItem* item = listSendTo->currentRow() >= 0 ? listSendTo->currentItem() : nullptr)
        delete listSendTo->takeItem(listSendTo->row(item));
    listSendTo->setCurrentRow(-1);
    listSendToClick();
    cmdSendToAdd->setEnabled(listSendTo->count() < RegData::kSendToEntries);
}

void TeditOptions::cmdSendUpClick()
{
    const int row = listSendTo->currentRow();
    if (row <= 0)
        return;
    // Taking the item out makes another row current for a moment. With signals blocked the detail
    // controls are not reloaded for it, and they stay right because the same item, with its index,
    // is current again at the end.
    const QSignalBlocker block(listSendTo);
    QListWidgetItem* item = listSendTo->takeItem(row);
    listSendTo->insertItem(row - 1, item);
    listSendTo->setCurrentItem(item);
}

void TeditOptions::cmdSendDownClick()
{
    const int row = listSendTo->currentRow();
    if (row < 0 || row + 1 >= listSendTo->count())
        return;
    const QSignalBlocker block(listSendTo);
    QListWidgetItem* item = listSendTo->takeItem(row);
    // The position counts after the removal: moving row 0 of three leaves two rows, and inserting
    // at 1 puts the item between them.
    listSendTo->insertItem(row + 1, item);
    listSendTo->setCurrentItem(item);
}

void TeditOptions::butSendToBrowseClick()
{
    QListWidgetItem* item = listSendTo->currentRow() >= 0 ? listSendTo->currentItem() : nullptr;
    if (!item)
        return;
    platform::FileRequest req;
    req.title = "Locate file";
    // Programs here have no ".exe": all files come first.
    req.filter = "All files (*)|*|Executables (*.exe)|*.exe";
    const platform::FileResult chosen = platform::prompter().openFile(req);
    if (!chosen.accepted || chosen.files.empty())
        return;
    txtcmdline->setText(U(chosen.file()));
    // setText does not fire textEdited, so the vector is updated by hand. The chosen path replaces
    // the whole command, including any arguments typed before.
    sendToCommands[item->data(Qt::UserRole).toUInt()] = chosen.file();
}
