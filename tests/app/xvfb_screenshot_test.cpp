// The main window under a real X server (Xvfb, started here): a video opened through the
// injected dialog shows its frame in the video area of a screenshot of the window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTest>

#include "app/dialogs/tip_form.h"
#include "app/library/image_form.h"
#include "app/mainwindow/main_form.h"
#include "support/xvfb_server.h"
#include "xcb_program.h"

namespace vexlo {
namespace {

TEST(XvfbScreenshot, OpenedVideoShowsInTheWindow) {
  test::XvfbServer server;
  ASSERT_TRUE(server.Running()) << "Xvfb did not start";
  test::XcbProgram program(server.Display());
  ASSERT_EQ(QGuiApplication::platformName(), "xcb");
  QStringList& messages = program.messages;
  test::TempDir& dir = program.dir;
  const MainFormServices& services = program.services;
  TVexlo_MainForm form(services);
  TImageForm library;
  TTipForm tip;
  form.SetCompanions(&library, &tip);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  form.Ui().XiButton_Open->click();
  ASSERT_TRUE(messages.isEmpty()) << messages.join(";").toStdString();
  QTest::qWait(300);

  const QPixmap shot = form.screen()->grabWindow(form.winId());
  const QImage image = shot.toImage();
  ASSERT_FALSE(image.isNull());
  image.save(QString::fromStdString(dir.File("shot.png")));
  // The video area: Panel_Main at (3, 29), menu dock 28, bar 56 for 16:9; the frame
  // (G = x, R = y of 64 x 48) is stretched over 600 x 338.
  const QPoint area = form.Ui().DirectDrawPanel_Player->mapTo(&form, QPoint(0, 0));
  const qreal ratio = shot.devicePixelRatio();
  auto pixel = [&](int x, int y) { return image.pixel(int((area.x() + x) * ratio), int((area.y() + y) * ratio)); };
  // Frame pixel (x, y) lands at (x * 600 / 64, y * 338 / 48) and spans about 9 x 7 pixels.
  for (auto [x, y] : {std::pair{62, 46}, std::pair{10, 40}, std::pair{40, 3}}) {
    const QRgb c = pixel(x * 600 / 64 + 4, y * 338 / 48 + 3);
    EXPECT_EQ(qGreen(c), x) << x << "," << y;
    EXPECT_EQ(qRed(c), y) << x << "," << y;
    EXPECT_EQ(qBlue(c), 0);  // the first frame
  }
  // The menu strip above the video area shows its menus: not all black.
  const QRect strip(form.Ui().TBXToolbar1->mapTo(&form, QPoint(0, 0)), form.Ui().TBXToolbar1->size());
  EXPECT_TRUE(form.Ui().TBXToolbar1->isVisible());
  EXPECT_GE(strip.height(), 20);
  int lit = 0;
  for (int y = strip.top(); y <= strip.bottom(); ++y)
    for (int x = strip.left(); x <= strip.right(); ++x)
      if (qGray(image.pixel(int(x * ratio), int(y * ratio))) > 128) ++lit;
  EXPECT_GT(lit, strip.width() * strip.height() / 2) << "menu strip " << strip.x() << "," << strip.y() << " "
                                                     << strip.width() << "x" << strip.height();
  if (const char* keep = getenv("VEXLO_KEEP_SCREENSHOT")) image.save(keep);
  form.close();
}

}  // namespace
}  // namespace vexlo
