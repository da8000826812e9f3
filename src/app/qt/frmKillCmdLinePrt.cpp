/*
 * Builds the small window with a file name and a cancel button, and turns a press of the button or
 * a close of the window into one flag that cancelled() reports. Nothing here ends a job: whoever
 * prints has to ask for the flag.
 */
#include "app/qt/frmKillCmdLinePrt.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>

TKillCmdLinePrt* TKillCmdLinePrt::KillCmdLinePrt = nullptr;

TKillCmdLinePrt::TKillCmdLinePrt(QWidget* owner) : QWidget(owner, Qt::Tool | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("KillCmdLinePrt"));
    setWindowTitle(QStringLiteral("Printing..."));
    resize(258, 55);
    lblPrtFileInfo = new QLabel(QStringLiteral("Filename"), this);
    lblPrtFileInfo->setObjectName(QStringLiteral("lblPrtFileInfo"));
    lblPrtFileInfo->setGeometry(6, 4, 246, 20);
    lblPrtFileInfo->setWordWrap(true);
    cmdKillPrt = new QPushButton(QStringLiteral("Cancel Print"), this);
    cmdKillPrt->setObjectName(QStringLiteral("cmdKillPrt"));
    cmdKillPrt->setGeometry(84, 26, 90, 25);
    connect(cmdKillPrt, &QPushButton::clicked, this, &TKillCmdLinePrt::cmdKillPrtClick);
    KillCmdLinePrt = this;
}

TKillCmdLinePrt::~TKillCmdLinePrt()
{
    // A newer window may hold the pointer by this time, so it is cleared only by the window it
    // names.
    if (KillCmdLinePrt == this)
        KillCmdLinePrt = nullptr;
}

void TKillCmdLinePrt::cmdKillPrtClick()
{
    cancelled_ = true;
    hide();
}

void TKillCmdLinePrt::closeEvent(QCloseEvent* e)
{
    cancelled_ = true;
    QWidget::closeEvent(e);
}
