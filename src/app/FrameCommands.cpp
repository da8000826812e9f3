/*
 * Connects the main frame's menus, toolbar buttons and mark drop-downs to commands on the active
 * document window. The constructor publishes the object in frameCommands, empties the route table,
 * then builds the menus before connecting them, because handlers find their actions by object
 * name. Start later swaps in a find host that has settings and creates the find window, while
 * RouteTo lets other modules supply handlers by item name. Menu states are worked out just before
 * a menu shows, and SetBusy turns input off around a file-wide operation.
 */
#include "app/FrameCommands.h"

#include "app/FrameCommandsParts.h"
#include "app/frmBase.h"
#include "calc/qt/CalcHost.h"
#include "calc/qt/frmCalcGeo.h"
#include "calc/qt/frmCalcg.h"
#include "calc/qt/frmCalcp.h"
#include "editor/DocumentHost.h"
#include "editor/MDIFindHost.h"
#include "editor/frmChild.h"
#include "editor/frmFindRep.h"
#include "editor/frmIAscii.h"
#include "platform/LangText.h"
#include "platform/TraceCodes.h"
#include "settings/RegData.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeySequence>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

#include <map>

// Set by the constructor and cleared by the destructor; null while no frame commands exist, so
// users test it first.
FrameCommands* frameCommands = nullptr;

namespace framecommands {

bool ClipboardHasText()
{
    // The clipboard may hand back no data object; that counts as no text.
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasText();
}

void SetHint(QObject* control, const QString& hint)
{
    // "short|long": the tip and the status-bar text; a hint without "|" is both.
    const qsizetype bar = hint.indexOf(QLatin1Char('|'));
    // "|Insert comments" has its bar at 0: the tip is empty, the status text is "Insert comments",
    // and the tip then falls back to the status text.
    const QString tip = bar < 0 ? hint : hint.left(bar);
    const QString status = bar < 0 ? hint : hint.mid(bar + 1);
    // A menu shows its hints through its action. This test has to come before the widget branch,
    // because a QMenu is a QWidget too and would be caught there.
    if (auto* m = qobject_cast<QMenu*>(control))
        control = m->menuAction();
    if (auto* a = qobject_cast<QAction*>(control)) {
        a->setStatusTip(status);
        a->setToolTip(tip.isEmpty() ? status : tip);
    } else if (auto* w = qobject_cast<QWidget*>(control)) {
        w->setToolTip(tip.isEmpty() ? status : tip);
        w->setStatusTip(status);
    }
}

QString LangQ(int n) { return QString::fromUtf8(GetLangText(n)); }

} // namespace framecommands

using namespace framecommands;

namespace {

// The menu items of the Edit, Search, Action and Calcs menus, in order. A
// name "-" is a separator; kind 'm' opens a submenu that the following items
// of kind 's' fill.
struct ItemDef {
    // Object name of the top-level menu; a row whose menu the frame lacks is skipped.
    const char* menu;
    char kind; // 'i' item, 's' item of the last submenu, 'm' submenu, '-' separator
    const char* name;
    const char* caption;
    const char* hint;
};

const ItemDef kItems[] = {
    {"mnuEdit", 'i', "mnuEUndo", "&Undo", "Undo the last change"},
    {"mnuEdit", '-', "", "", ""},
    {"mnuEdit", 'i', "mnuECut", "Cu&t", "Cut the selection to the clipboard"},
    {"mnuEdit", 'i', "mnuECopy", "&Copy", "Copy the selection to the clipboard"},
    {"mnuEdit", 'i', "mnuEPaste", "&Paste", "Paste the clipboard"},
    {"mnuEdit", 'i', "mnuEDelete", "&Delete", "Delete the selection"},
    {"mnuEdit", 'i', "mnuEColumns", "De&lete Columns...", "Delete text by columns"},
    {"mnuEdit", '-', "", "", ""},
    {"mnuEdit", 'i', "mnuESelectAll", "Select &All", "Select the whole document"},
    {"mnuEdit", 'i', "mnuESelectTool", "S&elect Tool Range", "Select the blocks of the current tool"},
    {"mnuEdit", 'm', "mnuEInsert", "C&omments", "|Insert comments"},
    {"mnuEdit", 's', "mnuCommentSelected", "&Comment selected blocks", "Turn the selected blocks into comments"},
    {"mnuEdit", 's', "mnuEDateTime", "&Date and Time", "Insert the date and time"},
    {"mnuEdit", 's', "mnuEFilename", "&File Name", "Insert the file name"},
    {"mnuEdit", 'm', "mnuEBlkskip", "&Block Skips (/)", "|Block skips"},
    {"mnuEdit", 's', "mnuEBlkskipInsert", "&Insert", "Insert block skips on the selected blocks"},
    {"mnuEdit", 's', "mnuEBlkskipRemove", "&Remove", "Remove block skips from the selected blocks"},
    {"mnuEdit", 'i', "mnuELAbsInc", "Li&near Abs<->Inc...", "Convert selected blocks between absolute and incremental"},
    {"mnuEdit", 'i', "mnuEAscii", "&Insert ASCII Character...", "Insert a character by its code"},
    {"mnuEdit", 'i', "mnuEShowHex", "Show &Hex ", "Show the character codes of the line under the mouse"},
    {"mnuEdit", '-', "", "", ""},
    {"mnuEdit", 'i', "mnuESelectToMark", "&Select to Mark", "Select from the caret to a mark"},
    {"mnuEdit", 'i', "mnuESetMark", "Set &Mark", "Set a mark on the caret line"},
    {"mnuEdit", 'i', "mnuEClearMark", "Clea&r Mark", "Clear a mark"},
    {"mnuEdit", '-', "", "", ""},
    {"mnuEdit", 'i', "mnuEBPToggle", "&Toggle Breakpoint", "Toggle Breakpoint"},
    {"mnuEdit", 'i', "mnuEBPClearAll", "C&lear All Breakpoints", "Clear All Breakpoints"},
    {"mnuEdit", '-', "", "", ""},
    {"mnuEdit", 'i', "mnuOEditor", "Editor &Options...", "Fonts, colours, folders and editing options"},

    {"mnuSearch", 'i', "mnuSFind", "&Find...", "Find and replace text"},
    {"mnuSearch", 'm', "mnuSFands", "Feeds and &Speeds", "|Find tool, feed and speed changes"},
    {"mnuSearch", 's', "mnuSFTool", "Next &Tool Change", "Go to next Tool Change"},
    {"mnuSearch", 's', "mnuSFSpeed", "Next &Spindle Speed Change", "Go to next spindle speed change"},
    {"mnuSearch", 's', "mnuSFFeed", "Next &Feed Rate Change", "Go to next feed rate change"},
    {"mnuSearch", '-', "", "", ""},
    {"mnuSearch", 'm', "mnuSJump", "&Jump to", "|Jump"},
    {"mnuSearch", 's', "mnuSJTop", "&Top", "Go to top of file"},
    {"mnuSearch", 's', "mnuSJBot", "&Bottom", "Go to bottom of file"},
    {"mnuSearch", 's', "mnuSJMark", "&Mark", "Go to mark"},

    {"mnuGlobal", 'i', "mnuGReseq", "&Reseq...", "Renumber the blocks"},
    {"mnuGlobal", 'i', "mnuGFormat", "&Word Format...", "Format the address words"},
    {"mnuGlobal", 'i', "mnuGTransform", "&Adjust...", "Translate, scale, rotate, mirror, feeds and speeds"},
    {"mnuGlobal", 'i', "mnuGConvert", "&Conversions...", "Convert the program to another format"},
    {"mnuGlobal", 'i', "mnuGCNCFormat", "&Program Format...", "Add / remove spaces, EOB, comments, special characters"},

    {"mnuCalcs", 'i', "mnuCBasic", "&Basic Calculator...", "Calculator with trigonometric functions"},
    {"mnuCalcs", 'i', "mnuCTrig", "&Geometry Calculator...", "Triangles, points, arcs and polygons"},
    {"mnuCalcs", 'i', "mnuCProg", "&Programming Calculator...", "Conversions, feeds, speeds, drill point, tapping, holes, lettering"},
    {"mnuCalcs", 'i', "mnuCMTB", "MTB", ""},
};

// Items whose tool window is not part of the program yet: present, disabled.
const char* const kNotYetBuilt[] = {"mnuOTool"};

// Toolbar buttons of those items: they are enabled exactly while their item is.
const std::pair<const char*, const char*> kButtonsOfUnbuilt[] = {
    {"ButtonPrint", "mnuFPrint"},          {"ButtonHelp", "mnuHHelp"},
};

// The routes of the frame's commands (one frame per process; a test's next
// frame starts without the routes of the last one).
std::map<std::string, std::function<void()>>& Routes()
{
    // Being a local static, the map is created at the first call and does not depend on the order
    // in which globals are initialised.
    static std::map<std::string, std::function<void()>> routes;
    return routes;
}

// The calculators' host: the frame's shared dialog position and the value
// boxes' popup.
class FrameCalcHost : public BasicCalcHost {
public:
    // Keeps references only: the FrameCommands that owns this host passes itself in, and both
    // belong to the same frame.
    FrameCalcHost(TMainForm& frame, FrameCommands& commands) : frame_(frame), commands_(commands) {}
    QPoint dialogPos() const override { return {frame_.dialogPos[0], frame_.dialogPos[1]}; }
    void setDialogPos(QPoint pos) override { frame_.dialogPos = {pos.x(), pos.y()}; }
    void attachEditMenu(QWidget* field) override
    {
        // With this policy Qt emits the signal instead of showing the field's own menu. The field
        // is also the connection's context, so the connection ends with it; the host captured here
        // has to outlive the field.
        field->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(field, &QWidget::customContextMenuRequested, field, [this, field](const QPoint& at) {
            // The popup is prepared for this field before it opens. The position arrives in the
            // field's coordinates, while exec wants screen coordinates.
            commands_.editPopupMenuPopup(field);
            commands_.editPopupMenu->exec(field->mapToGlobal(at));
        });
    }

private:
    TMainForm& frame_;
    FrameCommands& commands_;
};

} // namespace

// ------------------------------------------------------------------ setup

FrameCommands::FrameCommands(TMainForm& frame) : QObject(&frame), frame_(frame)
{
    setObjectName(QStringLiteral("frameCommands"));
    frameCommands = this;
    // Has to precede BuildMenus, which leaves an item enabled if a route for it exists: a route
    // left by an earlier frame would also still refer to that frame.
    Routes().clear();
    ownCalcHost_ = std::make_unique<FrameCalcHost>(frame, *this);
    calcHost = ownCalcHost_.get();
    // This host has no settings yet; Start replaces it before the find window is created on it.
    findHost_ = std::make_unique<MDIFindHost>([this] { return ActiveChild(); }, nullptr);
    BuildMenus();
    ConnectHandlers();
    // A null sub-window means that none is active, so the mark buttons go off. A sub-window that
    // holds no TMDIChild leaves them as they are.
    if (QMdiArea* area = frame_.mdiArea())
        connect(area, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) {
            if (TMDIChild* c = ChildOf(sub))
                c->UpdateMarkButtons();
            else if (!sub)
                MarkButtonsChanged(false, false);
        });
}

void FrameCommands::SetBusy(bool busy)
{
    // Calls do not nest: a second SetBusy(true) changes nothing, and the first SetBusy(false) ends
    // the busy state.
    if (busy == busy_)
        return;
    busy_ = busy;
    // The size grip shows exactly while the bar does not.
    frame_.statusBar()->setSizeGripEnabled(!busy);
    // Menus, toolbars and the document windows take no input while a
    // file-wide operation lets events through: nothing may close or change
    // the document it works on.
    std::vector<QWidget*> widgets{frame_.menuBar(), frame_.mdiArea()};
    for (QToolBar* bar : frame_.findChildren<QToolBar*>())
        widgets.push_back(bar);
    if (busy) {
        // Both focus widgets are noted before anything is disabled, since disabling a widget takes
        // the focus from it.
        focusBeforeBusy_ = QApplication::focusWidget();
        frameFocusBeforeBusy_ = frame_.focusWidget();
        disabled_.clear();
        // Windows that are on now and off after the loop below were switched off along with their
        // parents. Comparing before and after keeps windows that were already disabled out of
        // windowsOff_.
        std::vector<QWidget*> windowsOn;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != &frame_ && w->isVisible() && w->isEnabled())
                windowsOn.push_back(w);
        // Only widgets that are enabled now are switched off and remembered, so one that was
        // already disabled stays disabled when the busy state ends.
        for (QWidget* w : widgets)
            if (w && w->isEnabled()) {
                w->setEnabled(false);
                disabled_.push_back(w);
            }
        windowsOff_.clear();
        for (QWidget* w : windowsOn)
            if (!w->isEnabled())
                windowsOff_.push_back(w);
    } else {
        // The operation lets events through, so a widget may have been destroyed meanwhile; its
        // QPointer is then null and it is skipped.
        for (const QPointer<QWidget>& w : disabled_)
            if (w)
                w->setEnabled(true);
        disabled_.clear();
        // Tool windows of the document windows were off with them. Their
        // queued repaint does not always reach the screen after a modal run
        // (they stayed grey under openbox though they worked again): they
        // paint at once.
        for (const QPointer<QWidget>& w : windowsOff_)
            if (w && w->isVisible() && w->isEnabled())
                w->repaint();
        windowsOff_.clear();
        // Disabling moved the frame's own keys off its editor: a tool window
        // that ran the operation gives them back to it when it closes.
        if (frameFocusBeforeBusy_ && frameFocusBeforeBusy_ != focusBeforeBusy_ &&
            frameFocusBeforeBusy_->window() == &frame_ && frame_.focusWidget() != frameFocusBeforeBusy_)
            frameFocusBeforeBusy_->setFocus();
        // Comes after the frame's own editor has its focus back, so the widget that had the
        // application's focus at the start has the last word.
        if (focusBeforeBusy_)
            focusBeforeBusy_->setFocus();
    }
}

FrameCommands::~FrameCommands()
{
    // The tool windows that use the find host go first.
    if (findReplace && findReplace->parent() == &frame_)
        delete findReplace;
    if (ASCIIForm && ASCIIForm->parent() == &frame_)
        delete ASCIIForm;
    // A later instance may have put itself here; its pointer must not be cleared.
    if (frameCommands == this)
        frameCommands = nullptr;
}

// May be called repeatedly: a frame gets one FrameCommands, found again among its direct children.
// The frame is its QObject parent and deletes it.
FrameCommands* InstallFrameCommands(TMainForm& frame)
{
    if (auto* existing = frame.findChild<FrameCommands*>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    return new FrameCommands(frame);
}

// Finds an action by object name at any depth below the frame, so it serves toolbar buttons as
// well as menu items. If no action has the name, a menu of that name yields its menu action. Null
// when neither exists, which callers have to test.
QAction* FrameCommands::Item(const char* name) const
{
    const QString n = QString::fromLatin1(name);
    for (QAction* a : frame_.findChildren<QAction*>(n))
        return a;
    if (auto* m = frame_.findChild<QMenu*>(n))
        return m->menuAction();
    return nullptr;
}

// An action that already has this name is reused where it stands and only gets the new caption and
// hint; otherwise one is appended to the menu. Existing items therefore keep their place and are
// not doubled.
QAction* FrameCommands::AddItem(QMenu* menu, const char* name, const char* caption, const char* hint)
{
    QAction* a = Item(name);
    if (!a) {
        a = menu->addAction(QString());
        a->setObjectName(QString::fromLatin1(name));
    }
    a->setText(QString::fromUtf8(caption));
    SetHint(a, QString::fromUtf8(hint));
    return a;
}

QMenu* FrameCommands::AddSubmenu(QMenu* menu, const char* name, const char* caption, const char* hint)
{
    QMenu* sub = frame_.findChild<QMenu*>(QString::fromLatin1(name));
    if (!sub) {
        // deleteLater leaves the old action alive until control returns to the event loop. Its
        // name is emptied at once so that Item finds the submenu's action and not the dying one.
        if (QAction* old = Item(name)) // an item of that name becomes the submenu
            old->deleteLater(), old->setObjectName(QString());
        sub = menu->addMenu(QString::fromUtf8(caption));
        sub->setObjectName(QString::fromLatin1(name));
        // The menu and its action share the name, so Item returns the same action by either of its
        // two searches.
        sub->menuAction()->setObjectName(QString::fromLatin1(name));
    }
    sub->setTitle(QString::fromUtf8(caption));
    SetHint(sub, QString::fromUtf8(hint));
    return sub;
}

void FrameCommands::BuildMenus()
{
    // Carries the last submenu from row to row. "mnuEInsert" sets it and the three 's' rows after
    // it go there; "mnuEBlkskip" then replaces it for the next two. An 's' row before any submenu
    // would land in the top-level menu.
    QMenu* sub = nullptr;
    for (const ItemDef& d : kItems) {
        QMenu* menu = frame_.findChild<QMenu*>(QString::fromLatin1(d.menu));
        if (!menu)
            continue;
        switch (d.kind) {
        case '-': menu->addSeparator(); break;
        case 'm': sub = AddSubmenu(menu, d.name, d.caption, d.hint); break;
        case 's': AddItem(sub ? sub : menu, d.name, d.caption, d.hint); break;
        default: AddItem(menu, d.name, d.caption, d.hint); break;
        }
    }
    if (QAction* find = Item("mnuSFind"))
        find->setShortcut(QKeySequence::Find);
    if (QAction* mtb = Item("mnuCMTB"))
        mtb->setVisible(false);
    // These items stay grey until RouteTo supplies a handler and enables them.
    for (const char* n : kNotYetBuilt)
        if (QAction* a = Item(n); a && !Routes().count(n))
            a->setEnabled(false);

    // Mark drop-downs of the menu items; the toolbar's mark button has its own.
    const char* markItems[] = {"mnuSJMark", "mnuESelectToMark", "mnuESetMark", "mnuEClearMark"};
    const MarkMode modes[] = {MarkMode::GoTo, MarkMode::SelectTo, MarkMode::Set, MarkMode::Clear};
    // The index ties together the item name, the mode and the popup. The popups are created empty
    // and filled each time they are about to show, so they reflect the marks of the document
    // active at that moment.
    for (int i = 0; i < 4; ++i) {
        markPopups_[i] = new QMenu(&frame_);
        markPopups_[i]->setObjectName(QStringLiteral("markPopup_") + QString::fromLatin1(markItems[i]));
        connect(markPopups_[i], &QMenu::aboutToShow, this,
                [this, i, mode = modes[i]] { markPopupPopup(*markPopups_[i], mode); });
    }
    // Indexes 2 and 0 follow the order of markItems. The popups for selecting to a mark and
    // clearing one are not attached to their items here.
    SetMarkItemStyle("mnuESetMark", markPopups_[2], true);
    SetMarkItemStyle("mnuSJMark", markPopups_[0], true);

    editPopupMenu = new QMenu(&frame_);
    editPopupMenu->setObjectName(QStringLiteral("editPopupMenu"));
    auto popupItem = [this](const char* name, const char* caption) {
        QAction* a = editPopupMenu->addAction(QString::fromUtf8(caption));
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    // popupControl_ is read when the entry is clicked, not when it is connected, so one menu
    // serves all the fields.
    connect(popupItem("mnuCopyAll", "&Copy Value"), &QAction::triggered, this, [this] { mnuCopyAllClick(popupControl_); });
    connect(popupItem("mnuPaste", "&Paste Value"), &QAction::triggered, this, [this] { mnuPasteClick(popupControl_); });
    connect(popupItem("mnuInsert", "&Insert ASCII Value..."), &QAction::triggered, this,
            [this] { mnuInsertClick(popupControl_); });
}

void FrameCommands::SetMarkItemStyle(const char* name, QMenu* popup, bool dropDown)
{
    QAction* a = Item(name);
    // Nothing to do when the item is already in the wanted state: popup attached and dropDown
    // true, or popup not attached and dropDown false. An unrelated menu on the action therefore
    // survives a call with false.
    if (!a || (a->menu() == popup) == dropDown)
        return;
    a->setMenu(dropDown ? popup : nullptr);
}

void FrameCommands::ConnectHandlers()
{
    // A name without an action is passed over silently, so a frame that lacks an item still
    // starts. The items have to exist by now, which is why BuildMenus runs first.
    auto on = [this](const char* name, auto handler) {
        if (QAction* a = Item(name))
            connect(a, &QAction::triggered, this, handler);
    };
    on("mnuEUndo", [this] { UndoBtnClick(); });
    on("mnuECut", [this] { CutBtnClick(); });
    on("mnuECopy", [this] { CopyBtnClick(); });
    on("mnuEPaste", [this] { PasteBtnClick(); });
    on("mnuEDelete", [this] { mnuEDeleteClick(); });
    on("mnuESelectAll", [this] { mnuESelectAllClick(); });
    on("mnuESelectTool", [this] { mnuESelectToolClick(); });
    on("mnuESelectToMark", [this] { mnuESelectToMarkClick(0); });
    on("mnuESetMark", [this] { mnuESetMarkClick(0); });
    on("mnuEClearMark", [this] { mnuEClearMarkClick(0); });
    on("mnuEColumns", [this] { mnuEColumnsClick(); });
    on("mnuEAscii", [this] { mnuEAsciiClick(); });
    on("mnuEShowHex", [this] { mnuEShowHexClick(); });
    on("mnuEDateTime", [this] { mnuEDateTimeClick(); });
    on("mnuEFilename", [this] { mnuEFilenameClick(); });
    on("mnuCommentSelected", [this] { mnuCommentSelectedClick(); });
    on("mnuEBlkskipInsert", [this] { mnuEBlkskipInsertClick(); });
    on("mnuEBlkskipRemove", [this] { mnuEBlkskipRemoveClick(); });
    on("mnuEBPToggle", [this] { mnuEBPToggleClick(); });
    on("mnuEBPClearAll", [this] { mnuEBPClearAllClick(); });
    on("mnuSFind", [this] { mnuSFindClick(); });
    on("mnuSFTool", [this] { mnuSFToolClick(); });
    on("mnuSFSpeed", [this] { mnuSFSpeedClick(); });
    on("mnuSFFeed", [this] { mnuSFFeedClick(); });
    on("mnuSJTop", [this] { mnuSJTopClick(); });
    on("mnuSJBot", [this] { mnuSJBotClick(); });
    // Without marks 1-9 the item has no drop-down: it goes to mark 0, as the
    // toolbar's mark button does, rather than doing nothing while enabled.
    on("mnuSJMark", [this] { buttonFindMarkClick(); });
    on("mnuFOpenRelated", [this] { mnuFOpenRelatedClick(); });
    on("mnuFCloseRelated", [this] { mnuFCloseRelatedClick(); });
    on("mnuCBasic", [this] { mnuCBasicClick(); });
    on("mnuCTrig", [this] { mnuCTrigClick(); });
    on("mnuCProg", [this] { mnuCProgClick(); });
    for (const char* n : kNotYetBuilt)
        on(n, [this, name = std::string(n)] {
            // The route is looked up at the click, so a handler registered or replaced after this
            // connection still takes effect. Without one the click does nothing.
            auto it = Routes().find(name);
            if (it != Routes().end() && it->second)
                it->second();
        });
    // aboutToShow is emitted before the menu appears, so the handlers can set the enabled states
    // the user is about to see.
    for (auto [menu, handler] : {std::pair{"mnuEdit", &FrameCommands::mnuEditClick},
                                 std::pair{"mnuSearch", &FrameCommands::mnuSearchClick},
                                 std::pair{"mnuGlobal", &FrameCommands::mnuGlobalClick},
                                 std::pair{"mnuCalcs", &FrameCommands::mnuCalcsClick}})
        if (QMenu* m = frame_.findChild<QMenu*>(QString::fromLatin1(menu)))
            connect(m, &QMenu::aboutToShow, this, handler);
}

// Does its work only while no find window exists. The new host must be in place first, because the
// window is constructed on it; replacing the host under an existing window would leave that window
// with a destroyed one.
void FrameCommands::Start()
{
    if (findReplace)
        return;
    findHost_ = std::make_unique<MDIFindHost>([this] { return ActiveChild(); }, Settings());
    findHost_->viewerMode = frame_.viewMode;
    findHost_->textMode = frame_.textMode;
    findReplace = new TfindReplace(*findHost_, &frame_);
}

void FrameCommands::ConnectToolbars()
{
    // Toolbar buttons whose command differs from their menu item's.
    auto button = [this](const char* name, auto handler) {
        if (QAction* b = Item(name)) {
            // Drops whatever was connected to the button's triggered signal, so that only the new
            // handler runs, and runs once even if this function is called again.
            disconnect(b, &QAction::triggered, nullptr, nullptr);
            connect(b, &QAction::triggered, this, handler);
        }
    };
    for (const auto& [name, item] : kButtonsOfUnbuilt) {
        QAction* b = Item(name);
        QAction* m = Item(item);
        if (b && m && b != m) {
            // The signal below reports changes only, so the present state is copied first.
            b->setEnabled(m->isEnabled());
            connect(m, &QAction::enabledChanged, b, &QAction::setEnabled);
        }
    }
    button("ButtonSearch", [this] { SearchBtnClick(); });
    button("ButtonFindTchg", [this] { ToolBtnClick(); });
    button("ButtonFindSchg", [this] { SSpeedBtnClick(); });
    button("ButtonFindFchg", [this] { FeedBtnClick(); });
    button("buttonFindMark", [this] { buttonFindMarkClick(); });
    // The adjust dialog's buttons open it on their own page.
    const std::pair<const char*, int> adjust[] = {
        {"buttonGlobalTranslate", 1}, {"buttonGlobalRotate", 2}, {"ButtonFandS", 3}, {"buttonMirror", 4}};
    for (const auto& [name, tab] : adjust)
        button(name, [this, tab] {
            // The page is stored before the trigger, so the item's handler can read it. If the
            // item is disabled the page is still stored but nothing opens.
            frame_.adjustTab = tab;
            if (QAction* a = Item("mnuGTransform"); a && a->isEnabled())
                a->trigger();
        });
    if (QAction* mark = Item("buttonFindMark")) {
        toolbarMarkPopup_ = new QMenu(&frame_);
        toolbarMarkPopup_->setObjectName(QStringLiteral("markPopup"));
        connect(toolbarMarkPopup_, &QMenu::aboutToShow, this,
                [this] { markPopupPopup(*toolbarMarkPopup_, MarkMode::GoTo); });
        // Stays off until MarkButtonsChanged reports that the active document has a mark.
        mark->setEnabled(false);
    }
    if (auto* types = frame_.findChild<QComboBox*>(QStringLiteral("ListFiletypesBox")))
        types->setToolTip(types->toolTip());
}

// Gives an item its handler, or replaces the one it has, and enables it. The connected lambda
// holds only the name and looks the handler up at each click, so replacing a route needs no new
// connection.
void FrameCommands::RouteTo(const char* name, std::function<void()> handler)
{
    // Items still listed as not built are already wired to their route (see
    // ConnectHandlers); a built item gets its trigger here, once.
    bool wired = false;
    for (const char* n : kNotYetBuilt)
        wired = wired || std::string_view(n) == name;
    // Has to be asked before the assignment below, which creates the key. A second call with the
    // same name would otherwise connect again and run the handler twice per click.
    const bool first = Routes().count(name) == 0;
    Routes()[name] = std::move(handler);
    if (QAction* a = Item(name)) {
        a->setEnabled(true);
        if (!wired && first)
            connect(a, &QAction::triggered, this, [key = std::string(name)] {
                auto it = Routes().find(key);
                if (it != Routes().end() && it->second)
                    it->second();
            });
    }
}

// ------------------------------------------------------------------ active window

TMDIChild* FrameCommands::ActiveChild() const
{
    return ChildOf(frame_.CurrentWindow());
}

TMDIChild* FrameCommands::ChildOf(QMdiSubWindow* sub)
{
    if (!sub)
        return nullptr;
    // The document may be the sub-window's own widget or sit deeper inside it; the search covers
    // the second case. Null for a null sub-window or one without a document.
    if (auto* child = qobject_cast<TMDIChild*>(sub->widget()))
        return child;
    return sub->findChild<TMDIChild*>();
}

// The documents of all sub-windows, in the order Qt lists them; sub-windows without a TMDIChild
// are left out. Empty without an MDI area.
std::vector<TMDIChild*> FrameCommands::Children() const
{
    std::vector<TMDIChild*> list;
    if (QMdiArea* area = frame_.mdiArea())
        for (QMdiSubWindow* sub : area->subWindowList())
            if (TMDIChild* c = ChildOf(sub))
                list.push_back(c);
    return list;
}

// Only names in kNotYetBuilt depend on a route; for any other name the answer is true, whether or
// not a handler has been registered.
bool FrameCommands::Routable(const char* name)
{
    for (const char* n : kNotYetBuilt)
        if (std::string_view(n) == name)
            return Routes().count(name) > 0;
    return true;
}

bool FrameCommands::ActiveIsRelatedFile() const
{
    SetTraceCode(10152);
    TMDIChild* child = ActiveChild();
    return child && child->related;
}

// The settings pointer takes precedence when set; otherwise the active document's host supplies
// them. With neither the result is null, so it can depend on which window is active.
RegData* FrameCommands::Settings() const
{
    if (settings)
        return settings;
    TMDIChild* child = ActiveChild();
    return child ? &child->host().regData() : nullptr;
}

// ------------------------------------------------------------------ File, Calcs, file type

void FrameCommands::mnuFOpenRelatedClick()
{
    SetTraceCode(10036);
    if (TMDIChild* c = ActiveChild())
        c->OpenRelatedFiles();
}

void FrameCommands::mnuFCloseRelatedClick()
{
    SetTraceCode(10037);
    TMDIChild* active = ActiveChild();
    QMdiArea* area = frame_.mdiArea();
    if (!active || !area)
        return;
    // subWindowList returns a copy, so closing windows does not disturb the loop. Only related
    // windows whose relatedParent is the active document are closed; the active one and those
    // belonging to other documents stay open.
    for (QMdiSubWindow* sub : area->subWindowList()) {
        TMDIChild* child = ChildOf(sub);
        if (child && child != active && child->related && child->relatedParent == active)
            child->CloseByProgram();
    }
}

// The three calculators take the host by reference, so calcHost must be set; the constructor does
// that.
void FrameCommands::mnuCBasicClick() { TCalcGeneral::showTool(*calcHost, &frame_); }
void FrameCommands::mnuCTrigClick() { TCalcGeo::showTool(*calcHost, &frame_); }
void FrameCommands::mnuCProgClick() { TCalcProg::showTool(*calcHost, &frame_); }

// The position in the list is used directly as the document type, so the list's order has to agree
// with the docType numbers tested elsewhere, such as 0, 2 and 3.
void FrameCommands::ListFiletypesClick(int index)
{
    if (TMDIChild* c = ActiveChild())
        c->SetDocType(index);
}

// ------------------------------------------------------------------ menu states

void FrameCommands::MarkButtonsChanged(bool anyMark, bool dropDown)
{
    markButtonEnabled = anyMark;
    markDropDownEnabled = dropDown;
    if (QAction* b = Item("buttonFindMark")) {
        b->setEnabled(anyMark);
        // Acts only when the drop-down has to change. The toolbar makes a QToolButton for the
        // action, and the popup mode belongs to that button, not to the action. MenuButtonPopup
        // keeps a plain click for the command itself and puts the marks behind an arrow beside it.
        if (toolbarMarkPopup_ && (b->menu() == toolbarMarkPopup_) != dropDown) {
            b->setMenu(dropDown ? toolbarMarkPopup_ : nullptr);
            for (QToolBar* bar : frame_.findChildren<QToolBar*>())
                if (auto* tool = qobject_cast<QToolButton*>(bar->widgetForAction(b)))
                    tool->setPopupMode(QToolButton::MenuButtonPopup);
        }
    }
}

void FrameCommands::mnuGlobalClick()
{
    TMDIChild* c = ActiveChild();
    // Without an active document the items keep the state they had.
    if (!c)
        return;
    const bool related = c->related;
    const bool ro = c->text1Doc->ReadOnly();
    const int t = c->docType;
    // These four need a writable, unrelated document of type 0 or 3. The conversion below also
    // takes type 2 and does not look at read-only: a read-only, unrelated document of type 0 has
    // these four off and the conversion on, if Routable agrees.
    for (const char* n : {"mnuGCNCFormat", "mnuGFormat", "mnuGReseq", "mnuGTransform"})
        if (QAction* a = Item(n))
            a->setEnabled(!ro && !related && (t == 0 || t == 3) && Routable(n));
    if (QAction* a = Item("mnuGConvert"))
        a->setEnabled(!related && (t == 0 || t == 2 || t == 3) && Routable("mnuGConvert"));
}

void FrameCommands::mnuCalcsClick()
{
    QMdiArea* area = frame_.mdiArea();
    // Enabled as soon as any sub-window is open, whatever it holds.
    if (QAction* a = Item("mnuCPlexa"))
        a->setEnabled(area && !area->subWindowList().isEmpty());
}

void FrameCommands::markPopupPopup(QMenu& popup, MarkMode mode)
{
    TMDIChild* c = ActiveChild();
    if (!c)
        return;
    // The menu is refilled at each showing. Clearing it deletes the entries it owns together with
    // their connections, so old marks do not pile up.
    popup.clear();
    // The caption ends in "&", which makes the digit added below the shortcut key: "Mark &" and 3
    // give "Mark &3".
    const QString caption = HasLangText(555) ? LangQ(555) : QStringLiteral("Mark &");
    for (int n = 0; n <= 9; ++n) {
        // Setting offers all ten numbers, the other modes only marks that exist. With marks 2 and
        // 5 set, going to a mark lists two entries and setting one lists ten.
        if (mode != MarkMode::Set && !c->text1Doc->HasMark(QString::number(n)))
            continue;
        QAction* a = popup.addAction(caption + QString::number(n));
        a->setData(n);
        switch (mode) {
        case MarkMode::GoTo: connect(a, &QAction::triggered, this, [this, n] { markPopupGotoClick(n); }); break;
        case MarkMode::SelectTo: connect(a, &QAction::triggered, this, [this, n] { mnuESelectToMarkClick(n); }); break;
        case MarkMode::Set: connect(a, &QAction::triggered, this, [this, n] { mnuESetMarkClick(n); }); break;
        case MarkMode::Clear: connect(a, &QAction::triggered, this, [this, n] { mnuEClearMarkClick(n); }); break;
        case MarkMode::None: break;
        }
    }
    if (mode == MarkMode::Clear) {
        QAction* all = popup.addAction(HasLangText(553) ? LangQ(553) : QStringLiteral("&All"));
        // 10 lies just past the mark numbers 0 to 9 and stands for all marks in
        // mnuEClearMarkClick. The entry is added even when no mark is set.
        all->setData(10);
        connect(all, &QAction::triggered, this, [this] { mnuEClearMarkClick(10); });
    }
}
