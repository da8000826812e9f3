#pragma once
// Tool windows that stay above the program's windows without being tied to
// one of them.
//
// A window transient for the frame stays above the frame, but a window manager
// may minimise the frame with it (openbox minimises a transient window's
// whole chain of owners). A window transient for the program's window group
// instead stays above every window of the program and is minimised alone; the
// frame's minimise still takes it along.
class QWidget;

namespace platform {

// Makes top-level window w transient for its program's window group from its
// next show on, at each show (the platform sets a window's owner anew as it
// shows it). Only on X11; elsewhere nothing changes.
void keepAboveProgramWindows(QWidget& w);

} // namespace platform
