#pragma once
// Where top-level windows open.
//
// A stored window position is that of the window's frame, title bar included:
// QWidget::pos() of a shown window. placeWindow() puts a window back at such a
// position also before its first show, when the window manager has not framed
// it yet (a plain move() then places the inside of the window there, and the
// window would come back one title bar higher at each opening).
//
// Every placed window ends up wholly on one screen's work area: the screen
// that holds the whole title bar at the asked position, else the screen that
// shows `anchor` (the program's frame). A window larger than that area is made
// smaller where its minimum size lets it.
//
// Called on a hidden window, placeWindow, keepOnScreen and centreOver take
// effect as the window is shown (its size is known only then; placeWindow
// moves it at once as well); on a shown window at once.
#include <QMargins>
#include <QPoint>
#include <QRect>

#include <array>
#include <cstdint>

class QScreen;
class QWidget;

namespace platform {

// Moves top-level window w so its frame's top-left corner is at framePos,
// pulled on to a screen as above.
void placeWindow(QWidget& w, const QPoint& framePos, const QWidget* anchor = nullptr);

// Keeps w wholly on the screen that holds its title bar where it is shown,
// else on the screen of anchor (nullptr: the window of w's parent, else the
// application's active window).
void keepOnScreen(QWidget& w, const QWidget* anchor = nullptr);

// Centres w over anchor's frame, on anchor's screen.
void centreOver(QWidget& w, const QWidget& anchor);

// Gives the keys of top-level window w to its first field: the first shown,
// enabled widget of its focus chain that takes Tab and is no tab bar, push
// or tool button (the first that takes Tab when the window has no other).
// A line edit or an editable combo box has its text selected, as after
// Tab, so typing replaces it.
void focusFirstField(QWidget& w);

// Shows top-level window w in front and active, with the keys on its first
// field (focusFirstField) unless another field holds them already. What
// a tool window opened from a menu item or key does, so that typing goes
// into it and not into the program behind.
void showActive(QWidget& w);

// Where w's frame is (or will be, for a window not framed yet): the position
// placeWindow takes and QWidget::pos() gives once the window is framed.
QPoint framePosition(const QWidget& w);
// The same as the two numbers a stored position keeps (left, top).
std::array<int32_t, 2> framePositionXY(const QWidget& w);

// The margins the window manager puts around w: the real ones once w was
// framed, else those of another framed window of the program (the best guess
// for a window not shown yet), else none.
QMargins frameMargins(const QWidget& w);

// The frame rectangle `frame` moved, and cut to its size where it is larger,
// to lie wholly within area; a frame may not be cut below minSize.
QRect fitRect(QRect frame, const QRect& area, const QSize& minSize = QSize());

// The screen whose work area holds the whole title bar of a frame at frame
// (titleHeight px high), else nullptr.
QScreen* screenHoldingTitle(const QRect& frame, int titleHeight);

} // namespace platform
