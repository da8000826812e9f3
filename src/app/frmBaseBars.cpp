// The frame's toolbars and their stored layout, the window list and tabs.
#include "app/ChildDocWindow.h"
#include "editor/frmChild.h"
#include "app/frmBase.h"
#include "editor/frmFindRep.h"
#include "platform/LangText.h"
#include "platform/TraceCodes.h"
#include "platform/qt/QtText.h"
#include "settings/RegData.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>

namespace {
// A toolbar button: its name, the menu item it runs and whose hint it
// shows, the UI text that replaces the hint, and its picture.
struct ButtonDef {
    const char* name;
    const char* menuItem;
    int hintText;            // 0: the menu item's hint
    // Shown when the language texts lack hintText, or when the button has neither a text number
    // nor a menu item, as with the two Send To buttons.
    const char* designedHint;
    const char* glyph;       // painted picture, or "" for a standard icon
    QStyle::StandardPixmap standard;
    unsigned colour;
};

constexpr auto kNone = QStyle::SP_CustomBase;

// The position in this table identifies the button: BuildToolbars addresses entries 4, 5, 9, 15 to
// 17, 19 and 22 by number, LoadBarLayout 19 to 21, and bit i of the stored hide mask belongs to
// entry i. Inserting or moving an entry shifts these, and changes what layouts already saved mean.
const ButtonDef kMainBar[] = {
    {"ButtonNew", "mnuFNew", 0, "", "", QStyle::SP_FileIcon, 0},
    {"ButtonOpen", "mnuFOpen", 0, "", "", QStyle::SP_DialogOpenButton, 0},
    {"ButtonSave", "mnuFSave", 0, "", "", QStyle::SP_DialogSaveButton, 0},
    {"ButtonSaveAs", "mnuFSaveAs", 0, "", "A", kNone, 0x2a6fb0},
    {"ButtonPrint", "mnuFPrint", 0, "", "P", kNone, 0x505050},
    {"ButtonCut", "mnuECut", 0, "", "\u2702", kNone, 0x8a3b3b},
    {"ButtonCopy", "mnuECopy", 0, "", "\u2750", kNone, 0x3b5f8a},
    {"ButtonPaste", "mnuEPaste", 0, "", "\u2398", kNone, 0x6b5a2a},
    {"ButtonUndo", "mnuEUndo", 0, "", "\u21b6", kNone, 0x3b6e3b},
    {"ButtonSearch", "mnuSFind", 0, "", "\u2315", kNone, 0x205080},
    {"buttonFindMark", "mnuSJMark", 0, "", "M", kNone, 0x9a6a00},
    {"ListFiletypes", "", 574, "Set the type of data contained in the file", "", kNone, 0},
    {"ButtonFindTchg", "mnuSFTool", 0, "", "T", kNone, 0xb03030},
    {"ButtonFindSchg", "mnuSFSpeed", 0, "", "S", kNone, 0x2f7f2f},
    {"ButtonFindFchg", "mnuSFFeed", 0, "", "F", kNone, 0x2f4fbf},
    {"ButtonSingleSendTo", "", 0, "Send To", "\u27a4", kNone, 0x6a3d9a},
    {"ButtonSendToMult", "", 0, "Send To", "\u21c9", kNone, 0x6a3d9a},
    {"ButtonGotoTop", "mnuSJTop", 0, "", "", QStyle::SP_ArrowUp, 0},
    {"ButtonGotoBottom", "mnuSJBot", 0, "", "", QStyle::SP_ArrowDown, 0},
    {"ButtonWindowsCascade", "mnuWCascade", 0, "", "\u29c9", kNone, 0x446688},
    {"ButtonWindowsTileHorizontal", "mnuWTileH", 0, "", "\u2630", kNone, 0x446688},
    {"ButtonWindowsTileVertical", "mnuWTileV", 0, "", "\u2161", kNone, 0x446688},
    {"ButtonHelp", "mnuHHelp", 0, "", "?", kNone, 0x2a6fb0},
    {"ButtonExit", "mnuFExit", 0, "", "", QStyle::SP_DialogCloseButton, 0},
};

const ButtonDef kAuxBar[] = {
    {"ButtonResequence", "mnuGReseq", 0, "", "N", kNone, 0x1f6f8f},
    {"ButtonFandS", "", 141, "Adjust feeds and speeds", "FS", kNone, 0x2f7f2f},
    {"buttonGlobalTranslate", "", 695, "Translate and scale", "\u2194", kNone, 0x7f4f1f},
    {"buttonGlobalRotate", "", 696, "Rotate XY", "\u21bb", kNone, 0x7f4f1f},
    {"buttonMirror", "", 890, "Mirror", "\u21c4", kNone, 0x7f4f1f},
    {"buttonGlobalBlanks", "mnuGCNCFormat", 0, "", "\u2423", kNone, 0x555555},
    {"buttonGlobalWordFormat", "mnuGFormat", 0, "", "W", kNone, 0x555555},
    {"buttonAnalysis", "mnuAGeneral", 0, "", "\u03a3", kNone, 0x8a3b6e},
    {"buttonBPlot", "mnuABPlot", 0, "", "\u2312", kNone, 0x0f7f5f},
};

// Paints a rounded square in the button's colour with the glyph in white on top. The colour is
// read as 0xRRGGBB: 0x2a6fb0 gives red 42, green 111 and blue 176.
QPixmap glyphPixmap(const char* glyph, unsigned colour, int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QColor c((colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF);
    QPainterPath path;
    path.addRoundedRect(QRectF(0.5, 0.5, size - 1, size - 1), size / 5.0, size / 5.0);
    p.fillPath(path, c);
    p.setPen(Qt::white);
    QFont f = QApplication::font();
    f.setBold(true);
    // The length is counted in UTF-8 bytes. "FS" has two and gets 9 pixels in a 16 pixel picture,
    // while a single letter or a three-byte symbol gets 12. The two-byte sigma of buttonAnalysis
    // also takes the smaller size.
    f.setPixelSize(std::strlen(glyph) > 3 || std::string_view(glyph).size() == 2 ? size * 9 / 16 : size * 3 / 4);
    p.setFont(f);
    p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, QString::fromUtf8(glyph));
    return pm;
}

QIcon buttonIcon(const ButtonDef& d, QStyle* style)
{
    if (!*d.glyph)
        return style->standardIcon(d.standard);
    QIcon icon;
    for (int size : {16, 24, 32})
        icon.addPixmap(glyphPixmap(d.glyph, d.colour, size));
    return icon;
}

// Dock style numbers of the stored layout and Qt's toolbar areas.
Qt::ToolBarArea areaOfStyle(int style)
{
    // Style 2 and unknown numbers end up at the top. A floating placement does not get here,
    // because ApplyBarPlacement returns before asking for an area.
    switch (style) {
    case 1: return Qt::LeftToolBarArea;
    case 3: return Qt::RightToolBarArea;
    case 4: return Qt::BottomToolBarArea;
    default: return Qt::TopToolBarArea;
    }
}

int styleOfArea(Qt::ToolBarArea area)
{
    switch (area) {
    case Qt::LeftToolBarArea: return 1;
    case Qt::RightToolBarArea: return 3;
    case Qt::BottomToolBarArea: return 4;
    default: return 2;
    }
}
} // namespace

namespace {
const struct BarDef {
    // Index into bars, barItems_ and barRestored, and the bar number passed to BarLayout; it
    // starts at 1.
    int bar;
    const char* name;
    const char* title;
    const ButtonDef* defs;
    size_t count;
    Qt::ToolBarArea area;
} barDefs[] = {
    {1, "MainToolbar", "Main toolbar", kMainBar, std::size(kMainBar), Qt::TopToolBarArea},
    {2, "AuxToolbar", "Auxiliary toolbar", kAuxBar, std::size(kAuxBar), Qt::RightToolBarArea},
};
} // namespace

// Creates both bars from their tables. The hints, the settings and the layouts index into bars and
// barItems_, so this has to run before ApplyToolbarSettings, LoadBarLayout and SaveBarLayout.
void TMainForm::BuildToolbars()
{
    for (const auto& b : barDefs) {
        QToolBar* bar = new QToolBar(QString::fromUtf8(b.title), this);
        bar->setObjectName(QString::fromUtf8(b.name));
        bars[b.bar] = bar;
        addToolBar(b.area, bar);
        for (size_t i = 0; i < b.count; ++i) {
            const ButtonDef& d = b.defs[i];
            QAction* a;
            if (std::string_view(d.name) == "ListFiletypes") {
                ListFiletypes = new QComboBox(bar);
                ListFiletypes->setObjectName(QStringLiteral("ListFiletypesBox"));
                ListFiletypes->addItems({"CNC Program", "Text File", "APT / CL File", "Conversational Program"});
                ListFiletypes->setFocusPolicy(Qt::NoFocus);
                a = bar->addWidget(ListFiletypes);
            } else {
                a = bar->addAction(buttonIcon(d, style()), QString::fromUtf8(d.name));
                // A click triggers the menu item itself, so one handler serves both. Where there
                // is no item, the button keeps its table name as text and is left unconnected
                // here.
                if (QAction* item = *d.menuItem ? Action(d.menuItem) : nullptr) {
                    a->setText(item->text());
                    connect(a, &QAction::triggered, item, &QAction::trigger);
                }
            }
            a->setObjectName(QString::fromUtf8(d.name));
            // Separators are added further down and do not enter this list, so index i keeps
            // meaning table entry i.
            barItems_[b.bar].push_back(a);
        }
        if (b.bar == 1) {
            // The Send To buttons follow the Send To settings.
            barItems_[1][15]->setVisible(false);
            barItems_[1][16]->setVisible(false);
            bar->insertSeparator(barItems_[1][4]);
            bar->insertSeparator(barItems_[1][5]);
            bar->insertSeparator(barItems_[1][9]);
            bar->insertSeparator(barItems_[1][17]);
            bar->insertSeparator(barItems_[1][19]);
            bar->insertSeparator(barItems_[1][22]);
        }
    }
    ApplyToolbarHints();
    // The activated signal comes from a choice by the user and not from setCurrentIndex, so
    // UpdateDocumentCommands can show the current document's type in the box without SetDocType
    // being called in return.
    connect(ListFiletypes, &QComboBox::activated, this, [this](int index) {
        if (DocWindow* w = ActiveDocWindow()) {
            w->SetDocType(index);
            UpdateDocumentCommands();
        }
    });
}

// Hints: the menu item's, or a UI text of the button's own. Run again once
// the language file is read.
void TMainForm::ApplyToolbarHints()
{
    for (const auto& b : barDefs)
        for (size_t i = 0; i < b.count; ++i) {
            const ButtonDef& d = b.defs[i];
            QAction* a = barItems_[b.bar][i];
            if (a->property("ownHint").toBool()) // the Send To buttons carry their entry's hint
                continue;
            QString hint = QString::fromUtf8(d.designedHint);
            // A text number wins if the language file has that text; otherwise the designed hint
            // stays. An entry without a number takes its menu item's tooltip, so ButtonNew shows
            // that of mnuFNew.
            if (d.hintText && HasLangText(d.hintText))
                hint = platform::fromUtf8(GetLangText(d.hintText));
            else if (!d.hintText && *d.menuItem)
                hint = Action(d.menuItem)->toolTip();
            a->setToolTip(hint);
            a->setStatusTip(hint);
            if (std::string_view(d.name) == "ListFiletypes")
                ListFiletypes->setToolTip(hint);
        }
}

// Unpacks the bits of the toolbar setting: 4 hides both bars, 32 asks for the auxiliary bar, 1 and
// 2 choose the icon size, 8 lets the user move the bars. With 34, for instance, icons are 24
// pixels, the bars cannot be moved, and the auxiliary bar shows unless view mode is on.
void TMainForm::ApplyToolbarSettings()
{
    const int32_t sw = regData->GetToolbarSw();
    const bool none = (sw & 4) != 0;
    bars[1]->setVisible(!none);
    bars[2]->setVisible(!none && (sw & 32) != 0 && !viewMode);
    const int size = (sw & 1) ? 16 : (sw & 2) ? 24 : 16;
    const bool customizable = (sw & 8) != 0;
    for (int b : {1, 2}) {
        bars[b]->setIconSize(QSize(size, size));
        bars[b]->setMovable(customizable);
        // A bar that already floats stays floatable when customizing is off, while the next line
        // ties the bar to its present area.
        bars[b]->setFloatable(customizable || bars[b]->isFloating());
        bars[b]->setAllowedAreas(customizable ? Qt::AllToolBarAreas : toolBarArea(bars[b]));
    }
}

void TMainForm::BuildWindowTabs()
{
    tabsWList = new QTabBar(centre_);
    tabsWList->setObjectName(QStringLiteral("tabsWList"));
    tabsWList->setDocumentMode(true);
    tabsWList->setExpanding(false);
    tabsWList->setDrawBase(true);
    connect(tabsWList, &QTabBar::tabBarClicked, this, &TMainForm::tabsWListClick);
}

// ---------------------------------------------------------------- layouts

BarPlacement TMainForm::BarPlacementOf(int bar) const
{
    QToolBar* tb = bars[bar];
    BarPlacement p;
    if (tb->isWindow()) {
        p.floating = true;
        p.dockStyle = 0;
        p.left = tb->x();
        p.top = tb->y();
        p.clientHeight = tb->height();
        p.clientWidth = tb->width();
        return p;
    }
    const Qt::ToolBarArea area = toolBarArea(tb);
    const bool vertical = area == Qt::LeftToolBarArea || area == Qt::RightToolBarArea;
    p.dockStyle = styleOfArea(area);
    p.left = tb->x();
    p.top = tb->y();
    // Rows are the distinct lines of the area's bars, counted after the menu bar's row 0.
    auto line = [vertical](const QToolBar* t) { return vertical ? t->x() : t->y(); };
    std::vector<int> lines;
    int sharing = 0;
    for (QToolBar* other : findChildren<QToolBar*>()) {
        if (other->isWindow() || toolBarArea(other) != area || other->isHidden())
            continue;
        if (std::find(lines.begin(), lines.end(), line(other)) == lines.end())
            lines.push_back(line(other));
        if (other != tb && line(other) == line(tb))
            ++sharing;
    }
    std::sort(lines.begin(), lines.end());
    // Row 1 is the line at the frame's outer edge. At the left and top that is the smallest
    // coordinate, at the right and bottom the largest, so there the order is turned round. Top
    // bars at y 25 and 55 get rows 1 and 2, and so do right bars at x 900 and 870.
    if (area == Qt::RightToolBarArea || area == Qt::BottomToolBarArea)
        std::reverse(lines.begin(), lines.end());
    auto it = std::find(lines.begin(), lines.end(), line(tb));
    // Hidden bars were skipped above, so the line of a hidden bar may be missing; it then counts
    // as row 1.
    p.row = 1 + static_cast<int>(it == lines.end() ? 0 : it - lines.begin());
    p.oneOnRow = sharing == 0;
    return p;
}

void TMainForm::ApplyBarPlacement(int bar, const BarPlacement& p)
{
    QToolBar* tb = bars[bar];
    if (p.floating) {
        tb->setFloatable(true);
        tb->setAllowedAreas(Qt::AllToolBarAreas);
        // The bar becomes a window before move and resize, so that the position is taken as screen
        // coordinates. Changing the window flags hides a widget, so the caller has to show the bar
        // afterwards, as LoadBarLayout does.
        tb->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
        tb->move(p.left, p.top);
        tb->resize(p.clientWidth, p.clientHeight);
        return;
    }
    if (tb->isWindow())
        tb->setWindowFlags(Qt::Widget);
    const Qt::ToolBarArea area = areaOfStyle(p.dockStyle);
    // Taking the bar out first lets addToolBar append it behind whatever the area already holds.
    // This also hides the bar until LoadBarLayout sets its visibility at the end.
    removeToolBar(tb);
    bool othersThere = false;
    for (QToolBar* other : findChildren<QToolBar*>())
        if (other != tb && !other->isWindow() && toolBarArea(other) == area)
            othersThere = true;
    // The break starts a new line after the bars already in the area, for a bar stored on a later
    // row or alone on its row. A bar that shared row 1 gets no break and joins the last line.
    if (othersThere && (p.row > 1 || p.oneOnRow))
        addToolBarBreak(area);
    addToolBar(area, tb);
    // A bar that cannot be moved is tied to the area just restored, replacing the limit that
    // ApplyToolbarSettings derived from its earlier area.
    tb->setAllowedAreas(tb->isMovable() ? Qt::AllToolBarAreas : area);
}

bool TMainForm::SaveBarLayout(int bar)
{
    SetTraceCode(10110);
    std::vector<bool> visible;
    // A button that view or restricted mode hides keeps the state stored
    // for the normal start.
    const auto stored = BarLayout::Read(regData->GetRegistry(), regData->GetKeyPath(), bar);
    for (size_t i = 0; i < barItems_[bar].size(); ++i) {
        QAction* a = barItems_[bar][i];
        bool shown = a->isVisible();
        // With a stored mask of 8, a ButtonSaveAs hidden by the mode (entry 3) is passed on as
        // hidden again. Without a stored layout, or from entry 32 on, such a button counts as
        // shown.
        if (HiddenByMode(a->objectName().toLatin1().constData()))
            shown = !(stored.keyExists && i < 32 && (stored.hide & (1u << i)));
        visible.push_back(shown);
    }
    bool ok = BarLayout::Write(regData->GetRegistry(), regData->GetKeyPath(), bar, BarPlacementOf(bar),
                               BarLayout::HideBits(bar, visible));
    SetTraceCode(10169);
    return ok;
}

void TMainForm::LoadBarLayout(int bar)
{
    SetTraceCode(10111);
    const int32_t sw = regData->GetToolbarSw();
    // With the toolbars switched off, the bar is not marked as restored, so a later call with them
    // switched on can still load its layout.
    if (barRestored[bar] || (sw & 4))
        return;
    barRestored[bar] = true;
    auto stored = BarLayout::Read(regData->GetRegistry(), regData->GetKeyPath(), bar);
    if (!stored.keyExists) {
        if (bar == 1)
            for (int i : {19, 20, 21})
                barItems_[1][i]->setVisible(false);
        return;
    }
    if (stored.pos.empty())
        return;
    // A text that is not a layout leaves the designed layout as it is.
    auto placement = BarLayout::ParsePos(stored.pos);
    if (!placement)
        return;
    // Updates are off while the bar is hidden, moved and shown again, which avoids flicker. The
    // returns for a missing, empty or unreadable layout come before this line; a new return after
    // it would have to switch updates back on.
    setUpdatesEnabled(false);
    // A set bit hides the button and a clear one shows it. Buttons that BarLayout::Stored rejects
    // keep their present state, and a mask of 0 leaves the visibility of the whole bar alone.
    if (stored.hide != 0)
        for (size_t i = 0; i < barItems_[bar].size() && i < 32; ++i)
            if (BarLayout::Stored(bar, static_cast<int>(i)))
                barItems_[bar][i]->setVisible(!(stored.hide & (1u << i)));
    ApplyBarPlacement(bar, *placement);
    // Has to follow the mask, whose clear bits may just have shown a button that the current mode
    // hides.
    HideModeButtons();
    bars[1]->setVisible(true);
    bars[2]->setVisible(!(sw & 4) && (sw & 32) && !viewMode);
    setUpdatesEnabled(true);
}

// ---------------------------------------------------------------- window list and tabs

std::vector<DocWindow*> TMainForm::DocWindows() const
{
    std::vector<DocWindow*> out;
    for (QMdiSubWindow* w : mdiArea_->subWindowList(QMdiArea::CreationOrder))
        if (!w->isHidden())
            if (DocWindow* d = DocWindowOf(w))
                out.push_back(d);
    return out;
}

DocWindow* TMainForm::DocWindowOf(QMdiSubWindow* w)
{
    auto* child = w ? qobject_cast<TMDIChild*>(w->widget()) : nullptr;
    return child ? ChildDocWindow::Of(*child) : nullptr;
}

QMdiSubWindow* TMainForm::CurrentWindow() const
{
    if (pendingCurrent_ && !pendingCurrent_->isHidden())
        return pendingCurrent_;
    return mdiArea_->currentSubWindow();
}

TMDIChild* TMainForm::CurrentChild() const
{
    QMdiSubWindow* sub = CurrentWindow();
    return sub ? qobject_cast<TMDIChild*>(sub->widget()) : nullptr;
}

void TMainForm::MakeCurrent(QMdiSubWindow* w)
{
    if (!w)
        return;
    const QMdiSubWindow* before = CurrentWindow();
    mdiArea_->setActiveSubWindow(w);
    w->raise();
    if (auto* child = qobject_cast<TMDIChild*>(w->widget()))
        child->text1View->setFocus(Qt::OtherFocusReason);
    // No subwindow is active while the frame itself is inactive, so the request is remembered here
    // and CurrentWindow reports w at once. This must be set before RebuildWindowList, which marks
    // the tab and menu entry of CurrentWindow.
    pendingCurrent_ = mdiArea_->activeSubWindow() == w ? nullptr : w;
    // The tab, the status bar and the type box follow also when the area
    // did not report an activation (refused, or the window was its active one).
    if (pendingCurrent_ || CurrentWindow() != before) {
        RebuildWindowList();
        UpdateDocumentCommands();
    }
}

DocWindow* TMainForm::ActiveDocWindow() const
{
    QMdiSubWindow* w = CurrentWindow();
    if (!w) {
        // No window was ever activated (offscreen, before the first show): the last one opened counts.
        auto list = DocWindows();
        return list.empty() ? nullptr : list.back();
    }
    return DocWindowOf(w);
}

void TMainForm::UpdateWindowListEntry(QMdiSubWindow* w)
{
    if (std::find(windowList_.begin(), windowList_.end(), w) == windowList_.end()) {
        windowList_.push_back(w);
        w->installEventFilter(this);
        // When destroyed is emitted the subwindow part of the object is gone, so the pointer is
        // just compared and erased. That comes before RebuildWindowList, which calls methods on
        // whatever is still listed.
        connect(w, &QObject::destroyed, this, [this, w] {
            std::erase(windowList_, w);
            RebuildWindowList();
        });
    }
    RebuildWindowList();
}

bool TMainForm::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::Resize && watched == mdiArea_->viewport() && !Image1->isHidden())
        CentreBackground();
    if (watched == mdiArea_ && pendingCurrent_ &&
        (e->type() == QEvent::WindowActivate || e->type() == QEvent::WindowUnblocked)) {
        // The area takes activations again once its frame is active or no
        // longer blocked by a dialog: it activates the window it had before,
        // and the window made current meanwhile follows at once, before any
        // input reaches the frame.
        const QPointer<QMdiSubWindow> w = pendingCurrent_;
        pendingCurrent_ = nullptr;
        // Delivers the event to the area now; returning true keeps it from arriving a second time.
        // The cast is needed because event is public in QObject but protected in QMdiArea. If the
        // window is deleted meanwhile, w turns null and MakeCurrent does nothing.
        static_cast<QObject*>(mdiArea_)->event(e);
        MakeCurrent(w);
        return true;
    }
    if (qobject_cast<QMdiSubWindow*>(watched) &&
        (e->type() == QEvent::WindowTitleChange || e->type() == QEvent::Hide || e->type() == QEvent::Show))
        QTimer::singleShot(0, this, &TMainForm::RebuildWindowList);
    return QMainWindow::eventFilter(watched, e);
}

void TMainForm::RebuildWindowList()
{
    std::vector<QMdiSubWindow*> live;
    for (QMdiSubWindow* w : windowList_)
        if (!w->isHidden())
            live.push_back(w);
    QSignalBlocker block(tabsWList);
    while (tabsWList->count() > static_cast<int>(live.size()))
        tabsWList->removeTab(tabsWList->count() - 1);
    for (size_t i = 0; i < live.size(); ++i) {
        QString text = QStringLiteral("  %1  ").arg(live[i]->windowTitle());
        if (static_cast<int>(i) < tabsWList->count())
            tabsWList->setTabText(static_cast<int>(i), text);
        else
            tabsWList->addTab(text);
        // The tab carries its window as a plain pointer, so both click handlers can get from an
        // index to the window. They must cast back to QMdiSubWindow, the type it was stored from.
        tabsWList->setTabData(static_cast<int>(i), QVariant::fromValue(static_cast<void*>(live[i])));
        if (live[i] == CurrentWindow())
            tabsWList->setCurrentIndex(static_cast<int>(i));
    }
    // The Window menu's list after its fixed items.
    for (QAction* a : mnuWindow->actions())
        if (a->property("windowListEntry").toBool())
            mnuWindow->removeAction(a), a->deleteLater();
    for (size_t i = 0; i < live.size(); ++i) {
        QString text = QStringLiteral("&%1 %2").arg(i + 1).arg(live[i]->windowTitle());
        QAction* a = mnuWindow->addAction(text);
        // The next rebuild finds its old entries by this mark and leaves the fixed items alone. It
        // deletes them with deleteLater, because a click on an entry can lead through MakeCurrent
        // back into this method while that entry's signal is still being delivered.
        a->setProperty("windowListEntry", true);
        a->setCheckable(true);
        a->setChecked(live[i] == CurrentWindow());
        connect(a, &QAction::triggered, this, [this, i] { mnuWListClick(static_cast<int>(i)); });
    }
}

void TMainForm::mnuWListClick(int index)
{
    if (index < 0 || index >= tabsWList->count())
        return;
    MakeCurrent(static_cast<QMdiSubWindow*>(tabsWList->tabData(index).value<void*>()));
    tabsWList->setCurrentIndex(index);
}

void TMainForm::tabsWListClick(int index)
{
    // Qt reports -1 for a click beside the tabs.
    if (!tabClicksOn_ || index < 0 || index >= tabsWList->count())
        return;
    MakeCurrent(static_cast<QMdiSubWindow*>(tabsWList->tabData(index).value<void*>()));
}

void TMainForm::OnSubWindowActivated(QMdiSubWindow* w)
{
    // A window the user activates in the frame wins over one still waiting.
    if (w && pendingCurrent_ && w != pendingCurrent_ && isActiveWindow() && !QApplication::activeModalWidget())
        pendingCurrent_ = nullptr;
    // The area passes null when no subwindow is active any more; the list then stays as it is, but
    // the commands are still updated.
    if (w)
        UpdateWindowListEntry(w);
    UpdateDocumentCommands();
}

void TMainForm::UpdateDocumentCommands()
{
    UpdateFileCommands();
    UpdateAnalysisItems();
    DocWindow* d = ActiveDocWindow();
    // Without a document, the type box, the caret panel and the three find buttons keep their last
    // state.
    if (!d)
        return;
    if (d->DocType() >= 0 && d->DocType() < ListFiletypes->count())
        ListFiletypes->setCurrentIndex(d->DocType());
    // The caret panel follows the current window.
    if (auto* child = qobject_cast<TMDIChild*>(d->Window()->widget()); child && statusPanels[1])
        statusPanels[1]->setText(QString::fromStdString(child->statusText));
    // The tool, speed and feed buttons search NC words.
    const bool ncWords = (d->DocType() == 0 || d->DocType() == 3) && !textMode;
    for (const char* n : {"ButtonFindTchg", "ButtonFindSchg", "ButtonFindFchg"})
        if (QAction* a = Action(n))
            a->setEnabled(ncWords);
    if (findReplace)
        findReplace->DocumentActivated();
}
