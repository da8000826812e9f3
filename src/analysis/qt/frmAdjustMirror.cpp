// The Adjust dialog's Mirror page: the axis, offered by the axis letters the
// program holds, and where the mirrored output goes.
#include "analysis/qt/frmAdjust.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "analysis/MirrorWorker.h"
#include "analysis/qt/frmAdjustFields.h"
#include "editor/DocumentCommands.h"
#include "editor/frmChild.h"
#include "ncwords/WordTests.h"
#include "syntaxedit/ViewHelpers.h"

using namespace adjustform;

// Builds the Mirror page, enables the axis choices that suit the letters found in the program and
// packs the two choices into one mode number. MirrorOptions must run again when the program text
// changes, as it reads the document afresh each time.
void TAdjust::BuildMirrorTab()
{
    tabMirror = Named(new QWidget, "tabMirror");
    auto* mv = new QVBoxLayout(tabMirror);
    auto* axesBox = new QGroupBox;
    auto* ab = new QVBoxLayout(axesBox);
    optMirX = new QRadioButton(QStringLiteral("Mirror about X axis"));
    Named(optMirX, "optMirX");
    optMirY = new QRadioButton(QStringLiteral("Mirror about Y axis"));
    Named(optMirY, "optMirY");
    optMirZ = new QRadioButton(QStringLiteral("Mirror about Z axis (Lathe)"));
    Named(optMirZ, "optMirZ");
    for (QRadioButton* b : {optMirX, optMirY, optMirZ})
        ab->addWidget(b);
    optMirX->setChecked(true);
    // Radio buttons exclude each other within one parent, so the second box keeps the output
    // choice independent of the axis choice.
    auto* outBox = new QGroupBox;
    auto* ob = new QVBoxLayout(outBox);
    optReplace = new QRadioButton(QStringLiteral("Replace input with mirrored output"));
    Named(optReplace, "optReplace");
    optClipboard = new QRadioButton(QStringLiteral("Copy mirrored output to clipboard for pasting"));
    Named(optClipboard, "optClipboard");
    ob->addWidget(optReplace);
    ob->addWidget(optClipboard);
    optReplace->setChecked(true);
    mv->addWidget(axesBox);
    mv->addWidget(outBox);
    pageControlAdjust->addTab(tabMirror, QStringLiteral("Mirror"));
}

void TAdjust::MirrorOptions()
{
    const std::string text = GetDocumentText(*child_.text1Doc);
    const int axes = AxisLettersPresent(text, child_.WordContext());
    optMirX->setEnabled(axes & 2);
    optMirZ->setEnabled((axes & 1) && !(axes & 2));
    optMirY->setEnabled(!optMirZ->isEnabled());
    // The order of these two tests matters. With axes at 1, X and Y are disabled: the first test
    // checks Y, then the second moves the check to Z.
    if (!optMirX->isEnabled())
        optMirY->setChecked(true);
    if (!optMirY->isEnabled())
        optMirZ->setChecked(true);
    cmdOK->setEnabled(axes != 0);
}

void TAdjust::ReadMirrorRequest(MirrorRequest& mirror)
{
    // Y and Z share mode 2. The clipboard adds 10, so the mode is 1, 2, 11 or 12.
    mirror.mode = optMirX->isChecked() ? 1 : 2;
    if (optClipboard->isChecked())
        mirror.mode += 10;
}
