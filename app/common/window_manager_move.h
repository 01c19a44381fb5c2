#pragma once
// A drag of a window's caption handed to the window system's own move, where it has one:
// QWindow::startSystemMove(). The window system takes the rest of the drag, its release
// too; the drag still ends for the program as any drag does (the caption gets a release,
// Qt holds no button, the widget under the pointer gets its Enter event): Qt's X client
// makes up the release itself, and under Wayland, where Qt 6.4 does not, this code does.

class QPoint;
class QWidget;

namespace vexlo {

// Hands the move of window (a top-level widget) with the pointer to the window system
// until the left button goes up. `dragged` is where the drag has taken the window so far,
// the top-left of its client area on the screen (the window's place at the press plus the
// pointer's way since). True when the window system moves the window from here on; false
// when the caller moves it: the window system has no move of its own, or refuses.
//
// Under X the move is handed over only when a window manager runs (its
// _NET_SUPPORTING_WM_CHECK window exists and names itself: the root window's properties
// outlive a window manager that died) and the left button is still down at the X server
// (a move begun after the release would have no release to end it). The window is first
// put at `dragged` at the X server: the window manager moves it by the pointer's way from
// the last pointer event the program took in, which on a busy machine can lie far along
// the drag. Under Wayland the compositor moves the window by the pointer's way from the
// press.
bool StartWindowManagerMove(QWidget& window, const QPoint& dragged);

}  // namespace vexlo
