#pragma once
// Placing the program's top-level windows before they are shown, so that each maps where
// it belongs and Qt's record of its position (what menus, popups, tooltips and moves are
// placed by) is right from the first frame.
//
// Qt learns where a top-level X window is from its ConfigureNotify events, asking the X
// server where the window is as it takes each one in. A move of a window that has its X
// window yields such an event, sent by Qt as the window is shown. Taken in after the window
// manager has put the window, newly mapped, into its frame but before it has placed that
// frame, the event records the frame's passing place, the screen's corner; the window
// manager sends no event when the frame then goes where the window asked to be, so the
// record stays wrong until the window moves again. A window placed before its X window
// exists yields no event at all: its X window is made where it was placed.

class QPoint;
class QWidget;

namespace vexlo {

// Moves the top-level window to topLeft (its frame's corner, as QWidget::move) before it
// is shown. A hidden window that has kept its X window (hidden rather than closed, or asked
// for its id) has it dropped first, as closing it would: it is made again, in its place,
// when the window is shown. A shown window is simply moved.
void PlaceTopLevel(QWidget& window, const QPoint& topLeft);

}  // namespace vexlo
