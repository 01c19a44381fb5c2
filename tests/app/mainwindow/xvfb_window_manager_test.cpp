// The program as a user meets it under a real X server with a window manager (Xvfb and
// openbox, both started here), driven by real pointer input (xdotool) and read back from
// the X server (xprop, the program's connection): the View menu right after the start,
// the title the window list shows, a double-click and a drag on the video area, a drag of
// the caption band (also one the program takes in only after the release), and
// minimising and restoring the whole program.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDrag>
#include <QElapsedTimer>
#include <QTest>
#include <QStyleHints>
#include <QTimer>

#include <chrono>
#include <thread>

#include "app/common/skin_widgets.h"
#include "app/dialogs/tip_form.h"
#include "app/library/image_form.h"
#include "app/mainwindow/main_form.h"
#include "app/startup/run_application.h"
#include "support/tool_runner.h"
#include "app/view_menu_under_item.h"
#include "app/xcb_program.h"
#include "app/xcb_tools.h"

namespace vexlo {
namespace {

using test::At;
using test::Id;
using test::MoveTo;
using test::NetWmName;
using test::ScreenPoint;
using test::ScreenPos;
using test::WaitFor;
using test::WmState;
using test::Xdotool;

// A drag with the left button in one xdotool run (a drag the program starts runs its own
// event loop until the release).
std::string Path(QPoint from, QPoint to) {
  return MoveTo(from) + " sleep 0.2 mousedown 1 sleep 0.2" + MoveTo(from + QPoint(20, 10)) + " sleep 0.2" + MoveTo(to) +
         " sleep 0.3 mouseup 1";
}

// A drag that hands the window to the window manager, a step at a time with the event loop
// running in between: a move the program begins only after the release would follow the
// pointer to the next click.
void SystemMove(QPoint from, QPoint to) {
  Xdotool(MoveTo(from) + " sleep 0.2 mousedown 1");
  Xdotool(MoveTo(from + QPoint(20, 10)));
  Xdotool(MoveTo(to) + " sleep 0.3 mouseup 1");
}

void AsAUser(TVexlo_MainForm& form, TImageForm& library, TTipForm& tip) {
  for (QWidget* w : {static_cast<QWidget*>(&form), static_cast<QWidget*>(&library), static_cast<QWidget*>(&tip)})
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w)) << w->objectName().toStdString();
  auto& ui = form.Ui();
  // xdotool's two clicks may be delivered far apart on a loaded machine.
  QGuiApplication::styleHints()->setMouseDoubleClickInterval(1500);

  // Right after the start the View menu opens under its item.
  ASSERT_NO_FATAL_FAILURE(test::ExpectViewMenuUnderItem(form));

  // The window list shows the program's name, and nothing is added to any title.
  EXPECT_EQ(NetWmName(form), "Vexlo Pro v2.2");
  EXPECT_EQ(NetWmName(library), library.windowTitle().toStdString());
  EXPECT_EQ(NetWmName(tip), tip.windowTitle().toStdString());

  // The tip window sits on the middle of the main window: the pointer goes to the left
  // of it.
  const QRect tipArea(ScreenPos(tip), tip.size());

  // A double-click on the empty video area opens a video, and moves nothing.
  const QPoint start = ScreenPos(form);
  const QPoint video(40, 40);
  ASSERT_FALSE(tipArea.contains(ScreenPoint(ui.Image32_Main, video)));
  Xdotool(At(ui.Image32_Main, video) + " sleep 0.2 click --repeat 2 --delay 80 1");
  ASSERT_TRUE(WaitFor([&] { return form.Playback().FileOpen(); })) << "no video opened";
  EXPECT_TRUE(ui.DirectDrawPanel_Player->isVisible());
  EXPECT_EQ(ScreenPos(form), start);

  // A drag across the picture drags the panel; the window stays where it was.
  int drags = 0;
  QObject guard;
  QObject::connect(ui.DirectDrawPanel_Player, &TDirectDrawPanel::dragStarted, &guard, [&](QDrag*) { ++drags; });
  TDirectDrawPanel* panel = ui.DirectDrawPanel_Player;
  const QPoint from = ScreenPoint(panel, QPoint(30, 40));
  const QPoint to = from + QPoint(40, 150);
  ASSERT_FALSE(tipArea.contains(from) || tipArea.contains(to));
  Xdotool(Path(from, to));
  EXPECT_EQ(drags, 1);
  EXPECT_EQ(ScreenPos(form), start);

  // The caption band moves the window by the drag (through the window manager), the
  // library window following.
  const QPoint band = ScreenPoint(ui.Label_Caption, QPoint(150, 12));
  SystemMove(band, band + QPoint(100, 50));
  ASSERT_TRUE(WaitFor([&] { return ScreenPos(form) != start; })) << "the caption band did not move the window";
  EXPECT_TRUE(WaitFor([&] {
    return (ScreenPos(form) - start - QPoint(100, 50)).manhattanLength() <= QApplication::startDragDistance();
  })) << testing::PrintToString(ScreenPos(form) - start);
  EXPECT_TRUE(WaitFor([&] { return ScreenPos(library) == ScreenPos(form) + QPoint(form.width(), 0); }));

  // A window the user minimised himself, and one never shown.
  QWidget own, hidden;
  own.setWindowTitle(QStringLiteral("own"));
  own.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&own));
  own.showMinimized();
  ASSERT_TRUE(WaitFor([&] { return WmState(own) == "Iconic"; }));

  // The minimise glyph takes every shown window of the program down.
  const QWidget* min = ui.DIBGlyphButton_Min;
  Xdotool(At(min, min->rect().center()) + " sleep 0.2 click 1");
  EXPECT_TRUE(WaitFor([&] {
    return WmState(form) == "Iconic" && WmState(library) == "Iconic" && WmState(tip) == "Iconic";
  })) << WmState(form) << " " << WmState(library) << " " << WmState(tip);

  // Bringing the main window back, as a task bar does, brings back the same set.
  Xdotool("windowactivate " + Id(form));
  EXPECT_TRUE(WaitFor([&] {
    return WmState(form) == "Normal" && WmState(library) == "Normal" && WmState(tip) == "Normal";
  })) << WmState(form) << " " << WmState(library) << " " << WmState(tip);
  QTest::qWait(300);
  EXPECT_EQ(WmState(own), "Iconic");
  EXPECT_FALSE(hidden.isVisible());
  EXPECT_FALSE(form.isMinimized());
  EXPECT_FALSE(library.isMinimized());
}

TEST(WindowManager, TitleDragAndMinimiseAsAUserMeetsThem) {
  test::ManagedXcbProgram managed;
  ASSERT_EQ(managed.Problem(), "");
  test::XcbProgram& program = managed.Program();

  StartupHooks hooks;
  hooks.onMainWindow = [&](TVexlo_MainForm& form) {
    QTimer::singleShot(0, &form, [&] {
      TImageForm* library = nullptr;
      TTipForm* tip = nullptr;
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* l = dynamic_cast<TImageForm*>(w)) library = l;
        if (auto* t = dynamic_cast<TTipForm*>(w)) tip = t;
      }
      if (library && tip) AsAUser(form, *library, *tip);
      else ADD_FAILURE() << "no library or tip window";
      form.close();
    });
  };
  EXPECT_EQ(RunApplication(program.app, program.services, hooks), 0);
  EXPECT_TRUE(program.messages.isEmpty()) << program.messages.join("; ").toStdString();
}

// A drag the program takes in only once the button is up at the X server, as a busy
// program does: no window manager is handed a move it would see no release of, and the
// band moves the window by the drag itself.
TEST(WindowManager, DragTakenInAfterTheReleaseMovesTheWindowByTheDrag) {
  test::ManagedXcbProgram managed;
  ASSERT_EQ(managed.Problem(), "");
  QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint);
  window.resize(300, 200);
  CaptionBand band(&window, QStringLiteral("band"));
  band.setGeometry(0, 0, 300, 24);
  window.move(200, 150);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 30000));
  ASSERT_TRUE(WaitFor([&] { return ScreenPos(window) == QPoint(200, 150); }));

  // The whole drag reaches the X server before the event loop runs again.
  const QPoint from = ScreenPoint(&band, QPoint(100, 12));
  test::RunXTool("xdotool" + MoveTo(from) + " mousedown 1" + MoveTo(from + QPoint(20, 10)) +
                 MoveTo(from + QPoint(100, 50)) + " mouseup 1");
  QElapsedTimer clock;
  clock.start();
  while (test::LeftButtonDown()) {
    ASSERT_LT(clock.elapsed(), 10000) << "the button stayed down";
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }

  EXPECT_TRUE(WaitFor([&] { return ScreenPos(window) == QPoint(300, 200); }))
      << testing::PrintToString(ScreenPos(window));
  // Nothing holds the window to the pointer past the release.
  Xdotool(MoveTo(from + QPoint(150, 100)));
  EXPECT_EQ(ScreenPos(window), QPoint(300, 200));
}

}  // namespace
}  // namespace vexlo
