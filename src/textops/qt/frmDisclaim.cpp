/*
 * Shows a warning text beside the style's warning icon, with a check box and a Close button. The
 * constructor builds the controls and then calls FormShow, which puts in the text through the
 * language lookup. Closing only accepts the dialog; the state of the check box is left in
 * optNoShow and nothing here stores it.
 */
#include "textops/qt/frmDisclaim.h"

#include <QCheckBox>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "platform/qt/LangTextQt.h"

TDisclaim::TDisclaim(QWidget* owner, const std::string& caption) : QDialog(owner)
{
    setObjectName(QStringLiteral("Disclaim"));
    setWindowTitle(QString::fromStdString(caption));
    setWindowFlag(Qt::Tool);
    lblInfo = new QLabel(this);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    lblInfo->setWordWrap(true);
    lblInfo->setFont(QFont(QStringLiteral("Arial"), 12));
    lblInfo->setMinimumWidth(320);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(48, 48));
    Image1->setFixedSize(48, 48);
    optNoShow = new QCheckBox(QStringLiteral("Don't show this again"), this);
    optNoShow->setObjectName(QStringLiteral("optNoShow"));
    cmdClose = new QPushButton(QStringLiteral("Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::accept);

    auto* top = new QHBoxLayout;
    top->addWidget(lblInfo, 1);
    top->addWidget(Image1, 0, Qt::AlignTop);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(optNoShow);
    bottom->addStretch();
    bottom->addWidget(cmdClose);
    auto* all = new QVBoxLayout(this);
    all->addLayout(top);
    all->addLayout(bottom);
    // Comes last, because FormShow writes to lblInfo and optNoShow, which have to exist by then.
    FormShow();
}

void TDisclaim::FormShow()
{
    // The text is looked up in three parts and joined without a separator, so the second and third
    // fallback begin with a space of their own; a replacement text needs the same.
    lblInfo->setText(
        LangTextOrQ(1316, QStringLiteral("This CONVERT function aids in converting a CNC program to a new format.")) +
        LangTextOrQ(1317, QStringLiteral(" It is NOT designed to achieve a complete conversion in all cases and most "
                                         "programs will require further editing.")) +
        LangTextOrQ(1318, QStringLiteral(" Every output file produced by this function should be carefully reviewed "
                                         "before attempting to use it on a machine tool.")));
    TranslateControlText(optNoShow, 1319);
}
