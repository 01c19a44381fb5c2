/*
 * Draws a 32-bit image at a whole zoom factor in a scroll area whose scroll bars hold the offset
 * into the zoomed picture. Image, zoom and resize changes all refit the ranges through
 * UpdateScrollBars, and PictureOrigin turns the scroll values into a draw position, centring any
 * axis that fits. Wheel and drag move the bars through ScrollBy.
 */
#include "app/common/image_view32.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>

#include "app/common/bitmap_image.h"
#include "app/common/hand_cursors.h"

namespace vexlo {

ImageView32::ImageView32(QWidget* parent) : QAbstractScrollArea(parent) {
  setFocusPolicy(Qt::NoFocus);
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  viewport()->setCursor(OpenHandCursor());
  horizontalScrollBar()->setSingleStep(kWheelStep);
  verticalScrollBar()->setSingleStep(kWheelStep);
  UpdateScrollBars();
}

void ImageView32::SetBitmap(const Bitmap& picture) { SetImage(BitmapToImage32(picture)); }

void ImageView32::SetImage(const QImage& picture) {
  // Converted once here, so paint always draws an RGB32 image; a null image is kept as is.
  image_ = picture.isNull() || picture.format() == QImage::Format_RGB32 ? picture
                                                                         : picture.convertToFormat(QImage::Format_RGB32);
  UpdateScrollBars();
  viewport()->update();
}

// Width 40000 at scale 60000 gives 2.4e9, which is capped at 1073741823.
QSize ImageView32::ZoomedSize() const {
  // Capped so that the origin and scroll arithmetic stays within int.
  return QSize(int(std::min<int64_t>(int64_t(image_.width()) * scale_, INT32_MAX / 2)),
               int(std::min<int64_t>(int64_t(image_.height()) * scale_, INT32_MAX / 2)));
}

void ImageView32::UpdateScrollBars() {
  const QSize zoomed = ZoomedSize();
  const QSize view = viewport()->size();
  horizontalScrollBar()->setPageStep(view.width());
  verticalScrollBar()->setPageStep(view.height());
  // The range is how far the zoomed picture overhangs the view: a 300-pixel picture in a 200-pixel
  // view scrolls 0..100, and one that fits gets 0..0.
  horizontalScrollBar()->setRange(0, std::max(0, zoomed.width() - view.width()));
  verticalScrollBar()->setRange(0, std::max(0, zoomed.height() - view.height()));
}

void ImageView32::SetScale(int scale) {
  scale = std::max(1, scale);
  if (scale == scale_) return;
  // The picture point in the middle of the view, in picture pixels.
  const QPoint origin = PictureOrigin();
  const QPointF middle((viewport()->width() / 2.0 - origin.x()) / scale_,
                       (viewport()->height() / 2.0 - origin.y()) / scale_);
  scale_ = scale;
  UpdateScrollBars();
  // Scrolls the remembered point back to the middle: in a 400-wide view, picture x 50 at zoom 4
  // gives 50*4 - 200 = 0; the scroll bar clamps values outside its range.
  horizontalScrollBar()->setValue(int(middle.x() * scale_ - viewport()->width() / 2.0));
  verticalScrollBar()->setValue(int(middle.y() * scale_ - viewport()->height() / 2.0));
  viewport()->update();
}

void ImageView32::SetLinear(bool linear) {
  linear_ = linear;
  viewport()->update();
}

void ImageView32::SetBackground(const QBrush& brush) {
  background_ = brush;
  viewport()->update();
}

void ImageView32::ScrollBy(int dx, int dy) {
  horizontalScrollBar()->setValue(horizontalScrollBar()->value() + dx);
  verticalScrollBar()->setValue(verticalScrollBar()->value() + dy);
}

QPoint ImageView32::ScrollPosition() const {
  return QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

QPoint ImageView32::PictureOrigin() const {
  const QSize zoomed = ZoomedSize();
  const QSize view = viewport()->size();
  // An axis that fits is centred and ignores its scroll bar; otherwise the scroll value shifts the
  // picture left or up.
  const int x = zoomed.width() < view.width() ? (view.width() - zoomed.width()) / 2 : -horizontalScrollBar()->value();
  const int y = zoomed.height() < view.height() ? (view.height() - zoomed.height()) / 2 : -verticalScrollBar()->value();
  return QPoint(x, y);
}

void ImageView32::paintEvent(QPaintEvent* event) {
  QPainter p(viewport());
  p.fillRect(event->rect(), background_);
  if (image_.isNull()) return;
  p.setRenderHint(QPainter::SmoothPixmapTransform, linear_);
  p.drawImage(QRect(PictureOrigin(), ZoomedSize()), image_);
}

void ImageView32::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  UpdateScrollBars();
}

// Painting reads the scroll values, so a repaint is all a scroll needs; the viewport contents are
// not moved.
void ImageView32::scrollContentsBy(int, int) { viewport()->update(); }

void ImageView32::wheelEvent(QWheelEvent* event) {
  const QPoint angle = event->angleDelta();
  // A purely horizontal wheel uses its x delta; each event moves one 15-pixel step whatever its
  // size.
  const int delta = angle.y() != 0 ? angle.y() : angle.x();
  const int step = delta > 0 ? -kWheelStep : kWheelStep;
  if (event->modifiers() & Qt::ControlModifier) ScrollBy(step, 0);
  else ScrollBy(0, step);
  viewport()->repaint();
  event->accept();
}

void ImageView32::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    viewport()->setCursor(ClosedHandCursor());
    panOrigin_ = event->position().toPoint();
    panning_ = true;
  }
  event->accept();
}

void ImageView32::mouseMoveEvent(QMouseEvent* event) {
  if (panning_) {
    const QPoint at = event->position().toPoint();
    // Moving the mouse right by 10 scrolls left by 10, so the picture follows the hand; the origin
    // then advances.
    ScrollBy(panOrigin_.x() - at.x(), panOrigin_.y() - at.y());
    panOrigin_ = at;
    viewport()->update();
  }
  event->accept();
}

void ImageView32::mouseReleaseEvent(QMouseEvent* event) {
  // Any button's release ends a drag and restores the open hand.
  panning_ = false;
  viewport()->setCursor(OpenHandCursor());
  event->accept();
}

}  // namespace vexlo
