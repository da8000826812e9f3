#include "dnc/qt/frmDNCichar.h"

#include "dnc/MachineSettings.h"
#include "dnc/qt/DncHost.h"
#include "dnc/qt/frmDNCParms.h"
#include "platform/LangText.h"
#include "platform/qt/QtText.h"
#include "platform/qt/WindowPlacement.h"
#include "settings/RegData.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

TFrmInsertChar* FrmInsertChar = nullptr;

TFrmInsertChar::TFrmInsertChar(TDNCParmsForm& owner) : QDialog(&owner), dialog_(owner)
{
    setObjectName(QStringLiteral("FrmInsertChar"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
    setModal(false);
    setWindowTitle(platform::fromUtf8(LangTextOr(1131, "Insert Character")));
    resize(216, 360);
    listChar = new QListWidget(this);
    listChar->setObjectName(QStringLiteral("listChar"));
    listChar->setSelectionMode(QAbstractItemView::SingleSelection);
    listChar->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    for (int code = 1; code <= 255; ++code)
        listChar->addItem(platform::fromCp1252(dnc::InsertCharRow(code)));
    listChar->setCurrentRow(-1);
    cmdInsert = new QPushButton(platform::fromUtf8(LangTextOr(335, "Insert")), this);
    cmdInsert->setObjectName(QStringLiteral("cmdInsert"));
    cmdClear = new QPushButton(platform::fromUtf8(LangTextOr(314, "Clear")), this);
    cmdClear->setObjectName(QStringLiteral("cmdClear"));
    cmdClose = new QPushButton(platform::fromUtf8(LangTextOr(300, "Close")), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    for (QPushButton* b : {cmdInsert, cmdClear, cmdClose})
        b->setAutoDefault(false);
    auto* grid = new QGridLayout(this);
    grid->addWidget(listChar, 0, 0, 1, 3);
    grid->addWidget(cmdInsert, 1, 0);
    grid->addWidget(cmdClear, 1, 1);
    grid->addWidget(cmdClose, 1, 2);
    connect(cmdInsert, &QPushButton::clicked, this, &TFrmInsertChar::cmdInsertClick);
    connect(listChar, &QListWidget::itemDoubleClicked, this, &TFrmInsertChar::cmdInsertClick);
    connect(cmdClear, &QPushButton::clicked, this, &TFrmInsertChar::cmdClearClick);
    connect(cmdClose, &QPushButton::clicked, this, &TFrmInsertChar::cmdCloseClick);
}

TFrmInsertChar::~TFrmInsertChar()
{
    if (FrmInsertChar == this)
        FrmInsertChar = nullptr;
}

void TFrmInsertChar::showEvent(QShowEvent* e)
{
    // Left of the dialog when that place is on a monitor, else right of it.
    const int top = dialog_.y();
    int left = dialog_.x() - width() - 5;
    const RegData* settings = dialog_.Host().regData();
    if (settings && settings->IsOffScreen(top, left))
        left = dialog_.x() + dialog_.width() + 5;
    // Wholly on the screen, however close to its edge the dialog is.
    platform::placeWindow(*this, QPoint(left, top), &dialog_);
    QDialog::showEvent(e);
}

void TFrmInsertChar::ShowTrigger()
{
    if (!dialog_.curTrigEdit)
        return;
    const QString prefix = dialog_.curTrigEdit->objectName().chopped(1);
    const int format = dialog_.GetTriggerFormat();
    for (int k = 1; k <= 4; ++k)
        if (QLineEdit* e = dialog_.FindTriggerEdit(prefix + QString::number(k))) {
            e->clear();
            dialog_.ShowTriggerChar(e, format);
        }
    // While the field is current its description shows: it says now
    // whether a gap is skipped.
    const QLabel* desc = dialog_.OnSendPage(dialog_.curTrigEdit) ? dialog_.lblDesc : dialog_.lblDescUp;
    if (!desc->text().isEmpty())
        dialog_.DescribeTrigger(dialog_.curTrigEdit);
}

void TFrmInsertChar::cmdInsertClick()
{
    QLineEdit* field = dialog_.curTrigEdit;
    if (!field)
        return;
    const int code = listChar->currentItem() && listChar->currentItem()->isSelected() ? listChar->currentRow() + 1 : 0;
    const int place = field->property("tag").toInt();
    dnc::InsertTriggerCode(dialog_.triggerStage, place, code);
    ShowTrigger();
}

void TFrmInsertChar::cmdClearClick()
{
    QLineEdit* field = dialog_.curTrigEdit;
    if (!field)
        return;
    const int place = field->property("tag").toInt();
    dnc::ClearTriggerPlace(dialog_.triggerStage, place);
    ShowTrigger();
}

void TFrmInsertChar::cmdCloseClick()
{
    close();
}

// Esc: the window closes as by Close.
void TFrmInsertChar::reject()
{
    close();
}

// Close, Esc, the window's close button and the dialog's page change all
// end here: the window goes and is freed (it is not handed to
// QDialog::closeEvent, whose reject() would come back to close()).
void TFrmInsertChar::closeEvent(QCloseEvent* e)
{
    // The trigger field loses the focus, so its description goes (the dialog
    // is not the active window yet: the field hears nothing of the change).
    if (dialog_.pageControlMain->currentWidget() == dialog_.tabDNCSend)
        dialog_.optCtrlDn->setFocus();
    else if (dialog_.pageControlMain->currentWidget() == dialog_.tabDNCReceive)
        dialog_.optCtrlUp->setFocus();
    if (dialog_.curTrigEdit)
        dialog_.txtTrigStartDown1Exit(dialog_.curTrigEdit);
    if (FrmInsertChar == this)
        FrmInsertChar = nullptr;
    e->accept();
}
