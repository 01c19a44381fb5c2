// What the open dialog's preview costs for a small file claiming a huge picture: the report's
// 85-byte GIF (a 65535 x 2048 logical screen, two looping 1 x 1 frames) took 1.2 GB and kept the
// main thread busy for seconds at a time, so the dialog answered Escape after 8 to 10 s. Memory
// and processor time are measured, not wall time (the frames come every 120 ms).
#include <gtest/gtest.h>
#include <time.h>

#include <QApplication>
#include <QEvent>
#include <QTest>
#include <chrono>

#include "app/paint_counter.h"
#include "app/qt_app.h"
#include "app/startup/main_thread_pump.h"
#include "app/tools/picture_open_dialog.h"
#include "app/tools/picture_preview.h"
#include "fake_tool_dialogs.h"
#include "support/file_io.h"
#include "support/resident_meter.h"
#include "support/sanitizer_build.h"
#include "support/temp_dir.h"
#include "support/wait_for.h"
#include "support/tiny_pictures.h"

namespace vexlo {
namespace {

std::chrono::nanoseconds MainThreadCpu() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec);
}

TEST(PicturePreview, AHugeScreenGifCostsWhatThePreviewShows) {
  QApplication& app = test::App();
  test::RegisterPictureFormats();
  MainThreadPump pump(app);
  test::TempDir dir;
  const std::string path = dir.File("huge.gif");
  test::WriteBytes(path, test::HugeScreenGif());
  PictureOpenDialog dialog(nullptr, QString::fromStdString(dir.Path().string()), "All (*.gif)");
  PicturePreview* preview = dialog.Preview();
  dialog.show();
  test::PaintCounter paints(preview);
  const std::chrono::nanoseconds start = MainThreadCpu();
  const test::ResidentMeasure m = test::MeasureResident([&] {
    preview->ShowFile(QString::fromStdString(path));
    EXPECT_TRUE(test::WaitFor([&] { return paints.Count() >= 6; }, 60000));
  });
  const std::chrono::nanoseconds mainThread = MainThreadCpu() - start;
  EXPECT_TRUE(preview->Animated());
  EXPECT_GE(paints.Count(), 6);
  EXPECT_LT(m.peak, 64 * test::kMiB);
  // The main thread's whole work for the first frame and five more, with their repaints: no
  // step of it can keep a key waiting long: 17 ms in release, 90 ms under AddressSanitizer.
  EXPECT_LT(mainThread, test::ForBuild(std::chrono::milliseconds(500), std::chrono::milliseconds(1500)));
  const std::chrono::nanoseconds escape = MainThreadCpu();
  QTest::keyClick(&dialog, Qt::Key_Escape);
  EXPECT_FALSE(dialog.isVisible());
  preview->ShowFile(QString());  // the picture and its painter go
  EXPECT_LT(MainThreadCpu() - escape, std::chrono::milliseconds(200));
}

}  // namespace
}  // namespace vexlo
