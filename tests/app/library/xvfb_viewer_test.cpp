// The picture viewer and the slide show under a real X server with a window manager
// (Xvfb and openbox, started here): the viewer opened by the library's view command on a
// library of three frames, stepped
// and zoomed with keys typed and held through the X server, the slide show started from its button and
// ended with Escape; screenshots of both are read back.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include "app/common/bitmap_image.h"
#include "app/common/key_auto_repeat.h"
#include "support/test_frame.h"
#include "viewer_library.h"
#include "app/xcb_program.h"
#include "app/xcb_tools.h"

namespace vexlo {
namespace {

// Keeps a screenshot in the test's folder, and in $VEXLO_KEEP_SCREENSHOT_DIR when set.
void Keep(const QImage& image, const test::TempDir& dir, const char* name) {
  image.save(QString::fromStdString(dir.File(name)));
  if (const char* keep = getenv("VEXLO_KEEP_SCREENSHOT_DIR")) image.save(QString(keep) + "/" + name);
}

QImage ScreenShot() { return QGuiApplication::primaryScreen()->grabWindow(0).toImage(); }

// The frame stored as entry `entry`.
Bitmap Frame(int entry) { return test::MakeTestFrame(720, 576, entry + 1); }

void InSlideShow(test::ViewerLibrary& library, const test::TempDir& dir) {
  TSlideShowForm* show = library.SlideShow();
  ASSERT_NE(show, nullptr);
  show->Timer1->stop();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(show));
  ASSERT_TRUE(test::WaitFor([&] { return test::ScreenPos(*show) == QPoint(0, 0); }));
  // Full screen and above the others, as the window manager has it.
  std::string state;
  EXPECT_TRUE(test::WaitFor([&] {
    state = test::RunXTool("xprop -id " + test::Id(*show) + " _NET_WM_STATE").output;
    return state.find("_NET_WM_STATE_ABOVE") != std::string::npos &&
           state.find("_NET_WM_STATE_FULLSCREEN") != std::string::npos;
  })) << state;

  // The viewer's picture (entry 2 of 3) centred at its own size on black.
  const QImage picture = BitmapToImage32(Frame(1));
  const QSize screen = QGuiApplication::primaryScreen()->size();
  const QPoint o((screen.width() - 720) / 2, (screen.height() - 576) / 2);
  QImage shot;
  EXPECT_TRUE(test::WaitFor([&] {
    shot = ScreenShot();
    return shot.size() == screen && shot.pixel(o + QPoint(360, 300)) == picture.pixel(360, 300);
  }));
  Keep(shot, dir, "slide_show.png");
  ASSERT_EQ(shot.size(), screen);
  for (QPoint p : {QPoint(0, 0), QPoint(719, 575), QPoint(360, 300), QPoint(20, 500)})
    EXPECT_EQ(shot.pixel(o + p), picture.pixel(p)) << p.x() << "," << p.y();
  EXPECT_EQ(qGray(shot.pixel(screen.width() - 5, screen.height() - 5)), 0);
  EXPECT_EQ(qGray(shot.pixel(o.x() - 5, o.y() + 100)), 0);
  // "2/3" in white near (8, 8): bright pixels there and nowhere along the right edge.
  int bright = 0;
  for (int y = 8; y < 40; ++y)
    for (int x = 8; x < 70; ++x) bright += qGray(shot.pixel(x, y)) > 200;
  EXPECT_GT(bright, 30);

  // Right typed on the keyboard: the next entry; then Escape ends the show.
  test::Xdotool("key Right");
  EXPECT_TRUE(test::WaitFor([&] { return show->Label_Index->text() == "3/3"; })) << show->Label_Index->text().toStdString();
  test::Xdotool("key Escape");
  EXPECT_TRUE(test::WaitFor([&] { return !show->isVisible(); }));
}

void InViewer(test::ViewerLibrary& library, const test::TempDir& dir) {
  TViewForm* viewer = library.Viewer();
  ASSERT_NE(viewer, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(viewer));
  ASSERT_TRUE(test::WaitFor([&] { return QApplication::activeWindow() == viewer; }));
  EXPECT_TRUE(test::WaitFor([&] { return test::ScreenPos(*viewer) == QPoint((1280 - 720) / 2, (1024 - 576) / 2); }))
      << test::ScreenPos(*viewer).x() << "," << test::ScreenPos(*viewer).y();
  // Qt knows where the window is (popup menus and the pointer depend on it).
  EXPECT_EQ(viewer->mapToGlobal(QPoint(0, 0)), test::ScreenPos(*viewer));

  // Keys typed through the X server: Right steps on, "=" zooms in, "\" back to 1:1.
  test::Xdotool("key Right");
  EXPECT_TRUE(test::WaitFor([&] { return viewer->Label_Index->text() == "2/3"; }));
  test::Xdotool("key equal");
  EXPECT_TRUE(test::WaitFor([&] { return viewer->ImgView321->Scale() == 2; }));
  test::Xdotool("key backslash");
  EXPECT_TRUE(test::WaitFor([&] { return viewer->ImgView321->Scale() == 1; }));
  // "=" held zooms in one step when it is let go, however often it repeated.
  EXPECT_TRUE(test::HoldKey(viewer, "equal", Qt::Key_Equal, 8,
                            [&] { EXPECT_EQ(viewer->ImgView321->Scale(), 1) << "zoomed while held"; }));
  EXPECT_EQ(viewer->ImgView321->Scale(), 2);
  test::Xdotool("key backslash");
  EXPECT_TRUE(test::WaitFor([&] { return viewer->ImgView321->Scale() == 1; }));

  const QImage shot =
      test::SettledGrab("the viewer", [&] { return viewer->screen()->grabWindow(viewer->winId()).toImage(); });
  Keep(shot, dir, "viewer.png");
  ASSERT_EQ(shot.size(), QSize(720, 576));
  // The caption band is dark, the toolbar and status bar light, the picture in the view.
  EXPECT_LT(qGray(shot.pixel(300, 15)), 100);
  EXPECT_GT(qGray(shot.pixel(700, 45)), 200);
  EXPECT_GT(qGray(shot.pixel(700, 565)), 200);
  const QImage picture = BitmapToImage32(Frame(1));
  const QPoint view = viewer->ImgView321->mapTo(viewer, QPoint(0, 0));
  const QPoint o = viewer->ImgView321->PictureOrigin();
  for (QPoint p : {QPoint(50, 50), QPoint(400, 300)})
    EXPECT_EQ(shot.pixel(view + p), picture.pixel(p - o)) << p.x() << "," << p.y();

  // The slide show from its button, clicked with the pointer; it runs its own modal
  // loop, in which the watch below finds it.
  bool shown = false;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (shown || !library.SlideShow()) return;
    shown = true;
    watch.stop();
    InSlideShow(library, dir);
  });
  watch.start(20);
  const QWidget* button = viewer->Button("TBXItem_SlideShow");
  test::Xdotool(test::At(button, button->rect().center()) + " sleep 0.2 click 1");
  EXPECT_TRUE(test::WaitFor([&] { return shown && !library.SlideShow(); }));
  EXPECT_EQ(viewer->Label_Index->text(), "3/3");
  EXPECT_TRUE(test::WaitFor([&] { return QApplication::activeWindow() == viewer; }));
  test::Xdotool("key Escape");
  EXPECT_TRUE(test::WaitFor([&] { return !viewer->isVisible(); }));
}

TEST(XvfbViewer, StepZoomAndSlideShowAsAUserMeetsThem) {
  test::ManagedXcbProgram managed;
  ASSERT_EQ(managed.Problem(), "");
  // The X connection as the program's start-up (RunApplication) leaves it.
  ASSERT_TRUE(UseDetectableAutoRepeat());
  test::XcbProgram& program = managed.Program();

  test::ViewerLibrary library(program.dir.File("photos"));
  for (int i = 0; i < 3; ++i) library.Add(std::string(1, char('a' + i)), Frame(i));
  library.services.save.show_message = [&](const std::string& m) { ADD_FAILURE() << m; };

  bool ran = false;
  QTimer::singleShot(0, [&] {
    ran = true;
    InViewer(library, program.dir);
    if (TViewForm* viewer = library.Viewer()) viewer->close();
  });
  library.View(0);
  EXPECT_TRUE(ran);
  EXPECT_EQ(library.control.Viewer(), nullptr);
  EXPECT_EQ(library.ui.messages, std::vector<std::string>{});
}

}  // namespace
}  // namespace vexlo
