/*
 * Builds a small tool dialog for the I, J, K settings of G-code input and output. The constructor
 * makes the controls and the layouts; it ticks no box and picks no arc mode, so starting values
 * have to be put into the public controls from outside. OK and Cancel only end the dialog with
 * Accepted or Rejected, and the choices stay in those controls for reading.
 */
#include "textops/qt/frmConvertOptions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/qt/LangTextQt.h"

TConvertOptions::TConvertOptions(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("ConvertOptions"));
    setWindowFlag(Qt::Tool);
    setWindowTitle(LangTextOrQ(1320, QStringLiteral("Options - G-Code Files")));
    // One text serves both check boxes, so the input and the output option stay worded alike in
    // each language.
    const QString notModal = LangTextOrQ(789, QStringLiteral("I,J,K are NOT modal (Will be assumed zero if not in block)"));

    cxGroupBox1 = new QGroupBox(LangTextOrQ(1321, QStringLiteral("Input")), this);
    cxGroupBox1->setObjectName(QStringLiteral("cxGroupBox1"));
    lblArcOverride = new QLabel(LangTextOrQ(790, QStringLiteral(" I,J,K usage on G2/G3:")), cxGroupBox1);
    lblArcOverride->setObjectName(QStringLiteral("lblArcOverride"));
    listArcOverride = new QComboBox(cxGroupBox1);
    listArcOverride->setObjectName(QStringLiteral("listArcOverride"));
    // The position of an item is its meaning: Auto is 0, the relative reading 1, Absolute 2 and
    // the inverse signs 3. A new item belongs at the end, since one put in between would shift the
    // modes after it.
    listArcOverride->addItems({LangTextOrQ(791, QStringLiteral("Auto")),
                               LangTextOrQ(792, QStringLiteral("Relative to start  point")),
                               LangTextOrQ(793, QStringLiteral("Absolute")),
                               LangTextOrQ(794, QStringLiteral("Relative with inverse signs"))});
    cbIJKNotModalIn = new QCheckBox(notModal, cxGroupBox1);
    cbIJKNotModalIn->setObjectName(QStringLiteral("cbIJKNotModalIn"));
    auto* in = new QVBoxLayout(cxGroupBox1);
    auto* arcRow = new QHBoxLayout;
    arcRow->addWidget(lblArcOverride);
    arcRow->addWidget(listArcOverride, 1);
    in->addLayout(arcRow);
    in->addWidget(cbIJKNotModalIn);

    cxGroupBox2 = new QGroupBox(LangTextOrQ(1322, QStringLiteral("Output")), this);
    cxGroupBox2->setObjectName(QStringLiteral("cxGroupBox2"));
    cbIJKNotModalOut = new QCheckBox(notModal, cxGroupBox2);
    cbIJKNotModalOut->setObjectName(QStringLiteral("cbIJKNotModalOut"));
    auto* out = new QVBoxLayout(cxGroupBox2);
    out->addWidget(cbIJKNotModalOut);

    cmdCancel = new QPushButton(LangTextOrQ(326, QStringLiteral("Cancel")), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdOk = new QPushButton(LangTextOrQ(306, QStringLiteral("OK")), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    // As the default button, OK answers the Return key.
    cmdOk->setDefault(true);
    connect(cmdOk, &QPushButton::clicked, this, &TConvertOptions::cmdOkClick);
    connect(cmdCancel, &QPushButton::clicked, this, &TConvertOptions::cmdCancelClick);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);

    auto* all = new QVBoxLayout(this);
    all->addWidget(cxGroupBox1);
    all->addWidget(cxGroupBox2);
    all->addLayout(buttons);
}
