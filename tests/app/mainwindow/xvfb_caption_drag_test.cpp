// Drags of the main window's caption band under the X window managers a user may run, on
// one private Xvfb: openbox (which moves the window itself, _NET_WM_MOVERESIZE), openbox
// with the program held while the pointer goes most of the way, openbox killed (its
// properties left on the root window), twm (a title bar, no EWMH) and none. Each drag moves
// the window by the drag; afterwards the window stays, Qt holds no button, and the
// minimise glyph gets its Enter event and tooltip. A log of the move requests shows which
// ones the window manager made.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QToolTip>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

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

// Holds the program, as a loaded machine does, from the press on the band until let go.
class PressHold : public QObject {
 public:
  std::atomic<bool> armed{false};
  std::atomic<bool> held{false};
  std::atomic<bool> letGo{false};

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonPress && armed.exchange(false)) {
      held = true;
      // The hold ends when the test lets go; the bound only keeps a broken test from hanging.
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

// The program on one X server for the suite; each test brings its window manager.
class CaptionDrag : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    server_ = new test::XvfbServer;
    program_ = new test::XcbProgram(server_->Display());
    program_->LaterStart();
  }
  static void TearDownTestSuite() {
    delete program_;
    delete server_;
  }

  void SetUp() override {
    ASSERT_TRUE(server_->Running()) << "Xvfb did not start";
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    program_->app.installEventFilter(&hold_);
  }
  void TearDown() override {
    program_->app.removeEventFilter(&hold_);
    if (form_) form_->SetCompanions(nullptr, nullptr);
    form_.reset();
  }

  std::unique_ptr<test::WindowManagerSession> StartWindowManager(WindowManagerKind kind) {
    return std::make_unique<test::WindowManagerSession>(server_->Display(), kind);
  }

  // The main window with its library window, shown and settled where the window manager put it.
  void ShowForm() {
    form_ = std::make_unique<TVexlo_MainForm>(program_->services);
    form_->SetCompanions(&library_, nullptr);
    form_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form_.get(), 30000));
    ASSERT_TRUE(WaitFor([&] { return ScreenPos(*form_) == form_->geometry().topLeft(); }))
        << "the X server has the window at " << testing::PrintToString(ScreenPos(*form_)) << ", Qt at "
        << testing::PrintToString(form_->geometry().topLeft());
  }

  // Drags the caption band by way, a step past the drag distance first, and checks what the
  // drag leaves: the window moved by the drag and staying there, no button held in Qt, the
  // minimise glyph's Enter event and tooltip. held: the program is held from the press
  // until the pointer has gone (200, 100). Returns the moves the window manager was asked.
  int Drag(QPoint way, bool held = false) {
    test::MoveRequestLog requests(server_->Display());
    EXPECT_TRUE(requests.Watching());
    TVexlo_MainForm& form = *form_;
    const QPoint start = ScreenPos(form);
    const QPoint from = test::ScreenPoint(form.Ui().Label_Caption, QPoint(150, 12));
    if (!held) {
      Xdotool(MoveTo(from) + " sleep 0.2 mousedown 1");
      Xdotool(MoveTo(from + QPoint(20, 10)) + " sleep 0.2");
      Xdotool(MoveTo(from + way) + " sleep 0.3 mouseup 1");
    } else {
      hold_.armed = true;
      hold_.letGo = false;
      hold_.held = false;
      const std::string id = test::Id(form);
      std::thread pointer([&] {
        test::RunTool("xdotool" + MoveTo(from) + " mousedown 1 sleep 0.2" + MoveTo(from + QPoint(50, 25)) +
                      " sleep 0.2" + MoveTo(from + QPoint(100, 50)) + " sleep 0.2" + MoveTo(from + QPoint(200, 100)) +
                      " sleep 0.2");
        hold_.letGo = true;
        // The program takes the drag in; the rest of the way comes after.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (ScreenPos(id) == start && std::chrono::steady_clock::now() < end)
          std::this_thread::sleep_for(std::chrono::milliseconds(20));
        test::RunTool("xdotool" + MoveTo(from + QPoint(225, 115)) + " sleep 0.2" + MoveTo(from + way) +
                      " sleep 0.3 mouseup 1");
      });
      EXPECT_TRUE(WaitFor([&] { return hold_.letGo && !test::LeftButtonDown(); }, 60000));
      pointer.join();
      EXPECT_TRUE(hold_.held) << "the press was not held";
    }
    EXPECT_TRUE(WaitFor([] { return !test::LeftButtonDown(); })) << "the button stayed down";
    const int drag = QApplication::startDragDistance();
    EXPECT_TRUE(WaitFor([&] { return (ScreenPos(form) - start - way).manhattanLength() <= drag; }))
        << "moved " << testing::PrintToString(ScreenPos(form) - start) << ", dragged " << testing::PrintToString(way);
    QTest::qWait(300);  // a move still under way would go on meanwhile
    const QPoint moved = ScreenPos(form) - start;
    EXPECT_LE((moved - way).manhattanLength(), drag) << testing::PrintToString(moved);
    EXPECT_TRUE(WaitFor([&] { return ScreenPos(library_) == ScreenPos(form) + QPoint(form.width(), 0); }));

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
    return requests.Moves(form);
  }

  static test::XvfbServer* server_;
  static test::XcbProgram* program_;
  std::unique_ptr<TVexlo_MainForm> form_;
  TImageForm library_;
  PressHold hold_;
};

test::XvfbServer* CaptionDrag::server_ = nullptr;
test::XcbProgram* CaptionDrag::program_ = nullptr;

// openbox moves the window from the first step on, each drag by the whole way.
TEST_F(CaptionDrag, OpenboxMovesTheWindowByTheDrag) {
  auto wm = StartWindowManager(WindowManagerKind::Openbox);
  ASSERT_TRUE(wm->Running()) << "openbox did not start";
  ShowForm();
  EXPECT_EQ(Drag(QPoint(100, 50)), 1);
  EXPECT_EQ(Drag(QPoint(-60, 70)), 1);
}

// The program held from the press until the pointer has gone most of the way: the window
// still moves by the whole drag, not by what is left of it.
TEST_F(CaptionDrag, OpenboxMovesTheWindowByTheDragOfAHeldProgram) {
  auto wm = StartWindowManager(WindowManagerKind::Openbox);
  ASSERT_TRUE(wm->Running()) << "openbox did not start";
  ShowForm();
  EXPECT_EQ(Drag(QPoint(250, 130), true), 1);
}

// openbox killed leaves _NET_SUPPORTED and its check on the root window: nobody is there
// to move the window, and the band moves it itself.
TEST_F(CaptionDrag, AKilledWindowManagerIsNotAsked) {
  auto wm = StartWindowManager(WindowManagerKind::Openbox);
  ASSERT_TRUE(wm->Running()) << "openbox did not start";
  ShowForm();
  wm->Kill();
  ASSERT_NE(test::RunTool("xprop -display :" + std::to_string(server_->Display()) + " -root _NET_SUPPORTED").output.find(
                "_NET_WM_MOVERESIZE"),
            std::string::npos);
  EXPECT_EQ(Drag(QPoint(100, 50)), 0);
}

// twm puts the window under a title bar and moves nothing for the program: the band moves
// the window by the drag from the first drag on.
TEST_F(CaptionDrag, TwmLeavesTheMoveToTheBand) {
  auto wm = StartWindowManager(WindowManagerKind::Twm);
  ASSERT_TRUE(wm->Running()) << "twm did not start";
  ShowForm();
  EXPECT_EQ(Drag(QPoint(100, 50)), 0);
  EXPECT_EQ(Drag(QPoint(-40, 60)), 0);
}

TEST_F(CaptionDrag, WithoutAWindowManagerTheBandMovesTheWindow) {
  ShowForm();
  EXPECT_EQ(Drag(QPoint(100, 50)), 0);
}

}  // namespace
}  // namespace vexlo
