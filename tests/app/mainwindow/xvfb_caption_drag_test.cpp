// Drags of the main window's caption band under the X window managers a user may run, one
// after the other on one private Xvfb: openbox (which moves the window itself,
// _NET_WM_MOVERESIZE), openbox with the program held while the pointer goes most of the
// way, openbox killed (its properties left on the root window), twm (a title bar, no
// EWMH) and none. Each drag moves the window by the drag; afterwards the window stays, Qt
// holds no button, and the minimise glyph gets its Enter event and tooltip. A log of the
// move requests shows which drags the window manager made.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QToolTip>
#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "app/library/image_form.h"
#include "app/mainwindow/main_form.h"
#include "app/move_request_log.h"
#include "app/xcb_program.h"
#include "app/xcb_tools.h"
#include "support/tool_runner.h"
#include "support/window_manager_session.h"

namespace vexlo {
namespace {

using test::MoveTo;
using test::ScreenPos;
using test::WaitFor;
using test::WindowManagerKind;
using test::Xdotool;

// Holds the program, as a loaded machine does, from a press until let go.
class PressHold : public QObject {
 public:
  std::atomic<bool> armed{false};
  std::atomic<bool> held{false};
  std::atomic<bool> letGo{false};

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonPress && armed.exchange(false)) {
      held = true;
      // The test lets go; the bound only keeps a broken test from hanging.
      const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      while (!letGo && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }
};

// Counts the Enter events of a widget.
class EnterCount : public QObject {
 public:
  explicit EnterCount(QWidget* w) { w->installEventFilter(this); }
  int enters = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Enter) ++enters;
    return false;
  }
};

// Drags the caption band of form by way, a step past the drag distance first, with the
// event loop running between the steps; held: the program is held from the press until
// the pointer has gone (200, 100). Then checks what the drag leaves: the window moved by
// the drag and staying there, its library window docked, no button held in Qt, the
// minimise glyph's Enter event and tooltip.
void DragCaption(TVexlo_MainForm& form, TImageForm& library, PressHold& hold, QPoint way, bool held) {
  const QPoint start = ScreenPos(form);
  const QPoint from = test::ScreenPoint(form.Ui().Label_Caption, QPoint(150, 12));
  if (!held) {
    Xdotool(MoveTo(from) + " sleep 0.2 mousedown 1");
    Xdotool(MoveTo(from + QPoint(20, 10)) + " sleep 0.2");
    Xdotool(MoveTo(from + way) + " sleep 0.3 mouseup 1");
  } else {
    hold.armed = true;
    hold.held = false;
    hold.letGo = false;
    const WId id = form.winId();
    std::thread pointer([&] {
      test::RunXTool("xdotool" + MoveTo(from) + " mousedown 1 sleep 0.2" + MoveTo(from + QPoint(50, 25)) +
                     " sleep 0.2" + MoveTo(from + QPoint(100, 50)) + " sleep 0.2" + MoveTo(from + QPoint(200, 100)) +
                     " sleep 0.2");
      hold.letGo = true;
      // The program takes the drag in, then the rest of the way comes.
      const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
      while (ScreenPos(id) == start && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      test::RunXTool("xdotool" + MoveTo(from + QPoint(225, 115)) + " sleep 0.2" + MoveTo(from + way) +
                     " sleep 0.3 mouseup 1");
    });
    EXPECT_TRUE(WaitFor([&] { return hold.letGo && !test::LeftButtonDown(); }, 60000));
    pointer.join();
    EXPECT_TRUE(hold.held) << "the press was not held";
  }
  ASSERT_TRUE(WaitFor([] { return !test::LeftButtonDown(); })) << "the button stayed down";
  const int drag = QApplication::startDragDistance();
  EXPECT_TRUE(WaitFor([&] { return (ScreenPos(form) - start - way).manhattanLength() <= drag; }))
      << "moved " << testing::PrintToString(ScreenPos(form) - start) << ", dragged " << testing::PrintToString(way);
  QTest::qWait(300);  // a move still under way would go on meanwhile
  const QPoint moved = ScreenPos(form) - start;
  EXPECT_LE((moved - way).manhattanLength(), drag) << testing::PrintToString(moved);
  EXPECT_TRUE(WaitFor([&] { return ScreenPos(library) == ScreenPos(form) + QPoint(form.width(), 0); }));

  // Nothing holds the window to the pointer past the release.
  Xdotool(MoveTo(from + way + QPoint(60, 40)) + " sleep 0.3");
  EXPECT_EQ(ScreenPos(form) - start, moved);
  // Qt holds no button: the next hover gets its Enter event and tooltip.
  EXPECT_TRUE(WaitFor([] { return QGuiApplication::mouseButtons() == Qt::NoButton; }))
      << "Qt holds " << int(QGuiApplication::mouseButtons());
  QToolButton* min = form.Ui().DIBGlyphButton_Min;
  EnterCount enters(min);
  Xdotool(test::At(min, QPoint(4, 9)) + " sleep 0.1" + test::At(min, QPoint(9, 9)));
  EXPECT_TRUE(WaitFor([&] { return enters.enters > 0; })) << "no Enter event on the glyph";
  EXPECT_TRUE(WaitFor([&] { return QToolTip::isVisible() && QToolTip::text() == min->toolTip(); }))
      << "no tooltip on the glyph";
  QToolTip::hideText();
  Xdotool(MoveTo(QPoint(5, 1000)));
}

struct DragCase {
  const char* name;
  std::optional<WindowManagerKind> windowManager;
  bool killed;  // the window manager killed once it has taken the window in
  bool held;
  std::vector<QPoint> drags;
  int movesAsked;  // of the window manager, a drag
};

// In this order: the killed openbox leaves its properties to the cases after it.
const DragCase kCases[] = {
    {"openbox", WindowManagerKind::Openbox, false, false, {{100, 50}, {-60, 70}}, 1},
    {"openbox, the program held", WindowManagerKind::Openbox, false, true, {{250, 130}}, 1},
    {"openbox killed", WindowManagerKind::Openbox, true, false, {{100, 50}}, 0},
    {"twm", WindowManagerKind::Twm, false, false, {{100, 50}, {-40, 60}}, 0},
    {"no window manager", std::nullopt, false, false, {{100, 50}}, 0},
};

TEST(CaptionDrag, MovesTheWindowByTheDragUnderEachWindowManager) {
  test::XvfbServer server;
  ASSERT_TRUE(server.Running()) << "Xvfb did not start";
  test::XcbProgram program(server.Display());
  ASSERT_EQ(QGuiApplication::platformName(), "xcb");
  program.LaterStart();
  PressHold hold;
  program.app.installEventFilter(&hold);
  for (const DragCase& c : kCases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<test::WindowManagerSession> wm;
    if (c.windowManager) {
      wm = std::make_unique<test::WindowManagerSession>(server.Display(), *c.windowManager);
      ASSERT_TRUE(wm->Running()) << "the window manager did not start";
    }
    TImageForm library;
    TVexlo_MainForm form(program.services);
    form.SetCompanions(&library, nullptr);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form, 30000));
    ASSERT_TRUE(WaitFor([&] { return ScreenPos(form) == form.geometry().topLeft(); }))
        << "the X server has the window at " << testing::PrintToString(ScreenPos(form)) << ", Qt at "
        << testing::PrintToString(form.geometry().topLeft());
    if (c.killed) {
      wm->Kill();
      ASSERT_NE(test::RunXTool("xprop -display :" + std::to_string(server.Display()) + " -root _NET_SUPPORTED")
                    .output.find("_NET_WM_MOVERESIZE"),
                std::string::npos);
    }
    for (QPoint way : c.drags) {
      SCOPED_TRACE(testing::PrintToString(way));
      test::MoveRequestLog requests(server.Display());
      ASSERT_TRUE(requests.Watching());
      DragCaption(form, library, hold, way, c.held);
      EXPECT_EQ(requests.Moves(form), c.movesAsked);
    }
    form.SetCompanions(nullptr, nullptr);
  }
  program.app.removeEventFilter(&hold);
}

}  // namespace
}  // namespace vexlo
