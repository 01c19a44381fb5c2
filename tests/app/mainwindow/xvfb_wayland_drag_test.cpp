// A caption drag under Wayland, where only the compositor can move a window: weston runs
// as a window of a private Xvfb, the program's caption band in a window of its own under
// weston (wayland_drag_window.cpp, a child process on the wayland platform), xdotool drives
// weston's pointer and screenshots of the X screen show where the window is.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <functional>
#include <optional>
#include <string>

#include "app/common/skin_metrics.h"
#include "app/xcb_program.h"
#include "app/xcb_tools.h"
#include "support/file_io.h"
#include "support/spawned_process.h"
#include "support/temp_dir.h"
#include "support/weston_session.h"

namespace vexlo {
namespace {

using test::MoveTo;

constexpr QRgb kWindowColour = 0x12d4a7;  // in no skin, wallpaper or panel of weston's
const QSize kOutput(800, 600);

// The top-left of the window's body (below its caption band) on the X screen, when shown.
// The body, 320 x 171, meets every eighth row and column; its corner is then looked for
// pixel by pixel.
std::optional<QPoint> BodyCorner() {
  const QImage shot = QGuiApplication::primaryScreen()
                          ->grabWindow(0, 0, 0, kOutput.width(), kOutput.height())
                          .toImage()
                          .convertToFormat(QImage::Format_RGB32);
  const auto ours = [&](int x, int y) {
    return x >= 0 && y >= 0 && (reinterpret_cast<const QRgb*>(shot.constScanLine(y))[x] & 0xffffff) == kWindowColour;
  };
  for (int y = 0; y < shot.height(); y += 8)
    for (int x = 0; x < shot.width(); x += 8)
      if (ours(x, y)) {
        QPoint corner(x, y);
        while (ours(corner.x() - 1, corner.y())) corner.rx()--;
        while (ours(corner.x(), corner.y() - 1)) corner.ry()--;
        return corner;
      }
  return std::nullopt;
}

// Polls ready() every 100 ms (a screenshot each time), at most 30 s.
[[nodiscard]] bool WaitForScreen(const std::function<bool()>& ready) {
  return test::WaitFor([&] {
    if (ready()) return true;
    QTest::qWait(80);
    return false;
  });
}

TEST(CaptionDrag, UnderWaylandTheCompositorMovesTheWindow) {
  test::XvfbServer server;
  ASSERT_TRUE(server.Running()) << "Xvfb did not start";
  test::XcbProgram program(server.Display());  // the test's eyes on the X screen
  test::WestonSession weston(server.Display(), kOutput.width(), kOutput.height());
  ASSERT_TRUE(weston.Running()) << "weston did not start (scripts/deps.sh installs it):\n" << weston.Log();
  test::TempDir dir;
  const std::string report = dir.File("window.out");
  test::SpawnedProcess window({VEXLO_WAYLAND_DRAG_WINDOW, QColor(kWindowColour).name().toStdString()},
                              {{"QT_QPA_PLATFORM", "wayland"},
                               {"WAYLAND_DISPLAY", weston.Socket()},
                               {"XDG_RUNTIME_DIR", weston.RuntimeDir()},
                               {"DISPLAY", std::nullopt}},
                              report);
  const auto said = [&](const std::string& line) {
    return test::FileExists(report) && test::ReadText(report).find(line + "\n") != std::string::npos;
  };
  ASSERT_TRUE(WaitForScreen([&] { return BodyCorner().has_value() || !window.Running(); }) && window.Running())
      << "the window did not show (qt6-wayland: scripts/deps.sh)\n"
      << (test::FileExists(report) ? test::ReadText(report) : "") << weston.Log();
  ASSERT_TRUE(said("platform wayland"));
  // The body's corner once weston has stopped drawing the window in.
  QPoint start = *BodyCorner();
  ASSERT_TRUE(WaitForScreen([&] {
    const QPoint now = BodyCorner().value_or(QPoint());
    const bool same = now == start;
    start = now;
    return same;
  }));

  // A drag of the caption band towards the middle of weston's output, a step past the drag
  // distance first.
  const QPoint from = start + QPoint(100, -vexlo::kSkinCaptionHeight / 2);
  const QPoint way(start.x() < kOutput.width() / 2 - 160 ? 150 : -150, start.y() < kOutput.height() / 2 ? 80 : -80);
  test::Xdotool(MoveTo(from) + " sleep 0.2 mousedown 1");
  test::Xdotool(MoveTo(from + QPoint(way.x() > 0 ? 20 : -20, way.y() > 0 ? 10 : -10)) + " sleep 0.2");
  test::Xdotool(MoveTo(from + way) + " sleep 0.3 mouseup 1");
  ASSERT_TRUE(test::WaitFor([] { return !test::LeftButtonDown(); }));
  const int drag = QApplication::startDragDistance();
  ASSERT_TRUE(WaitForScreen([&] { return (BodyCorner().value_or(start) - start - way).manhattanLength() <= drag; }))
      << "moved " << testing::PrintToString(BodyCorner().value_or(start) - start) << ", dragged "
      << testing::PrintToString(way);
  const QPoint moved = *BodyCorner() - start;
  EXPECT_LE((moved - way).manhattanLength(), drag) << testing::PrintToString(moved);

  // The window stays where the drag left it.
  test::Xdotool(MoveTo(from + way + way / 5) + " sleep 0.3");
  EXPECT_EQ(*BodyCorner() - start, moved);
  // Qt holds no button after the compositor's move: the glyph gets its Enter event and its
  // tooltip.
  const QPoint glyph = start + moved + QPoint(280 + 9, -vexlo::kSkinCaptionHeight + vexlo::kSkinButtonTop + 9);
  test::Xdotool(MoveTo(glyph - QPoint(4, 0)) + " sleep 0.1" + MoveTo(glyph));
  EXPECT_TRUE(test::WaitFor([&] { return said("enter buttons=0"); })) << test::ReadText(report);
  EXPECT_TRUE(test::WaitFor([&] { return said("tooltip buttons=0"); })) << test::ReadText(report);
}

}  // namespace
}  // namespace vexlo
