// The main window under a real X server (Xvfb, started here): a video opened through the
// injected dialog shows its frame in the video area of a screenshot of the window; the
// first-run notice, the tip window and the about box show their skin and contents.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <map>

#include "app/dialogs/about_form.h"
#include "app/dialogs/input_name_form.h"
#include "app/dialogs/notify_form.h"
#include "app/dialogs/tip_form.h"
#include "app/library/image_form.h"
#include "app/mainwindow/main_form.h"
#include "support/xvfb_server.h"
#include "app/xcb_program.h"
#include "app/xcb_tools.h"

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

  // The video area: Panel_Main at (3, 29), menu dock 28, bar 56 for 16:9; the frame
  // (G = x, R = y of 64 x 48) is stretched over 600 x 338. The test goes on once the X server
  // shows the first frame.
  const QPoint area = form.Ui().DirectDrawPanel_Player->mapTo(&form, QPoint(0, 0));
  QPixmap shot;
  QImage image;
  auto pixel = [&](int x, int y) {
    const qreal ratio = shot.devicePixelRatio();
    return image.pixel(int((area.x() + x) * ratio), int((area.y() + y) * ratio));
  };
  EXPECT_TRUE(test::WaitFor([&] {
    shot = form.screen()->grabWindow(form.winId());
    image = shot.toImage();
    return !image.isNull() && qGreen(pixel(62 * 600 / 64 + 4, 46 * 338 / 48 + 3)) == 62;
  }));
  ASSERT_FALSE(image.isNull());
  image.save(QString::fromStdString(dir.File("shot.png")));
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
  const qreal ratio = shot.devicePixelRatio();
  int lit = 0;
  for (int y = strip.top(); y <= strip.bottom(); ++y)
    for (int x = strip.left(); x <= strip.right(); ++x)
      if (qGray(image.pixel(int(x * ratio), int(y * ratio))) > 128) ++lit;
  EXPECT_GT(lit, strip.width() * strip.height() / 2) << "menu strip " << strip.x() << "," << strip.y() << " "
                                                     << strip.width() << "x" << strip.height();
  if (const char* keep = getenv("VEXLO_KEEP_SCREENSHOT")) image.save(keep);
  form.close();
}

// Pixels of image inside rect that satisfy test.
template <typename Test>
int CountPixels(const QImage& image, const QRect& rect, Test test) {
  int n = 0;
  for (int y = rect.top(); y <= rect.bottom(); ++y)
    for (int x = rect.left(); x <= rect.right(); ++x)
      if (test(image.pixel(x, y))) ++n;
  return n;
}

TEST(XvfbScreenshot, DialogsShowTheirSkinAndContents) {
  test::XvfbServer server;
  ASSERT_TRUE(server.Running()) << "Xvfb did not start";
  test::XcbProgram program(server.Display());  // a first start: notice and tip
  ASSERT_EQ(QGuiApplication::platformName(), "xcb");
  QStringList& messages = program.messages;
  MainFormServices& services = program.services;
  // The screen as it shows the window, so that the cut-off corners show what is behind.
  // The about box's credits are held still by the step that brings two lines' height of them
  // into view.
  QRect credits;
  auto grab = [&](QWidget& w) {
    if (auto* about = dynamic_cast<TAboutForm*>(&w)) {
      CreditsScrollText* text = about->AAScrollText1;
      QObject::connect(&text->Timer(), &QTimer::timeout, text, [text] {
        const int top = text->Scroller().TextTop();
        const int shown = std::min(text->height(), top + text->TextHeight()) - std::max(0, top);
        if (shown >= 2 * text->fontMetrics().lineSpacing()) text->Stop();
      });
      EXPECT_TRUE(test::WaitFor([&] { return !text->Timer().isActive(); })) << "the credits were not held";
      credits = QRect(text->mapTo(about, QPoint(0, 0)), text->size());
    }
    return test::SettledGrab(w.objectName().toStdString(), [&] {
      const QRect r = w.frameGeometry();
      return w.screen()->grabWindow(0, r.x(), r.y(), r.width(), r.height()).toImage().convertToFormat(QImage::Format_RGB32);
    });
  };
  std::map<QString, QImage> shots;
  services.execDialog = [&](QDialog& dialog) {
    dialog.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    shots[dialog.objectName()] = grab(dialog);
    dialog.close();
    return 0;
  };
  TVexlo_MainForm form(services);
  TImageForm library;
  TTipForm tip;  // vexlo.tip beside the program
  form.SetCompanions(&library, &tip);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  ASSERT_TRUE(tip.isVisible());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&tip));
  shots["TipForm"] = grab(tip);
  form.Ui().TBXItem_About->trigger();
  ASSERT_TRUE(messages.isEmpty()) << messages.join(";").toStdString();
  TNotifyForm notify(&form);
  notify.Label_Info->setText(QStringLiteral("Would you want to clear the images library ?"));
  TInputNameForm prompt(&form);
  prompt.FlatEdit_ImageName->setText(QStringLiteral("Opening scene"));
  for (QDialog* dialog : {static_cast<QDialog*>(&notify), static_cast<QDialog*>(&prompt)}) services.execDialog(*dialog);

  const auto dark = [](QRgb c) { return qGray(c) < 100; };
  const auto isRed = [](QRgb c) { return qRed(c) > 170 && qGreen(c) < 100 && qBlue(c) < 100; };
  const auto isBlue = [](QRgb c) { return qBlue(c) > 110 && qRed(c) < 100; };
  for (const char* window : {"FirstTimeForm", "TipForm", "AboutForm", "NotifyForm", "InputNameForm"}) {
    SCOPED_TRACE(window);
    ASSERT_TRUE(shots.count(window));
    const QImage& shot = shots[window];
    if (const char* keep = getenv("VEXLO_SCREENSHOT_DIR")) shot.save(QString(keep) + "/" + window + ".png");
    // The caption band is dark between its title and the close glyph; its rounded corner
    // shows what lies behind the window.
    const QRect band(200, 2, shot.width() - 230, 25);
    EXPECT_EQ(CountPixels(shot, band, dark), band.width() * band.height());
    EXPECT_NE(shot.pixel(0, 0), shot.pixel(10, 0));
    EXPECT_EQ(shot.pixel(shot.width() / 2, shot.height() - 3) & 0xFFFFFF, 0xE8E8E8u);  // the skin's background
  }
  const QImage& first = shots["FirstTimeForm"];
  EXPECT_EQ(first.size(), QSize(408, 536));
  EXPECT_GT(CountPixels(first, QRect(20, 108, 368, 330), isBlue), 200);  // the links
  const QImage& tipShot = shots["TipForm"];
  EXPECT_EQ(tipShot.size(), QSize(444, 207));
  EXPECT_GT(CountPixels(tipShot, QRect(160, 71, 217, 81), dark), 100);  // the tip's text on the card
  EXPECT_EQ(tipShot.pixel(410, 150) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(tip.Label_Tip->text().toStdString(), tip.Tips().Current());
  EXPECT_FALSE(tip.Tips().Empty());
  const QImage& about = shots["AboutForm"];
  EXPECT_EQ(about.size(), QSize(550, 421));
  EXPECT_GT(CountPixels(about, QRect(238, 296, 290, 41), isRed), 50);  // the notice
  EXPECT_GT(CountPixels(about, QRect(242, 62, 300, 60), dark), 500);  // "Vexlo Pro"
  EXPECT_EQ(about.pixel(8, 200) & 0xFFFFFF, 0u);                       // the black panel
  const auto white = [](QRgb c) { return qGray(c) > 200; };
  EXPECT_GT(CountPixels(about, credits, white), 50);  // the credits, held in view
  form.close();
}

}  // namespace
}  // namespace vexlo
