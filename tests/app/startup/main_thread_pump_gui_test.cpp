// The program serves the workers' synchronised calls from its Qt event loop:
// a plain call, and a GIF painter playing to its end with nothing but the loop.
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTimer>
#include <atomic>
#include <thread>

#include "app/startup/main_thread_pump.h"
#include "formats/gif/gif_painter.h"
#include "formats/gif/gif_picture.h"
#include "formats/gif/main_thread_calls.h"
#include "platform/canvas.h"
#include "app/qt_app.h"

namespace vexlo {
namespace {

// Runs the event loop until Done() holds or 10 seconds pass.
bool RunLoopUntil(const std::function<bool()>& done) {
  QEventLoop loop;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (done()) loop.quit();
  });
  poll.start(5);
  QTimer::singleShot(10000, &loop, &QEventLoop::quit);
  if (!done()) loop.exec();
  return done();
}

TEST(MainThreadPump, TheEventLoopServesAWorkersCall) {
  QApplication& app = test::App();
  MainThreadPump pump(app);
  const std::thread::id main = std::this_thread::get_id();
  std::atomic<bool> returned{false};
  std::thread::id ranOn;
  std::thread worker([&] {
    MainThreadCalls().Synchronize([&] { ranOn = std::this_thread::get_id(); });
    returned = true;
  });
  EXPECT_TRUE(RunLoopUntil([&] { return returned.load(); }));
  worker.join();
  EXPECT_EQ(ranOn, main);
}

TEST(MainThreadPump, AGifPainterPlaysFromTheEventLoop) {
  QApplication& app = test::App();
  MainThreadPump pump(app);
  TGIFPicture gif;
  for (Color colour : {MakeColor(255, 0, 0), MakeColor(0, 0, 255)}) {
    Bitmap frame(6, 4, PixelFormat::pf24bit);
    FillRect(frame, Bounds(0, 0, 6, 4), colour);
    gif.AddFrame(frame);
  }
  int frames = 0;
  bool ended = false;
  gif.OnAfterFramePaint = [&](TGIFPainter&) { ++frames; };
  gif.OnAnimationEnd = [&](TGIFPainter&) { ended = true; };
  Bitmap target(6, 4, PixelFormat::pf24bit);
  gif.Draw(target, Bounds(0, 0, 6, 4));
  EXPECT_TRUE(RunLoopUntil([&] { return ended; }));
  EXPECT_EQ(frames, 2);
  EXPECT_EQ(gif.ImageBitmap()->GetPixel(0, 0), MakeColor(0, 0, 255));
}

}  // namespace
}  // namespace vexlo
