#include "app/common/hand_cursors.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace vexlo {

namespace {

constexpr int kSize = 32;

// A hand seen from its back: a palm, four fingers and a thumb, white with a black
// outline. Closed: short fingers curled over the palm and the thumb tucked in.
QCursor DrawHand(bool closed) {
  QPixmap pixmap(kSize, kSize);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath hand;
  hand.setFillRule(Qt::WindingFill);
  hand.addRoundedRect(QRectF(8, 13, 16, 13), 5, 5);  // palm
  const int fingerTop = closed ? 10 : 3;
  const qreal fingerHeight = closed ? 8 : 13;
  for (int i = 0; i < 4; ++i) {
    const qreal x = 8 + i * 4;
    const qreal top = fingerTop + (i == 0 || i == 3 ? 2 : 0);
    hand.addRoundedRect(QRectF(x, top, 4, fingerHeight), 2, 2);
  }
  if (closed)
    hand.addRoundedRect(QRectF(5, 15, 6, 5), 2, 2);
  else
    hand.addRoundedRect(QRectF(3, 14, 7, 4), 2, 2);  // thumb out to the side
  p.setPen(QPen(Qt::black, 1.2));
  p.setBrush(Qt::white);
  p.drawPath(hand.simplified());
  // The lines between the fingers.
  p.setPen(QPen(Qt::black, 0.8));
  for (int i = 1; i < 4; ++i) {
    const qreal x = 8 + i * 4;
    p.drawLine(QPointF(x, fingerTop + 3), QPointF(x, closed ? 16 : 14));
  }
  p.end();
  return QCursor(pixmap, 16, 17);
}

}  // namespace

const QCursor& OpenHandCursor() {
  static const QCursor cursor = DrawHand(false);
  return cursor;
}

const QCursor& ClosedHandCursor() {
  static const QCursor cursor = DrawHand(true);
  return cursor;
}

}  // namespace vexlo
