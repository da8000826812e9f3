// Send To: the File items and toolbar buttons of the Send To entries, and
// their click, which copies the active document into a folder or starts a
// program on its file.
#include "app/DocWindow.h"
#include "app/PathParts.h"
#include "app/SendToCommand.h"
#include "app/frmBase.h"
#include "platform/LangText.h"
#include "platform/Process.h"
#include "platform/Prompter.h"
#include "platform/TraceCodes.h"
#include "platform/qt/QtText.h"
#include "settings/RegData.h"
#include "settings/SendToEntry.h"
#include "syntaxedit/EditDocument.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

namespace {
// Both numbers are positions in barItems_[1], so a change in the order of that toolbar has to be
// matched here. InstallSendTo and BuildSendToMenu index with them directly.
constexpr int kSingleButton = 15; // ButtonSingleSendTo on the main toolbar
constexpr int kMultButton = 16;   // ButtonSendToMult

// An empty reason, which is what a failed BuildProcess passes, gives the fixed text. Anything
// longer than 200 bytes is cut.
void showStartFailure(const std::string& reason)
{
    std::string text = reason.empty() ? "Error attempting to execute - review specified exe name" : reason;
    if (text.size() > 200)
        text.resize(200);
    platform::prompter().error("Windows error message:", text);
}
// An item of entry i (caption and hint of the entry), owned by the frame.
QAction* newSendToItem(TMainForm& frame, int i, const char* name)
{
    auto* item = new QAction(platform::fromUtf8(frame.regData->GetSendToField(i, 0)), &frame);
    item->setObjectName(QString::fromLatin1(name) + QString::number(i));
    item->setToolTip(platform::fromUtf8(frame.regData->GetSendToField(i, 2)));
    item->setStatusTip(item->toolTip());
    // The click carries the index, not the entry itself, so it runs whatever the settings hold at
    // position i at that moment. The items therefore have to be rebuilt when entries are added,
    // removed or reordered.
    QObject::connect(item, &QAction::triggered, &frame, [&frame, i] { frame.mnuFLocalAllClick(i); });
    return item;
}
} // namespace

// Makes the lasting connections, so it must run once only: a second call would start entry 0 twice
// per click. It also has to come before BuildSendToMenu, which fills the drop-down menu set here
// without testing that it exists.
void TMainForm::InstallSendTo()
{
    connect(Action("mnuFLocal"), &QAction::triggered, this, [this] { mnuFLocalAllClick(0); });
    QAction* single = barItems_[1][kSingleButton];
    QAction* mult = barItems_[1][kMultButton];
    single->setProperty("ownHint", true);
    mult->setProperty("ownHint", true);
    connect(single, &QAction::triggered, this, [this] { mnuFLocalAllClick(0); });
    // The drop-down opens its list at once.
    auto* list = new QMenu(this);
    list->setObjectName(QStringLiteral("ButtonSendToMultList"));
    mult->setMenu(list);
    if (auto* button = qobject_cast<QToolButton*>(bars[1]->widgetForAction(mult)))
        button->setPopupMode(QToolButton::InstantPopup);
}

// Shows the Send To commands in one of two forms. One entry uses the plain File item and the
// single button, which both run entry 0; two or more use the submenu and the drop-down button. The
// submenu gets only its caption and hint here, as its items come from BuildSendToButtons. Both
// methods set the submenu's visibility, so the one that runs last decides it.
void TMainForm::BuildSendToMenu(bool shown)
{
    SetTraceCode(10049);
    const int n = regData->GetSendToCount();
    QAction* local = Action("mnuFLocal");
    QAction* single = barItems_[1][kSingleButton];
    QAction* mult = barItems_[1][kMultButton];
    // All four are hidden first, so the early return leaves none behind and a change from one
    // entry to several cannot show both forms.
    local->setVisible(false);
    mnuFLocalMult->menuAction()->setVisible(false);
    single->setVisible(false);
    mult->setVisible(false);
    if (n == 0 || !shown || !SendToAllowed())
        return;
    if (n == 1) {
        const QString hint = platform::fromUtf8(regData->GetSendToField(0, 2));
        local->setText(platform::fromUtf8(regData->GetSendToField(0, 0)));
        local->setStatusTip(hint);
        local->setToolTip(hint);
        local->setVisible(true);
        single->setToolTip(hint);
        single->setStatusTip(hint);
        single->setCheckable(false);
        single->setVisible(true);
        return;
    }
    QAction* sub = mnuFLocalMult->menuAction();
    const QString hint = platform::fromUtf8(LangTextOr(289, "Start a program or copy a file"));
    sub->setText(platform::fromUtf8(LangTextOr(369, "Send To")));
    sub->setStatusTip(hint);
    sub->setToolTip(hint);
    sub->setVisible(true);
    mult->setToolTip(hint);
    mult->setStatusTip(hint);
    mult->setVisible(true);
    QMenu* list = mult->menu();
    // A set lastSendToButton means the list was filled before. The items belong to the frame, so
    // taking them out of the menu would not free them. The loop is sound because actions() returns
    // a copy of the list.
    if (lastSendToButton)
        for (QAction* a : list->actions()) {
            list->removeAction(a);
            delete a;
        }
    for (int i = 0; i < n; ++i) {
        lastSendToButton = newSendToItem(*this, i, "SendToButton");
        list->addAction(lastSendToButton);
    }
}

void TMainForm::BuildSendToButtons()
{
    mnuFLocalMult->menuAction()->setVisible(false);
    // This return comes before the clean-up: the old items stay in the hidden submenu until a
    // later call replaces them.
    if (!regData->GetLocalMenu() || !SendToAllowed())
        return;
    if (lastSendToItem) {
        for (QAction* a : mnuFLocalMult->actions()) {
            mnuFLocalMult->removeAction(a);
            delete a;
        }
        // With fewer than two entries the method returns just below, and the pointer would
        // otherwise keep pointing at a deleted action.
        lastSendToItem = nullptr;
    }
    const int n = regData->GetSendToCount();
    if (n < 2)
        return;
    for (int i = 0; i < n; ++i) {
        mnuFLocalMult->menuAction()->setVisible(true);
        lastSendToItem = newSendToItem(*this, i, "SendToItem");
        mnuFLocalMult->addAction(lastSendToItem);
    }
}

// Runs one entry, read afresh from the settings. A folder entry goes to SendToFolder and ends
// there; a program entry may first ask to save the document, then has its command line built and
// started.
void TMainForm::mnuFLocalAllClick(int entry)
{
    SetTraceCode(10032);
    if (!SendToAllowed())
        return;
    const SendToEntry e = SendToEntry::FromText(regData->GetSendTo(entry));
    const std::string& command = e.command;
    if (SendToCommand::IsFolder(command)) {
        SendToFolder(SendToCommand::FolderOf(command));
        return;
    }
    // Tested before the save question, so that the user is not asked to save for a program that
    // will not be started.
    if (e.RunOnce() && IsProgramRunning(command))
        return;

    SendToCommand::Marker marker = SendToCommand::Marker::AsWritten;
    std::string fileName;
    DocWindow* w = ActiveDocWindow();
    // A command without a file marker, or a click with no document open, skips the question and
    // goes on with the AsWritten marker and an empty file name.
    if (SendToCommand::HasFileMarker(command) && w) {
        if (w->Document().Modified()) {
            const std::string text = w->IsUntitled()
                                         ? LangTextOr(796, "New file - must be saved before it can be sent. Do you want to save it?")
                                         : w->FileName() + "\n\n" + LangTextOr(91, "File has been changed. Do you want to save it?");
            const platform::Answer a = platform::prompter().ask(msgCaption, text, platform::Buttons::YesNoCancel,
                                                                platform::Icon::Warning, 2);
            if (a == platform::Answer::Yes) {
                // A failed save or a cancelled Save As sends nothing; a
                // read-only file is sent as it is on disk.
                bool saved = true;
                if (w->IsUntitled()) {
                    saved = SaveAsDialog(*w);
                    if (saved)
                        w->SetLastWriteTime(GetFileWriteTime(w->FileName()));
                } else if (!w->IsReadOnly()) {
                    saved = SaveDocument(*w, w->FileName(), true);
                    w->SetLastWriteTime(GetFileWriteTime(w->FileName()));
                }
                if (!saved)
                    return;
                QCoreApplication::processEvents();
            } else if (a != platform::Answer::No || w->IsUntitled()) {
                // Cancel ends the click, and so does No for an untitled document, which has no
                // file on disk to send. No for a named file goes on with the file as last saved.
                return;
            }
        }
        // An unmodified untitled document skips the question above and gets here with DropFirst,
        // since it has no file to put in the marker's place.
        marker = w->IsUntitled() ? SendToCommand::Marker::DropFirst : SendToCommand::Marker::FileName;
        fileName = w->FileName();
    }

    // The question may have taken a while: the program may run by now.
    if (e.RunOnce() && IsProgramRunning(command))
        return;
    platform::ProcessSpec spec;
    if (!SendToCommand::BuildProcess(command, marker, fileName, spec)) {
        showStartFailure({});
        return;
    }
    const platform::StartResult started = platform::startDetached(spec);
    if (!started.started)
        showStartFailure(started.error);
}

// Writes the active document under its own name into the folder, without asking about unsaved
// changes.
void TMainForm::SendToFolder(const std::string& folder)
{
    SetTraceCode(10050);
    DocWindow* w = ActiveDocWindow();
    if (!w)
        return;
    const std::string name = w->IsUntitled() ? LangTextOr(132, "Untitled") : NamePart(w->FileName());
    // Adds a slash only where one is needed: "/mnt/nc" becomes "/mnt/nc/", while "/mnt/nc/" stays.
    // An empty folder stays empty, as a slash alone would mean the root directory.
    const std::string dir = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    SaveDocument(*w, dir + name, false);
}

bool TMainForm::IsProgramRunning(const std::string& command)
{
    const std::string program = SendToCommand::ProgramOf(command);
    // A command that yields no program name counts as not running, so a run-once entry is not held
    // back by it.
    return !program.empty() && platform::isProgramRunning(program);
}

bool TMainForm::ProcessHasModule(int pid, const std::string& path)
{
    return platform::processRunsFile(pid, path);
}
