#include "platform/qt/WindowPlacement.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <functional>
#include <utility>

namespace platform {

namespace {

// The margins of a framed, shown window as the window system reports them
// now (a widget's own copy can lag behind the frame); none while the window
// manager has not framed it.
QMargins ownMargins(const QWidget& w)
{
    if (!w.isVisible())
        return {};
    if (const QWindow* h = w.windowHandle())
        return h->frameMargins();
    return {};
}

bool framedKind(const QWidget& w)
{
    const Qt::WindowType type = w.windowType();
    return (type == Qt::Window || type == Qt::Dialog || type == Qt::Tool) &&
           !(w.windowFlags() & Qt::FramelessWindowHint);
}

QScreen* anchorScreen(const QWidget& w, const QWidget* anchor)
{
    if (!anchor)
        anchor = w.parentWidget() ? w.parentWidget()->window() : QApplication::activeWindow();
    if (anchor == &w)
        anchor = nullptr;
    if (anchor && anchor->isVisible())
        if (QScreen* s = QGuiApplication::screenAt(anchor->frameGeometry().center()))
            return s;
    if (anchor && anchor->screen())
        return anchor->screen();
    if (QScreen* s = w.screen())
        return s;
    return QGuiApplication::primaryScreen();
}

} // namespace

QPoint framePosition(const QWidget& w)
{
    // Before it is created a window's pos() is the place asked for its frame.
    if (!w.testAttribute(Qt::WA_WState_Created))
        return w.pos();
    // Its inside, less the frame's margins (estimated while not framed yet).
    const QMargins m = frameMargins(w);
    return w.geometry().topLeft() - QPoint(m.left(), m.top());
}

std::array<int32_t, 2> framePositionXY(const QWidget& w)
{
    const QPoint at = framePosition(w);
    return {at.x(), at.y()};
}

QMargins frameMargins(const QWidget& w)
{
    const QMargins own = ownMargins(w);
    if (!own.isNull() || !framedKind(w))
        return own;
    for (QWidget* other : QApplication::topLevelWidgets()) {
        if (other == &w || !framedKind(*other))
            continue;
        const QMargins m = ownMargins(*other);
        if (!m.isNull())
            return m;
    }
    if (const QWindow* h = w.windowHandle())
        return h->frameMargins();
    return {};
}

QRect fitRect(QRect frame, const QRect& area, const QSize& minSize)
{
    QSize size = frame.size();
    size.setWidth(std::max(std::min(size.width(), area.width()), minSize.width()));
    size.setHeight(std::max(std::min(size.height(), area.height()), minSize.height()));
    QPoint at = frame.topLeft();
    at.setX(std::max(area.left(), std::min(at.x(), area.left() + area.width() - size.width())));
    at.setY(std::max(area.top(), std::min(at.y(), area.top() + area.height() - size.height())));
    return {at, size};
}

QScreen* screenHoldingTitle(const QRect& frame, int titleHeight)
{
    const QRect title(frame.topLeft(), QSize(frame.width(), std::max(titleHeight, 1)));
    for (QScreen* s : QGuiApplication::screens())
        if (s->availableGeometry().contains(title))
            return s;
    return nullptr;
}

// Where a window goes, worked out from its size and place as it is shown.
using Target = std::function<QPoint(const QWidget&)>;

// Places a window at its next show, when its size is known.
class PlaceAtShow final : public QObject {
public:
    PlaceAtShow(QWidget& w, Target target, const QWidget* anchor)
        : QObject(&w), target_(std::move(target)), anchor_(anchor)
    {
        w.installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::Show && watched == parent()) {
            watched->removeEventFilter(this);
            auto& w = *static_cast<QWidget*>(watched);
            place(w, target_(w), anchor_);
            deleteLater();
        }
        return false;
    }
    static void place(QWidget& w, const QPoint& framePos, const QWidget* anchor);

private:
    Target target_;
    QPointer<const QWidget> anchor_;
};

namespace {

// Watches a shown window for a while after it was placed: a window manager
// framing it, or Qt sending a frame place asked for before the window was
// framed (with no margins known then), can put the inside where the frame was
// asked for, title bar above the screen. Whenever the start of its title bar
// is off the screen, the window is placed again with its frame's real
// margins; a window moved on the screen stays where it is.
void WatchPlacement(QWidget& w, const QPoint& framePos, const QWidget* anchor)
{
    for (QTimer* earlier : w.findChildren<QTimer*>(QStringLiteral("placementWatch"), Qt::FindDirectChildrenOnly)) {
        earlier->stop();
        earlier->setObjectName(QString());
        earlier->deleteLater();
    }
    auto* timer = new QTimer(&w);
    timer->setObjectName(QStringLiteral("placementWatch"));
    timer->setInterval(50);
    const QPointer<const QWidget> over(anchor);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, &w, framePos, over, left = 100]() mutable {
        const QMargins m = ownMargins(w);
        if (!m.isNull()) {
            const QPoint corner = framePosition(w);
            const QScreen* s = QGuiApplication::screenAt(corner);
            if (!s || !s->availableGeometry().contains(corner))
                PlaceAtShow::place(w, framePos, over);
        }
        if (!w.isVisible() || --left == 0) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
}

// Before the show the size may still change (layouts, translated texts): the
// window is placed as it is shown.
void placeNowOrAtShow(QWidget& w, Target target, const QWidget* anchor)
{
    if (w.isVisible()) {
        PlaceAtShow::place(w, target(w), anchor);
        return;
    }
    const QObjectList children = w.children();
    for (QObject* child : children)
        if (auto* earlier = dynamic_cast<PlaceAtShow*>(child))
            delete earlier;
    new PlaceAtShow(w, std::move(target), anchor);
}

} // namespace

void PlaceAtShow::place(QWidget& w, const QPoint& framePos, const QWidget* anchor)
{
    const QMargins m = frameMargins(w);
    QRect frame(framePos, w.size().grownBy(m));
    QScreen* screen = screenHoldingTitle(frame, m.top());
    if (!screen)
        screen = anchorScreen(w, anchor);
    if (screen) {
        const QRect fitted = fitRect(frame, screen->availableGeometry(), w.minimumSize().grownBy(m));
        if (fitted.size() != frame.size())
            w.resize(fitted.size().shrunkBy(m));
        frame = fitted;
    }
    if (m.isNull()) {
        // No frame known to go by: the window manager is asked to put the
        // frame, not the inside, at that place.
        w.move(frame.topLeft());
        if (QWindow* h = w.windowHandle())
            h->setFramePosition(frame.topLeft());
        if (w.isVisible())
            WatchPlacement(w, frame.topLeft(), anchor);
        return;
    }
    // The inside goes where the frame (known, or estimated while the window
    // is not framed yet) leaves it, which stays right when the window is
    // resized before it is framed. (Set as a geometry: an earlier move of the
    // hidden window asked for its frame there, which Qt would add once more
    // when the frame becomes known.)
    w.setGeometry(QRect(frame.topLeft() + QPoint(m.left(), m.top()), w.size()));
    if (w.isVisible())
        WatchPlacement(w, frame.topLeft(), anchor);
}

void placeWindow(QWidget& w, const QPoint& framePos, const QWidget* anchor)
{
    // A hidden window reports the place at once and is fitted as it is shown.
    if (!w.isVisible())
        w.move(framePos);
    placeNowOrAtShow(w, [framePos](const QWidget&) { return framePos; }, anchor);
}

void keepOnScreen(QWidget& w, const QWidget* anchor)
{
    placeNowOrAtShow(w, [](const QWidget& shown) { return framePosition(shown); }, anchor);
}

void centreOver(QWidget& w, const QWidget& anchor)
{
    const QPointer<const QWidget> over(&anchor);
    placeNowOrAtShow(
        w,
        [over](const QWidget& shown) {
            if (!over)
                return framePosition(shown);
            const QSize outer = shown.size().grownBy(frameMargins(shown));
            const QPoint centre = over->frameGeometry().center();
            return QPoint(centre.x() - outer.width() / 2, centre.y() - outer.height() / 2);
        },
        &anchor);
}

namespace {

// Tab bars and buttons take the keys only in a window without a field (a
// tab widget passes its keys on to its tab bar).
bool IsField(const QWidget* w)
{
    while (w->focusProxy())
        w = w->focusProxy();
    return !qobject_cast<const QTabBar*>(w) && !qobject_cast<const QPushButton*>(w) &&
           !qobject_cast<const QToolButton*>(w);
}

} // namespace

void focusFirstField(QWidget& w)
{
    QWidget* first = nullptr;
    for (QWidget* next = w.nextInFocusChain(); next && next != &w; next = next->nextInFocusChain()) {
        if (next->window() != &w || !next->isVisibleTo(&w) || !next->isEnabled() ||
            !(next->focusPolicy() & Qt::TabFocus))
            continue;
        if (IsField(next)) {
            first = next;
            break;
        }
        if (!first)
            first = next;
    }
    if (!first)
        return;
    first->setFocus(Qt::ActiveWindowFocusReason);
    // Typing replaces the text, as after Tab.
    if (auto* edit = qobject_cast<QLineEdit*>(first))
        edit->selectAll();
    else if (auto* combo = qobject_cast<QComboBox*>(first); combo && combo->lineEdit())
        combo->lineEdit()->selectAll();
}

void showActive(QWidget& w)
{
    w.show();
    w.raise();
    w.activateWindow();
    // A field the window chose keeps the keys; a tab bar or button that
    // merely came first does not.
    if (!w.focusWidget() || !IsField(w.focusWidget()))
        focusFirstField(w);
}

} // namespace platform
