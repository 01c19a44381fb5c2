#pragma once
// A window's move handed to the X window manager (_NET_WM_MOVERESIZE), as a drag of its
// caption band does. The move starts where the X server has the pointer: Qt's
// QWindow::startSystemMove() maps the last pointer event through its own record of the
// window's position, and that record now and then still holds the screen's corner after
// the program has placed the window; the window manager then moves the window by the
// drag plus the window's distance from the corner.

class QWidget;

namespace vexlo {

// Asks the window manager to move window (a top-level widget) with the pointer until the
// left button goes up. True when it was asked: the platform is xcb, the window manager
// supports the message, and the left button is down at the X server. False otherwise,
// with nothing sent: a move that began after the release would have no release to end it.
bool StartWindowManagerMove(QWidget& window);

}  // namespace vexlo
