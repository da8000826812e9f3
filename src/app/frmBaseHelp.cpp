// The frame's help: the help handler, Help > Help, F1 in the program's
// windows, and Help > CNC Reference.
#include "app/HelpCommand.h"

#include "app/FrameCommands.h"
#include "app/HelpFiles.h"
#include "app/PathParts.h"
#include "app/frmBase.h"
#include "app/qt/frmCNCRef.h"
#include "platform/Prompter.h"
#include "platform/TraceCodes.h"
#include "platform/qt/DesktopOpen.h"
#include "platform/qt/WindowPlacement.h"

#include <QApplication>
#include <QKeyEvent>

#include <map>

namespace {

// Help contexts of the windows, by the window's object name. A window may
// also carry its own in the property "helpContext".
int HelpContextOf(QWidget* window)
{
    static const std::map<QString, int> kContexts = {
        {QStringLiteral("searchInFiles1"), 75}, {QStringLiteral("CNCRef"), 200},
        {QStringLiteral("BPlot"), 90},          {QStringLiteral("BPlotShowData"), 90},
        {QStringLiteral("BPlotSetup"), 130},    {QStringLiteral("findReplace"), 40},
        {QStringLiteral("SavedSearches"), 40},  {QStringLiteral("delcolumn"), 50},
        {QStringLiteral("HexSingle"), 30},      {QStringLiteral("ASCIIForm"), 30},
        {QStringLiteral("AbsIncL"), 30},        {QStringLiteral("Adjust"), 50},
        {QStringLiteral("Convert"), 50},        {QStringLiteral("Reseq"), 50},
        {QStringLiteral("CNCFormat"), 50},      {QStringLiteral("WordFormat"), 50},
        {QStringLiteral("Analysis"), 70},       {QStringLiteral("CalcGeneral"), 60},
        {QStringLiteral("CalcGeo"), 60},        {QStringLiteral("CalcProg"), 60},
        {QStringLiteral("editOptions"), 100},   {QStringLiteral("SetEBO"), 210},
        {QStringLiteral("SetRelated"), 140},    {QStringLiteral("SelPrinter"), 20},
        {QStringLiteral("PPreview"), 20},
    };
    for (QWidget* w = window; w; w = w->parentWidget()) {
        bool ok = false;
        const int own = w->property("helpContext").toInt(&ok);
        if (ok && own > 0)
            return own;
        auto it = kContexts.find(w->objectName());
        if (it != kContexts.end())
            return it->second;
    }
    return 0;
}

// F1 in a window of the program other than the frame (whose F1 is Help >
// Help) asks for that window's help context.
class HelpKeys : public QObject {
public:
    explicit HelpKeys(TMainForm& frame) : QObject(&frame), frame_(frame) {}

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        const bool press = e->type() == QEvent::KeyPress;
        if ((!press && e->type() != QEvent::ShortcutOverride) ||
            static_cast<QKeyEvent*>(e)->key() != Qt::Key_F1 ||
            static_cast<QKeyEvent*>(e)->modifiers() != Qt::NoModifier)
            return false;
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w || w->window() == &frame_)
            return false;
        const int context = HelpContextOf(w->window());
        if (context <= 0)
            return false;
        if (!press) {
            // The key is the window's: Help > Help's shortcut must not take it
            // before it arrives as a key press.
            e->accept();
            return true;
        }
        frame_.AppHelp(1, context);
        return true;
    }

private:
    TMainForm& frame_;
};

void OpenHelp(TMainForm& frame, const std::string& helpFile, int context)
{
    if (helpFile.empty() || !PathExists(helpFile)) {
        platform::prompter().warning(frame.msgCaption, "The help file was not found:\n" + helpFile);
        return;
    }
    const std::string page = HelpPage(helpFile, context);
    if (!platform::openWithDesktop(page))
        platform::prompter().warning(frame.msgCaption, "No program is set up to show the help file:\n" + page);
}

} // namespace

bool TMainForm::AppHelp(int command, int context)
{
    SetTraceCode(10105);
    if (context > 999)
        OpenHelp(*this, DncHelpFile(helpFile), context);
    else if (command == 1 || command == 8)
        OpenHelp(*this, helpFile, context);
    return true;
}

void TMainForm::mnuHHelpClick() { AppHelp(1, 10); }

void InstallHelpCommands(TMainForm& frame)
{
    qApp->installEventFilter(new HelpKeys(frame));
    if (!frameCommands)
        return;
    frameCommands->RouteTo("mnuHHelp", [&frame] { frame.mnuHHelpClick(); });
    frameCommands->RouteTo("mnuHelpReference", [&frame] {
        if (CNCRef)
            return;
        CNCRef = new TCNCRef(frame);
        platform::showActive(*CNCRef);
    });
}
