// The frame's Search menu: find, the next tool, feed and speed changes,
// jumps and marks, and the items' states when the menu opens.
#include "app/FrameCommands.h"

#include "app/FrameCommandsParts.h"
#include "app/frmBase.h"
#include "editor/frmChild.h"
#include "editor/frmFindRep.h"
#include "platform/TraceCodes.h"
#include "settings/RegData.h"

#include <QAction>
#include <QGuiApplication>
#include <QMdiArea>

using namespace framecommands;

namespace {

// This asks for the keys held at the moment of the call, not those known from the last event Qt
// delivered.
bool ShiftHeld() { return QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier; }

} // namespace

void FrameCommands::mnuSFindClick()
{
    // Any document can be searched, also a program on one line.
    if (ActiveChild())
        SearchBtnClick();
}

void FrameCommands::SearchBtnClick()
{
    // The button needs some document window to exist, not an active one; the menu command adds
    // that stricter test before calling here.
    QMdiArea* area = frame_.mdiArea();
    if (!area || area->subWindowList().isEmpty())
        return;
    // Start() comes first because it provides the find window that findReplace points to. It runs
    // on every search, so it has to tolerate repeated calls.
    Start();
    if (findReplace)
        findReplace->ShowFind();
}

void FrameCommands::mnuSFToolClick()
{
    if (TMDIChild* c = ActiveChild())
        c->FindNextChange(0, ShiftHeld());
}

void FrameCommands::mnuSFSpeedClick()
{
    // The change kinds are 0 tool, 1 feed and 2 speed, in the order of kItemsOfKind in
    // mnuSearchClick. Speed is therefore 2, although its method comes before feed.
    if (TMDIChild* c = ActiveChild())
        c->FindNextChange(2, ShiftHeld());
}

void FrameCommands::mnuSFFeedClick()
{
    if (TMDIChild* c = ActiveChild())
        c->FindNextChange(1, ShiftHeld());
}

void FrameCommands::ToolBtnClick()
{
    // The toolbar button does nothing on a related file, while the menu command it forwards to
    // makes no such test itself.
    if (!ActiveIsRelatedFile())
        mnuSFToolClick();
}

void FrameCommands::SSpeedBtnClick()
{
    if (!ActiveIsRelatedFile())
        mnuSFSpeedClick();
}

void FrameCommands::FeedBtnClick()
{
    if (!ActiveIsRelatedFile())
        mnuSFFeedClick();
}

void FrameCommands::mnuSJTopClick()
{
    if (TMDIChild* c = ActiveChild())
        c->mnuSJTopClick();
}

void FrameCommands::mnuSJBotClick()
{
    if (TMDIChild* c = ActiveChild())
        c->mnuSJBotClick();
}

void FrameCommands::buttonFindMarkClick()
{
    TMDIChild* c = ActiveChild();
    if (!c)
        return;
    // The button goes to the mark named "0". A negative line means it is not set, and the caret
    // then stays where it is.
    const int line = c->text1Doc->MarkLine(QStringLiteral("0"));
    if (line >= 0)
        c->text1View->SetCaret(line, 0);
}

void FrameCommands::markPopupGotoClick(int mark)
{
    if (TMDIChild* c = ActiveChild())
        c->mnuSJMarkClick(mark);
}

void FrameCommands::mnuSearchClick()
{
    SetTraceCode(10035);
    SetMarkItemStyle("mnuSJMark", markPopups_[0], markDropDownEnabled);
    if (QAction* mark = Item("mnuSJMark"))
        mark->setEnabled(markButtonEnabled);
    // All four are switched on first because the code below only switches off. Otherwise an item
    // disabled for one window would stay disabled for the next.
    for (const char* n : {"mnuSFands", "mnuSFTool", "mnuSFFeed", "mnuSFSpeed"})
        if (QAction* a = Item(n))
            a->setEnabled(true);
    TMDIChild* c = ActiveChild();
    RegData* reg = Settings();
    static const char* const kItemsOfKind[] = {"mnuSFTool", "mnuSFFeed", "mnuSFSpeed"};
    static const char* const kBaseText[] = {"Tool Change", "Feedrate Change", "Spindle Speed Change"};
    // Without a settings store the loop does not run, and the items keep their captions and stay
    // enabled.
    for (int k = 0; k < 3 && reg; ++k) {
        QAction* a = Item(kItemsOfKind[k]);
        if (!a)
            continue;
        const unsigned char letter = reg->GetChangeLetter(k, c);
        const int number = reg->GetChangeNumber(k, c);
        if (letter == 0) {
            a->setEnabled(false);
            continue;
        }
        // A translated caption is left alone, since the base texts here are English.
        if (frame_.langLoaded)
            continue;
        // Example for kind 0: letter 'M' with number 6 gives "Tool Change (M6)", and letter 'T'
        // with number -1 gives "Tool Change (T)". Zero counts as a number and is shown.
        std::string caption = std::string(kBaseText[k]) + " (" + static_cast<char>(letter);
        if (number >= 0)
            caption += std::to_string(number);
        caption += ")";
        // The letter is one byte that may lie above 127; Latin-1 turns each byte into exactly one
        // character.
        a->setText(QString::fromLatin1(caption.c_str()));
    }
    if (ActiveIsRelatedFile())
        if (QAction* a = Item("mnuSFands"))
            a->setEnabled(false);
}
