/*
 * Lets the user pick what to compare with, either an open window from a list or a file from the
 * open dialog. Both ways store their result in public-facing fields and then accept; cancelling
 * only rejects. After acceptance compareFromFile tells which way was taken, and compareWindowIndex
 * is set only when it is false. The list rows and windowIndexes run in parallel, so the list must
 * keep its insertion order.
 */
#include "editor/frmCompSel.h"

#include "platform/LangText.h"
#include "platform/Prompter.h"

#include <QCoreApplication>
#include <QFont>
#include <QListWidget>
#include <QPushButton>

TCompareSelect::TCompareSelect(const std::vector<Candidate>& candidates, const std::string& filter,
                               const std::string& initialFolder, bool overlayOwner, QWidget* parent)
    : QDialog(parent), filter_(filter), initialFolder_(initialFolder), overlayOwner_(overlayOwner)
{
    setObjectName(QStringLiteral("CompareSelect"));
    setWindowTitle(QStringLiteral("Select file to compare"));
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
    setFixedSize(608, 179);
    listFiles = new QListWidget(this);
    listFiles->setObjectName(QStringLiteral("listFiles"));
    listFiles->setGeometry(8, 8, 592, 126);
    QFont fixed(QStringLiteral("Courier New"));
    fixed.setStyleHint(QFont::Monospace);
    listFiles->setFont(fixed);
    listFiles->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    cmdSelectFile = new QPushButton(QStringLiteral("Use this file"), this);
    cmdSelectFile->setObjectName(QStringLiteral("cmdSelectFile"));
    cmdSelectFile->setGeometry(8, 142, 120, 28);
    cmdSelectFile->setEnabled(false);
    cmdFile = new QPushButton(QStringLiteral("Get a file"), this);
    cmdFile->setObjectName(QStringLiteral("cmdFile"));
    cmdFile->setGeometry(136, 142, 120, 28);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setGeometry(480, 142, 120, 28);
    // Otherwise QDialog would let Enter press one of these buttons.
    for (QPushButton* b : {cmdSelectFile, cmdFile, cmdCancel})
        b->setAutoDefault(false);

    for (const Candidate& c : candidates) {
        listFiles->addItem(QString::fromStdString(c.name));
        windowIndexes.push_back(c.index);
    }
    chosenName.clear();
    // A single candidate is selected in advance. The selection signal is not connected yet, so the
    // button has to be enabled by hand.
    if (listFiles->count() == 1) {
        listFiles->setCurrentRow(0);
        cmdSelectFile->setEnabled(true);
    }
    dialogTitle = LangTextOr(74, "Select File to Compare Against");
    TranslateCaptions();

    connect(listFiles, &QListWidget::itemSelectionChanged, this, [this] { listFilesClick(); });
    connect(listFiles, &QListWidget::itemDoubleClicked, this, [this] { listFilesDblClick(); });
    connect(cmdSelectFile, &QPushButton::clicked, this, [this] { cmdSelectFileClick(); });
    connect(cmdFile, &QPushButton::clicked, this, [this] { cmdFileClick(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancelClick(); });
}

void TCompareSelect::TranslateCaptions()
{
    cmdCancel->setText(QString::fromStdString(LangTextOr(326, "Cancel")));
    cmdFile->setText(QString::fromStdString(LangTextOr(348, "Get a file")));
    cmdSelectFile->setText(QString::fromStdString(LangTextOr(349, "Use this file")));
    // The title is set only when text 74 is loaded, so the empty fallback cannot blank it.
    if (HasLangText(74))
        setWindowTitle(QString::fromStdString(LangTextOr(74, "")));
}

void TCompareSelect::listFilesClick()
{
    // The current row can remain after the selection is cleared, so both are tested.
    cmdSelectFile->setEnabled(listFiles->currentRow() >= 0 && !listFiles->selectedItems().isEmpty());
}

void TCompareSelect::listFilesDblClick()
{
    cmdSelectFileClick();
}

void TCompareSelect::cmdSelectFileClick()
{
    const int row = listFiles->currentRow();
    // Checked again because a double click arrives here without passing the button's enabled
    // state.
    if (row < 0 || listFiles->selectedItems().isEmpty())
        return;
    chosenName = listFiles->item(row)->text().toStdString();
    compareWindowIndex = windowIndexes[static_cast<size_t>(row)];
    compareFromFile = false;
    QCoreApplication::processEvents();
    accept();
}

void TCompareSelect::cmdFileClick()
{
    // The open dialog must come above this window, which stays on top.
    setWindowFlag(Qt::WindowStaysOnTopHint, false);
    // Changing a window flag hides the window in Qt, so it must be shown again.
    show();
    platform::FileRequest request;
    request.title = dialogTitle;
    request.filter = filter_;
    request.initialDir = initialFolder_;
    const platform::FileResult result = platform::prompter().openFile(request);
    // Cancelling the open dialog leaves the result fields untouched and this window open for
    // another choice.
    if (result.accepted && !result.file().empty()) {
        chosenName = result.file();
        compareFromFile = true;
        accept();
        return;
    }
    // Staying on top is restored only when overlayOwner_ is set; otherwise the window goes on as
    // an ordinary tool window.
    if (overlayOwner_) {
        setWindowFlag(Qt::WindowStaysOnTopHint, true);
        show();
    }
}

void TCompareSelect::cmdCancelClick()
{
    reject();
}
