#include "app/common/window_manager_move.h"

#include <QEnterEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPoint>
#include <QWidget>
#include <QWindow>

#if QT_CONFIG(xcb)
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#endif

QT_BEGIN_NAMESPACE
// QtGui's entry for input made by the program, as the window system's own (QtTest's mouse
// functions use it; declared in <QtTest/qtestmouse.h>).
Q_GUI_EXPORT void qt_handleMouseEvent(QWindow* window, const QPointF& local, const QPointF& global,
                                      Qt::MouseButtons state, Qt::MouseButton button, QEvent::Type type,
                                      Qt::KeyboardModifiers mods, int timestamp);
QT_END_NAMESPACE

namespace vexlo {

namespace {

// Ends, for Qt, a move the compositor made: Qt 6.4's Wayland client sends no release for
// the press that began it, so Qt would hold the left button (no Enter events, no
// tooltips) until the next click. The compositor lets the pointer go with an Enter, or a
// motion without the button; the release is delivered then, as the window system's own.
class CompositorMoveEnd : public QObject {
 public:
  explicit CompositorMoveEnd(QWindow* window) : QObject(window), window_(window) { window->installEventFilter(this); }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
      case QEvent::Enter: {
        const auto* enter = static_cast<QEnterEvent*>(event);
        End(enter->position(), enter->globalPosition(), enter->modifiers(), enter->timestamp());
        break;
      }
      case QEvent::MouseMove: {
        const auto* move = static_cast<QMouseEvent*>(event);
        if (move->buttons() == Qt::NoButton)
          End(move->position(), move->globalPosition(), move->modifiers(), move->timestamp());
        break;
      }
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
        deleteLater();  // the window system reports the buttons again
        break;
      default:
        break;
    }
    return false;
  }

 private:
  void End(const QPointF& local, const QPointF& global, Qt::KeyboardModifiers mods, quint64 timestamp) {
    window_->removeEventFilter(this);
    deleteLater();
    if (QGuiApplication::mouseButtons() & Qt::LeftButton)
      qt_handleMouseEvent(window_, local, global, QGuiApplication::mouseButtons() & ~Qt::LeftButton, Qt::LeftButton,
                          QEvent::MouseButtonRelease, mods, static_cast<int>(timestamp));
  }

  QWindow* window_;
};

// The window system's own move, and the end of it for Qt where Qt does not see one.
bool StartSystemMove(QWindow& window) {
  if (!window.startSystemMove()) return false;
  if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) new CompositorMoveEnd(&window);
  return true;
}

}  // namespace

#if QT_CONFIG(xcb)

namespace {

struct FreeReply {
  void operator()(void* reply) const { std::free(reply); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeReply>;

xcb_connection_t* Connection() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->connection() : nullptr;
}

xcb_window_t Root(xcb_connection_t* c) { return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root; }

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
  Reply<xcb_intern_atom_reply_t> r(
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
  return r ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// The window named by window's _NET_SUPPORTING_WM_CHECK; none when the property is
// missing or malformed, or window is gone.
xcb_window_t CheckWindow(xcb_connection_t* c, xcb_window_t window, xcb_atom_t check) {
  Reply<xcb_get_property_reply_t> r(
      xcb_get_property_reply(c, xcb_get_property(c, 0, window, check, XCB_ATOM_WINDOW, 0, 1), nullptr));
  if (!r || r->type != XCB_ATOM_WINDOW || r->format != 32 || xcb_get_property_value_length(r.get()) != 4)
    return xcb_window_t{XCB_WINDOW_NONE};
  return *static_cast<const xcb_window_t*>(xcb_get_property_value(r.get()));
}

// Whether an EWMH window manager runs: the root's check window names itself.
bool WindowManagerRuns(xcb_connection_t* c) {
  const xcb_atom_t check = Atom(c, "_NET_SUPPORTING_WM_CHECK");
  if (check == XCB_ATOM_NONE) return false;
  const xcb_window_t window = CheckWindow(c, Root(c), check);
  return window != XCB_WINDOW_NONE && CheckWindow(c, window, check) == window;
}

bool LeftButtonDown(xcb_connection_t* c) {
  Reply<xcb_query_pointer_reply_t> pointer(xcb_query_pointer_reply(c, xcb_query_pointer(c, Root(c)), nullptr));
  return pointer && pointer->same_screen && (pointer->mask & XCB_BUTTON_MASK_1);
}

// Moves the client window to topLeft at the X server alone: Qt's record keeps the place
// the last pointer event was taken in at, which Qt maps the move's start through, until
// the window manager's answer comes in.
void PlaceAtServer(xcb_connection_t* c, xcb_window_t window, const QPoint& topLeft) {
  const uint32_t values[] = {static_cast<uint32_t>(topLeft.x()), static_cast<uint32_t>(topLeft.y())};
  xcb_configure_window(c, window, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
}

}  // namespace

bool StartWindowManagerMove(QWidget& window, const QPoint& dragged) {
  QWindow* handle = window.windowHandle();
  if (handle == nullptr) return false;
  if (xcb_connection_t* c = Connection()) {
    if (!WindowManagerRuns(c) || !LeftButtonDown(c)) return false;
    PlaceAtServer(c, static_cast<xcb_window_t>(window.winId()), dragged);
  }
  return StartSystemMove(*handle);
}

#else

bool StartWindowManagerMove(QWidget& window, const QPoint&) {
  QWindow* handle = window.windowHandle();
  return handle != nullptr && StartSystemMove(*handle);
}

#endif

}  // namespace vexlo
