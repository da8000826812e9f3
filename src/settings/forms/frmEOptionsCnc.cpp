// The Editor Options dialog: the CNC Program Properties page.
#include "settings/forms/frmEOptions.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "settings/EditorOptionsText.h"
#include "settings/forms/frmEOptionsControls.h"

using namespace editoptions;

// Lays out the page for the change words, the comment starters and the sub-program options, with a
// button that restores part of them. BuildCncPage stores the edits and check boxes in member
// fields, pairs captions with their text numbers in langTargets_ and connects the two buttons. The
// defaults button runs cmdCNCPropDefaultsClick, which writes into those same widgets, so the page
// has to be built before that handler is called. Both methods work on the widgets alone and save
// nothing.
void TeditOptions::BuildCncPage()
{
    TabSheet3 = AddPage("TabSheet3", "CNC Program Properties", 376);
    auto* page = new QVBoxLayout(TabSheet3);
    auto* gcode = Group(TabSheet3, "panelGCode", "G Code Files");
    langTargets_.emplace_back(gcode, 1185);
    auto* g = new QHBoxLayout(gcode);

    auto* feeds = Group(gcode, "panelCNCPP2", "Feeds and Speeds");
    langTargets_.emplace_back(feeds, 141);
    auto* fs = new QGridLayout(feeds);
    // Each row holds the address of a member pointer, and the loop creates the edit and stores it
    // through that address. Until the loop has run, the three members don't point to the new
    // boxes.
    const struct {
        QLineEdit** edit;
        const char* name;
        const char* label;
        const char* labelName;
        int number;
    } words[] = {{&txtToolChg, "txtToolChg", "Word for Tool Change: ", "CNCPPLabel1", 144},
                 {&txtSpeedChg, "txtSpeedChg", "Word for Speed Change: ", "CNCPPLabel2", 145},
                 {&txtFeedChg, "txtFeedChg", "Word for Feedrate Change: ", "CNCPPLabel3", 146}};
    int row = 0;
    for (const auto& w : words) {
        auto* l = Label(feeds, w.labelName, w.label);
        langTargets_.emplace_back(l, w.number);
        *w.edit = Edit(feeds, w.name);
        (*w.edit)->setMaxLength(4);
        // The change words pass true for upper, which the comment starters below leave at its
        // default of false.
        RefuseChars(*w.edit, kChangeWordRefused, true);
        fs->addWidget(l, row, 0);
        // The label and its edit share a row, so the increment belongs here, in the second call;
        // in the first it would push the edit one row down.
        fs->addWidget(*w.edit, row++, 1);
    }
    g->addWidget(feeds);

    auto* comments = Group(gcode, "panelCNCPP1", "Method of Starting Comments");
    langTargets_.emplace_back(comments, 140);
    auto* cm = new QVBoxLayout(comments);
    auto* lblCommentStarters = Label(comments, "lblCommentStarters", "Characters that start comments:");
    langTargets_.emplace_back(lblCommentStarters, 142);
    txtCommentStarters = Edit(comments, "txtCommentStarters");
    RefuseChars(txtCommentStarters, kCommentStartersRefused);
    ckTabComments = Check(comments, "ckTabComments", "TAB can start comment:");
    langTargets_.emplace_back(ckTabComments, 143);
    cm->addWidget(lblCommentStarters);
    cm->addWidget(txtCommentStarters);
    cm->addWidget(ckTabComments);
    g->addWidget(comments);
    page->addWidget(gcode);

    auto* macros = Group(TabSheet3, "panelCNCPP3", "Macros and Sub Programs");
    langTargets_.emplace_back(macros, 1596);
    auto* m = new QGridLayout(macros);
    auto* lblMacroDir = Label(macros, "lblMacroDir", "Default Folder (Sub Programs)");
    langTargets_.emplace_back(lblMacroDir, 1594);
    txtMacroDir = Edit(macros, "txtMacroDir");
    cmdBrowseMacroDir = Button(macros, "cmdBrowseMacroDir", "...");
    cbNWordIsSub = Check(macros, "cbNWordIsSub", "M98 Pnnnn jumps to seqno (N-word)");
    cbHonorM98H = Check(macros, "cbHonorM98H", "Allow M98 Hnnnn jump to seqno (N-word)");
    cbShowMacroDir = Check(macros, "cbShowMacroDir", "Show Folder on Open and Save dialogs");
    langTargets_.emplace_back(cbNWordIsSub, 847);
    langTargets_.emplace_back(cbHonorM98H, 851);
    langTargets_.emplace_back(cbShowMacroDir, 1595);
    m->addWidget(lblMacroDir, 0, 0, 1, 2);
    m->addWidget(txtMacroDir, 1, 0);
    m->addWidget(cmdBrowseMacroDir, 1, 1);
    m->addWidget(cbShowMacroDir, 2, 0, 1, 2);
    m->addWidget(cbNWordIsSub, 3, 0, 1, 2);
    m->addWidget(cbHonorM98H, 4, 0, 1, 2);
    page->addWidget(macros);
    // The target box is passed as an argument, and txtMacroDir is read when the button is clicked.
    connect(cmdBrowseMacroDir, &QPushButton::clicked, this, [this] { cmdBrowseClick(txtMacroDir); });
    cmdCNCPropDefaults = Button(TabSheet3, "cmdCNCPropDefaults", "Restore Default Values");
    langTargets_.emplace_back(cmdCNCPropDefaults, 323);
    // Left alignment keeps the button at its natural width instead of stretching it across the
    // page.
    page->addWidget(cmdCNCPropDefaults, 0, Qt::AlignLeft);
    // Takes up the spare height, so the groups stay together at the top.
    page->addStretch();
    connect(cmdCNCPropDefaults, &QPushButton::clicked, this, &TeditOptions::cmdCNCPropDefaultsClick);
}

// Resets the change words and the comment settings only. The folder and the three check boxes of
// the macro group keep their values, although the button stands below that group too.
void TeditOptions::cmdCNCPropDefaultsClick()
{
    txtToolChg->setText(QStringLiteral("T"));
    txtSpeedChg->setText(QStringLiteral("S"));
    txtFeedChg->setText(QStringLiteral("F"));
    // Four separate characters, each of which starts a comment, not one four-character mark.
    txtCommentStarters->setText(QStringLiteral("(%;@"));
    ckTabComments->setChecked(false);
}
