#include "platform/qt/WindowGroup.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>

namespace {

xcb_connection_t* X11Connection()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// The root window of w's screen, 0 when w has no X11 window.
xcb_window_t RootOf(xcb_connection_t* c, xcb_window_t window)
{
    xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
    if (!geometry)
        return 0;
    const xcb_window_t root = geometry->root;
    std::free(geometry);
    return root;
}

// ICCCM: a window transient for the root window is transient for its group.
void MarkGroupTransient(QWidget& w)
{
    xcb_connection_t* c = X11Connection();
    if (!c)
        return;
    const auto window = static_cast<xcb_window_t>(w.winId());
    const xcb_window_t root = RootOf(c, window);
    if (!root)
        return;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, 1, &root);
    xcb_flush(c);
}

} // namespace

namespace platform {

void keepAboveProgramWindows(QWidget& w)
{
    if (!X11Connection() || !w.isWindow())
        return;
    // The platform writes the owner while it shows the window (its native
    // window may be made anew then): marked once the show is done.
    class Marker : public QObject {
    public:
        using QObject::QObject;

    protected:
        bool eventFilter(QObject* watched, QEvent* e) override
        {
            if (e->type() == QEvent::Show && watched->isWidgetType())
                QMetaObject::invokeMethod(
                    this, [w = QPointer<QWidget>(static_cast<QWidget*>(watched))] { if (w && w->isVisible()) MarkGroupTransient(*w); },
                    Qt::QueuedConnection);
            return false;
        }
    };
    w.installEventFilter(new Marker(&w));
    if (w.isVisible())
        MarkGroupTransient(w);
}

} // namespace platform
