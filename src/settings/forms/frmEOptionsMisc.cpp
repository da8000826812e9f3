// The Editor Options dialog: the Miscellaneous page (warnings, resets, tool bars).
#include "settings/forms/frmEOptions.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/Prompter.h"
#include "platform/Trash.h"
#include "settings/RegData.h"
#include "settings/forms/EditorOptionsHost.h"
#include "settings/forms/frmEOptionsControls.h"

using namespace editoptions;

// Creates four groups in a two by two grid: warnings and resets on the left, editor and tool bars
// on the right. The check boxes only hold a state here; the reset buttons and the None radio
// button are the ones connected to something.
void TeditOptions::BuildMiscPage()
{
    TabSheet5 = AddPage("TabSheet5", "Miscellaneous", 368);
    auto* page = new QGridLayout(TabSheet5);

    auto* warnings = Group(TabSheet5, "panelDialogOptions", "Show Warnings and Information?");
    langTargets_.emplace_back(warnings, 631);
    auto* w = new QVBoxLayout(warnings);
    optWngNullRead = Check(warnings, "optWngNullRead", "Notify when file containing nulls is read");
    optWngNullWrite = Check(warnings, "optWngNullWrite", "Notify when file containing nulls is saved");
    optWngActionNotSaved = Check(warnings, "optWngActionNotSaved",
                                 "Warn if file should be saved before editor makes file-wide changes");
    optWngActionStats = Check(warnings, "optWngActionStats", "Show statistics and comments after file-wide changes");
    langTargets_.emplace_back(optWngNullRead, 627);
    langTargets_.emplace_back(optWngNullWrite, 628);
    langTargets_.emplace_back(optWngActionNotSaved, 629);
    langTargets_.emplace_back(optWngActionStats, 630);
    for (QWidget* c : std::initializer_list<QWidget*>{optWngNullRead, optWngNullWrite, optWngActionNotSaved, optWngActionStats})
        w->addWidget(c);
    page->addWidget(warnings, 0, 0);

    panelResets = Group(TabSheet5, "panelResets", "Reset to Defaults");
    langTargets_.emplace_back(panelResets, 323);
    auto* r = new QGridLayout(panelResets);
    // The button shows only an arrow sign, so its meaning is carried by the label beside it. That
    // is why the label and not the button has an entry in langTargets_.
    cmdResetOptions = Button(panelResets, "cmdResetOptions", "\u21ba");
    lblResetOptions = Label(panelResets, "lblResetOptions", "Restore most editor options to their \"as installed\" settings");
    cmdResetReferences = Button(panelResets, "cmdResetReferences", "\u21ba");
    lblResetReferences = Label(panelResets, "lblResetReferences", "Restore the original CNC reference file");
    langTargets_.emplace_back(lblResetOptions, 1378);
    langTargets_.emplace_back(lblResetReferences, 1379);
    r->addWidget(cmdResetOptions, 0, 0);
    r->addWidget(lblResetOptions, 0, 1);
    r->addWidget(cmdResetReferences, 1, 0);
    r->addWidget(lblResetReferences, 1, 1);
    page->addWidget(panelResets, 1, 0);
    connect(cmdResetOptions, &QPushButton::clicked, this, &TeditOptions::cmdResetOptionsClick);
    connect(cmdResetReferences, &QPushButton::clicked, this, &TeditOptions::cmdResetReferencesClick);

    auto* editor = Group(TabSheet5, "panelEditor", "Editor");
    auto* e = new QVBoxLayout(editor);
    optSingleInstance = Check(editor, "optSingleInstance", "Do not run multiple editor copies");
    langTargets_.emplace_back(optSingleInstance, 1181);
    e->addWidget(optSingleInstance);
    page->addWidget(editor, 0, 1);

    panelToolBar = Group(TabSheet5, "panelToolBar", "Tool Bars");
    langTargets_.emplace_back(panelToolBar, 276);
    langTargets_.emplace_back(panelToolBar, 1377);
    auto* t = new QVBoxLayout(panelToolBar);
    optTBSmall = new QRadioButton(QStringLiteral("Small"), panelToolBar);
    optTBSmall->setObjectName(QStringLiteral("optTBSmall"));
    // The three radio buttons share panelToolBar as parent, so Qt allows one choice among them;
    // the check boxes in the same panel are not part of that. Small is the choice until a setting
    // is loaded.
    optTBSmall->setChecked(true);
    optTBLarge = new QRadioButton(QStringLiteral("Large"), panelToolBar);
    optTBLarge->setObjectName(QStringLiteral("optTBLarge"));
    optTBNone = new QRadioButton(QStringLiteral("None"), panelToolBar);
    optTBNone->setObjectName(QStringLiteral("optTBNone"));
    optAllowToolbarUpdate = Check(panelToolBar, "optAllowToolbarUpdate", "Allow toolbar customizing and docking");
    optShowAuxToolbar = Check(panelToolBar, "optShowAuxToolbar", "Show auxiliary toolbar");
    optWTabs = Check(panelToolBar, "optWTabs", "Show file names in tabs");
    langTargets_.emplace_back(optTBSmall, 278);
    langTargets_.emplace_back(optTBLarge, 279);
    langTargets_.emplace_back(optTBNone, 280);
    langTargets_.emplace_back(optAllowToolbarUpdate, 339);
    langTargets_.emplace_back(optShowAuxToolbar, 949);
    langTargets_.emplace_back(optWTabs, 853);
    for (QWidget* c : std::initializer_list<QWidget*>{optTBSmall, optTBLarge, optTBNone, optAllowToolbarUpdate,
                                                       optShowAuxToolbar, optWTabs})
        t->addWidget(c);
    page->addWidget(panelToolBar, 1, 1);
    // The empty third row takes the spare height, which keeps the groups together at the top.
    page->setRowStretch(2, 1);
    // With no tool bar the auxiliary one cannot be chosen. The box is only disabled and keeps its
    // check mark, so the earlier choice is back when Small or Large is picked.
    connect(optTBNone, &QRadioButton::toggled, this, [this](bool none) { optShowAuxToolbar->setEnabled(!none); });
}

// Hands the question and the request to RegData. This method does not look at the outcome and
// reloads no controls.
void TeditOptions::cmdResetOptionsClick()
{
    host_.regData().AskAndRequestReset(host_.msgCaption());
}

// Replaces the user's reference file in three steps: copy the shipped file to a temporary name,
// move the user's file aside, rename the copy into place. The text in reason carries the state:
// while it is empty the steps go on, and once it is set the later ones are skipped and it ends up
// in the error message.
void TeditOptions::cmdResetReferencesClick()
{
    const std::string target = host_.userReferenceFile();
    const std::string source = host_.distributedReferenceFile();
    // Without a target path there is nothing to restore, so it leaves before any prompt.
    if (target.empty())
        return;
    const QString qTarget = QString::fromStdString(target);
    // Looked up once and used twice: it decides whether to ask and whether there is a file to move
    // aside. With no user file the copy is put in place without a question.
    const bool exists = QFileInfo::exists(qTarget);
    if (exists) {
        const platform::Answer a = platform::prompter().ask(
            host_.msgCaption(),
            Text(1356, "All changes to the reference file will be discarded. Do you want to continue?"),
            platform::Buttons::YesNo, platform::Icon::Warning, 0);
        // Anything but a clear Yes ends here, before any file has been touched.
        if (a != platform::Answer::Yes)
            return;
    }
    // The shipped copy goes beside the target first, so a failure leaves the
    // user's copy in place.
    const QString fresh = qTarget + QStringLiteral(".new");
    // QFile::copy does not overwrite, so a .new file left from an earlier run would make the copy
    // fail. For a target ref.dat the temporary name is ref.dat.new, in the same folder, so the
    // later rename stays within one directory.
    QFile::remove(fresh);
    QString reason;
    if (!QFile::exists(QString::fromStdString(source)))
        reason = QStringLiteral("The original reference file is missing: ") + QString::fromStdString(source);
    else {
        QFile in(QString::fromStdString(source));
        if (!in.copy(fresh))
            reason = in.errorString();
        else if (exists) {
            // The user's copy goes to the trash, or stays beside the file when
            // the trash cannot take it.
            std::string error;
            // An empty result means the move failed, and error then holds the cause. The move has
            // to come before the rename because QFile::rename refuses a name that already exists.
            if (platform::moveAside(target, &error).empty())
                reason = QString::fromStdString(error);
        }
        if (reason.isEmpty()) {
            QFile copied(fresh);
            if (!copied.rename(qTarget))
                reason = copied.errorString();
        }
        // Clears up the temporary copy after a failure. After a successful rename the name is
        // gone, so there is nothing to remove.
        if (!reason.isEmpty())
            QFile::remove(fresh);
    }
    // Failures of each step meet here and give one message. The return keeps ReferenceRestored
    // from being called when no new file is in place.
    if (!reason.isEmpty()) {
        platform::prompter().error(host_.msgCaption(),
                                   "The reference file could not be restored.\n" + U(reason));
        return;
    }
    host_.ReferenceRestored();
}
