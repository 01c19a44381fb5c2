/*
 * Draws a fixed-size borderless start-up window centred on the primary screen and counts each
 * paint in paints_.
 */
#include "app/startup/splash_form.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>

#include "app/common/window_placement.h"

namespace vexlo {

TSplashForm::TSplashForm() : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint) {
  setObjectName("SplashForm");
  setFixedSize(510, 298);
  if (QScreen* screen = QGuiApplication::primaryScreen())
    PlaceTopLevel(*this, screen->geometry().center() - rect().center());
}

void TSplashForm::paintEvent(QPaintEvent*) {
  ++paints_;
  QPainter p(this);
  p.fillRect(rect(), Qt::black);
  const QRect picture(10, 11, 490, 277);
  QLinearGradient g(picture.topLeft(), picture.bottomRight());
  g.setColorAt(0, QColor(0x20, 0x30, 0x50));
  g.setColorAt(1, QColor(0x05, 0x05, 0x10));
  p.fillRect(picture, g);
  p.setPen(Qt::white);
  QFont f = font();
  f.setPixelSize(36);
  f.setBold(true);
  p.setFont(f);
  p.drawText(picture, Qt::AlignCenter, QStringLiteral("Vexlo Pro"));
  f.setPixelSize(14);
  f.setBold(false);
  p.setFont(f);
  // The version sits 12 pixels in from the picture's right edge and 10 up from its bottom.
  p.drawText(picture.adjusted(0, 0, -12, -10), Qt::AlignRight | Qt::AlignBottom, QStringLiteral("v2.2"));
  p.setPen(Qt::white);
  p.setBrush(Qt::NoBrush);
  // A one-pixel pen draws one pixel past the rectangle's right and bottom, so shrinking it by one
  // keeps the frame inside 510 x 298.
  p.drawRect(rect().adjusted(0, 0, -1, -1));
}

}  // namespace vexlo
