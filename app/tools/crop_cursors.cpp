/*
 * Paints the crop tool's own pointers onto transparent 32 x 32 pixmaps. It returns them, together
 * with the stock sizing cursors, from function-local statics built on first use.
 */
#include "app/tools/crop_cursors.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace vexlo {

namespace {

constexpr int kSize = 32;

QPixmap Blank() {
  QPixmap pixmap(kSize, kSize);
  // Unpainted pixels stay transparent, so only the drawn lines show in the cursor.
  pixmap.fill(Qt::transparent);
  return pixmap;
}

// A thin cross with a gap at its centre, black lines edged in white.
QCursor DrawCrosshair() {
  QPixmap pixmap = Blank();
  QPainter p(&pixmap);
  const int c = 15;
  // With c = 15 the arms cover 3 to 11 and 19 to 27 on each axis, leaving a gap from 12 to 18
  // around the centre.
  const QRect arms[] = {QRect(c, 3, 1, 9), QRect(c, c + 4, 1, 9), QRect(3, c, 9, 1), QRect(c + 4, c, 9, 1)};
  // Each arm is first filled one pixel larger in white and then at its own size in black, which
  // leaves a one-pixel white edge.
  for (const QRect& arm : arms) p.fillRect(arm.adjusted(-1, -1, 1, 1), Qt::white);
  for (const QRect& arm : arms) p.fillRect(arm, Qt::black);
  p.fillRect(QRect(c, c, 1, 1), Qt::black);
  p.end();
  return QCursor(pixmap, c, c);
}

// The arrow pointing up and left, white with a black outline, tip at (1, 1).
void PaintArrow(QPainter& p) {
  QPainterPath arrow;
  arrow.moveTo(1, 1);
  arrow.lineTo(1, 17);
  arrow.lineTo(5, 13);
  arrow.lineTo(8, 20);
  arrow.lineTo(10, 19);
  arrow.lineTo(7, 12);
  arrow.lineTo(12, 12);
  arrow.closeSubpath();
  // Antialiasing is off so the outline falls on whole pixels.
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(Qt::white);
  p.drawPath(arrow);
}

QCursor DrawArrow(bool withFrame) {
  QPixmap pixmap = Blank();
  QPainter p(&pixmap);
  PaintArrow(p);
  if (withFrame) {
    // A small frame of alternating black and white dots below the arrow's tail.
    const QRect frame(13, 17, 12, 9);
    for (int x = frame.left(); x <= frame.right(); ++x)
      for (int y : {frame.top(), frame.bottom()}) p.fillRect(QRect(x, y, 1, 1), (x + y) % 2 ? Qt::white : Qt::black);
    for (int y = frame.top() + 1; y < frame.bottom(); ++y)
      for (int x : {frame.left(), frame.right()}) p.fillRect(QRect(x, y, 1, 1), (x + y) % 2 ? Qt::white : Qt::black);
  }
  p.end();
  return QCursor(pixmap, 1, 1);
}

}  // namespace

const QCursor& CropCursorShape(CropCursor cursor) {
  // The statics are built by the first call, and pixmaps need the GUI application, so that call
  // must come after the application exists.
  static const QCursor crosshair = DrawCrosshair();
  static const QCursor frameArrow = DrawArrow(true);
  static const QCursor moveArrow = DrawArrow(false);
  static const QCursor sizeDown(Qt::SizeFDiagCursor);
  static const QCursor sizeUp(Qt::SizeBDiagCursor);
  static const QCursor sizeVertical(Qt::SizeVerCursor);
  static const QCursor sizeHorizontal(Qt::SizeHorCursor);
  switch (cursor) {
    case CropCursor::Crosshair: return crosshair;
    case CropCursor::FrameArrow: return frameArrow;
    case CropCursor::MoveArrow: return moveArrow;
    case CropCursor::SizeTopLeftBottomRight: return sizeDown;
    case CropCursor::SizeTopRightBottomLeft: return sizeUp;
    case CropCursor::SizeVertical: return sizeVertical;
    case CropCursor::SizeHorizontal: return sizeHorizontal;
  }
  // Reached only for a value outside the enumeration.
  return crosshair;
}

}  // namespace vexlo
