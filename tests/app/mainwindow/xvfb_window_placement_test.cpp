// Where the program's windows are, by Qt's record and by the X server, under a window
// manager that is slow to place what it takes in (tests/app/slow_window_manager.h): it
// frames each window at the screen's corner and places the frame only once the program has
// answered its ping, having taken in every event that came meanwhile. Qt's record of each
// window is right from the first frame, so that the View menu opens under its item;
// likewise for windows shown again, closed or only hidden.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QWindow>
#include <chrono>
#include <thread>
#include <vector>

#include "app/dialogs/tip_form.h"
#include "app/library/image_form.h"
#include "app/mainwindow/main_form.h"
#include "app/shown_main_form.h"
#include "app/slow_window_manager.h"
#include "app/view_menu_under_item.h"
#include "app/xcb_program.h"
#include "app/xcb_tools.h"

namespace vexlo {
namespace {

using test::ScreenPos;
using test::WaitFor;

// Lets the windows the window manager holds at the corner go to their places and waits,
// the event loop running, until the X server shows them there: each goes once the program
// has answered the window manager's ping, that is, has taken in every event its window had
// at the corner. Until the window manager has framed them all the program takes in
// nothing, as a busy one does.
void PlaceHeldWindows(test::SlowWindowManager& wm, int count, const std::vector<QWidget*>& windows) {
  QElapsedTimer clock;
  clock.start();
  while (wm.Waiting() < count && clock.elapsed() < 30000) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_EQ(wm.Waiting(), count) << "windows framed";
  wm.PlaceFrames();
  for (QWidget* w : windows)
    ASSERT_TRUE(WaitFor([&] { return ScreenPos(*w) != QPoint(0, 0); })) << w->objectName().toStdString();
}

// Qt's record of the window's client area against the X server's.
void ExpectRecordRight(QWidget& w) {
  QGuiApplication::sync();
  EXPECT_EQ(w.windowHandle()->position(), ScreenPos(w)) << w.objectName().toStdString();
  EXPECT_EQ(w.mapToGlobal(QPoint(0, 0)), ScreenPos(w)) << w.objectName().toStdString();
}

TEST(WindowPlacement, QtKnowsWhereTheWindowsAreFromTheFirstFrame) {
  test::XvfbServer server;
  ASSERT_TRUE(server.Running()) << "Xvfb did not start";
  test::SlowWindowManager wm(server.Display());
  ASSERT_TRUE(wm.Running());
  test::XcbProgram program(server.Display());
  program.LaterStart();
  program.dir.Write("options.dat", "[Normal]\nFirstTime=0\nShowTip=1\n");
  TImageForm library;
  TTipForm tip;
  std::unique_ptr<TVexlo_MainForm> form = test::ShowMainForm(program.services, library, tip);
  ASSERT_TRUE(tip.isVisible() && library.isVisible());
  PlaceHeldWindows(wm, 3, {form.get(), &library, &tip});
  for (QWidget* w : {static_cast<QWidget*>(form.get()), static_cast<QWidget*>(&library), static_cast<QWidget*>(&tip)})
    ExpectRecordRight(*w);

  ASSERT_NO_FATAL_FAILURE(test::ExpectViewMenuUnderItem(*form));

  // Windows shown again once the main window has moved: the library window closed, which
  // takes its X window away, and the tip window only hidden, which keeps it.
  tip.hide();
  ASSERT_TRUE(tip.testAttribute(Qt::WA_WState_Created) && tip.windowHandle() && tip.windowHandle()->handle());
  form->Ui().TBXItem_ShowImagesLibrary->trigger();
  ASSERT_FALSE(library.isVisible());
  const QPoint moved = form->pos() + QPoint(-120, 90);
  form->move(moved);
  ASSERT_TRUE(WaitFor([&] { return form->pos() == moved && ScreenPos(*form) == form->geometry().topLeft(); }));
  form->Ui().TBXItem_ShowImagesLibrary->trigger();
  form->Ui().TBXItem_Tip->trigger();
  ASSERT_TRUE(tip.isVisible() && library.isVisible());
  PlaceHeldWindows(wm, 2, {&library, &tip});
  for (QWidget* w : {static_cast<QWidget*>(&library), static_cast<QWidget*>(&tip)}) ExpectRecordRight(*w);
  EXPECT_EQ(ScreenPos(library), ScreenPos(*form) + QPoint(form->width(), 0));
  form->SetCompanions(nullptr, nullptr);
  form->close();
}

}  // namespace
}  // namespace vexlo
