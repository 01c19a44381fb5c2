/*
 * Shows a bitmap, converted to a 32-bit image, centred at its own size on black, and passes mouse
 * presses and moves to optional callbacks; painting and callers share PictureOrigin.
 */
#include "app/common/centred_picture.h"

#include <QMouseEvent>
#include <QPainter>

#include "app/common/bitmap_image.h"

namespace vexlo {

CentredPicture::CentredPicture(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
  setFocusPolicy(Qt::NoFocus);
}

void CentredPicture::SetBitmap(const Bitmap& picture) {
  image_ = BitmapToImage32(picture);
  update();
}

QPoint CentredPicture::PictureOrigin() const {
  // A 100-wide image in an 80-wide widget gives x = -10, so it overhangs both sides equally.
  return QPoint((width() - image_.width()) / 2, (height() - image_.height()) / 2);
}

void CentredPicture::paintEvent(QPaintEvent* event) {
  QPainter p(this);
  p.fillRect(event->rect(), Qt::black);
  if (!image_.isNull()) p.drawImage(PictureOrigin(), image_);
}

void CentredPicture::mousePressEvent(QMouseEvent* event) {
  event->accept();
  if (onMousePress) onMousePress();
}

void CentredPicture::mouseMoveEvent(QMouseEvent* event) {
  event->accept();
  if (onMouseMove) onMouseMove();
}

}  // namespace vexlo
