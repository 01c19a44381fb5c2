#pragma once
// Reading and driving windows on a test's X server through the X tools (xprop, xdotool)
// and the program's X connection, with the Qt event loop running while they work.
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPoint>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "support/tool_runner.h"
#include "support/wait_for.h"

namespace vexlo::test {

inline std::string Id(const QWidget& w) { return std::to_string(w.winId()); }

// The window's _NET_WM_NAME as the window manager reads it.
inline std::string NetWmName(const QWidget& w) {
  const std::string out = RunXTool("xprop -id " + Id(w) + " _NET_WM_NAME").output;
  std::smatch m;
  return std::regex_search(out, m, std::regex("= \"(.*)\"")) ? m[1].str() : "(none: " + out + ")";
}

// "Normal", "Iconic" or "Withdrawn" from the client's WM_STATE.
inline std::string WmState(const QWidget& w) {
  const std::string out = RunXTool("xprop -id " + Id(w) + " WM_STATE").output;
  std::smatch m;
  return std::regex_search(out, m, std::regex("window state: (\\w+)")) ? m[1].str() : "";
}

// Whether the window manager has made w's window the active one (_NET_ACTIVE_WINDOW of the root).
inline bool WmActive(const QWidget& w) {
  const std::string out = RunXTool("xprop -root _NET_ACTIVE_WINDOW").output;
  std::smatch m;
  return std::regex_search(out, m, std::regex("# (0x[0-9a-fA-F]+)")) && std::stoull(m[1].str(), nullptr, 16) == w.winId();
}

// The program's X connection and the root window of its screen.
inline xcb_connection_t* XConnection() {
  return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}
inline xcb_window_t XRoot() { return xcb_setup_roots_iterator(xcb_get_setup(XConnection())).data->root; }

// The position on the screen of the X window id, as the X server has it (a round trip on the
// program's connection, the program's events waiting meanwhile); any thread may ask.
inline QPoint ScreenPos(WId id) {
  xcb_connection_t* c = XConnection();
  xcb_translate_coordinates_reply_t* at = xcb_translate_coordinates_reply(
      c, xcb_translate_coordinates(c, static_cast<xcb_window_t>(id), XRoot(), 0, 0), nullptr);
  const QPoint p = at ? QPoint(at->dst_x, at->dst_y) : QPoint(-100000, -100000);
  std::free(at);
  return p;
}

// The window's position on the screen, as the X server has it.
inline QPoint ScreenPos(const QWidget& w) { return ScreenPos(w.winId()); }

// The client windows openbox manages, bottom to top (_NET_CLIENT_LIST_STACKING of the root).
inline std::vector<WId> StackingOrder() {
  const std::string out = RunXTool("xprop -root _NET_CLIENT_LIST_STACKING").output;
  std::vector<WId> ids;
  const std::regex id("0x[0-9a-fA-F]+");
  for (auto it = std::sregex_iterator(out.begin(), out.end(), id); it != std::sregex_iterator(); ++it)
    ids.push_back(static_cast<WId>(std::stoull(it->str(), nullptr, 16)));
  return ids;
}

// Whether the window manager stacks upper above lower (both managed).
inline bool StackedAbove(const QWidget& upper, const QWidget& lower) {
  const std::vector<WId> order = StackingOrder();
  const auto u = std::find(order.begin(), order.end(), upper.winId());
  const auto l = std::find(order.begin(), order.end(), lower.winId());
  return u != order.end() && l != order.end() && u > l;
}

// Runs xdotool with args while the event loop goes on (a drag runs its own loop); when it
// returns, the program has taken in the events it made (a round trip through the X server).
inline void Xdotool(const std::string& args) {
  std::atomic<bool> done{false};
  std::thread t([&] {
    RunXTool("xdotool " + args);
    done = true;
  });
  while (!done) QTest::qWait(10);
  t.join();
  QGuiApplication::sync();
  QCoreApplication::processEvents();
}

// What grab() returns once the X server shows all the program has drawn: two grabs with the
// pending paints handled in between are alike. A picture still changing after ms fails the
// test, naming what (the last grab is returned). What moves by itself (a scroll, a caret,
// an animation) must be held still first.
inline QImage SettledGrab(const std::string& what, const std::function<QImage()>& grab, int ms = 30000) {
  QImage last = grab();
  const bool settled = WaitFor(
      [&] {
        QGuiApplication::sync();
        const QImage now = grab();
        const bool same = now == last;
        last = now;
        return same;
      },
      ms);
  if (!settled) ADD_FAILURE() << "the picture of " << what << " did not settle in " << ms << " ms";
  return last;
}

// Whether the left button is down at the X server (asked on the program's connection, the
// program's events waiting meanwhile); true when the server does not answer.
inline bool LeftButtonDown() {
  xcb_connection_t* c = XConnection();
  xcb_query_pointer_reply_t* pointer = xcb_query_pointer_reply(c, xcb_query_pointer(c, XRoot()), nullptr);
  const bool down = pointer == nullptr || (pointer->mask & XCB_BUTTON_MASK_1);
  std::free(pointer);
  return down;
}

// The point local of w on the screen, placed from where the X server has w's window: Qt's
// own idea of it can be stale while openbox takes a window in or moves it.
inline QPoint ScreenPoint(const QWidget* w, QPoint local) { return ScreenPos(*w->window()) + w->mapTo(w->window(), local); }

// Counts the presses and releases of one key that reach a window, auto-repeated or not,
// and keeps the X server's time (ms) of the first and the last press.
class KeyEventCount : public QObject {
 public:
  KeyEventCount(QWidget* window, int key) : key_(key) { window->installEventFilter(this); }
  int presses = 0;
  int releases = 0;
  unsigned long firstPressTime = 0;
  unsigned long lastPressTime = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    const bool press = event->type() == QEvent::KeyPress;
    if ((!press && event->type() != QEvent::KeyRelease) || static_cast<QKeyEvent*>(event)->key() != key_) return false;
    ++(press ? presses : releases);
    if (press) {
      lastPressTime = static_cast<QKeyEvent*>(event)->timestamp();
      if (presses == 1) firstPressTime = lastPressTime;
    }
    return false;
  }

 private:
  int key_;
};

// Polls ready() for up to ms from a running event loop, which handles each event as it
// comes, as the program's does (WaitFor sleeps between rounds, so events queue up).
[[nodiscard]] inline bool WaitInEventLoop(const std::function<bool()>& ready, int ms = 10000) {
  QEventLoop loop;
  QElapsedTimer clock;
  clock.start();
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if (ready() || clock.elapsed() > ms) loop.quit();
  });
  poll.start(20);
  if (!ready()) loop.exec();
  return ready();
}

// Holds xkey (an xdotool key name, Qt's key) down through the X server until window has
// seen `repeats` auto-repeated presses of it, runs whileHeld, lets the key go and waits
// for the release to reach the window. False when the repeats or the release never came.
[[nodiscard]] inline bool HoldKey(QWidget* window, const std::string& xkey, int key, int repeats,
                    const std::function<void()>& whileHeld = {}) {
  KeyEventCount count(window, key);
  RunXTool("xdotool keydown " + xkey);
  const bool repeated = WaitInEventLoop([&] { return count.presses > repeats; });
  if (whileHeld) whileHeld();
  const int releasesHeld = count.releases;
  RunXTool("xdotool keyup " + xkey);
  return WaitInEventLoop([&] { return count.releases > releasesHeld; }) && repeated;
}

// " mousemove x y" to the screen point p, for Xdotool.
inline std::string MoveTo(QPoint p) { return " mousemove " + std::to_string(p.x()) + " " + std::to_string(p.y()); }

// " mousemove x y" to the point local of w, for Xdotool.
inline std::string At(const QWidget* w, QPoint local) { return MoveTo(ScreenPoint(w, local)); }

}  // namespace vexlo::test

// Readable positions in failure messages.
inline void PrintTo(const QPoint& p, std::ostream* os) { *os << "(" << p.x() << ", " << p.y() << ")"; }
