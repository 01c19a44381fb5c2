/*
 * Shows a TBitmap32 in an ImageView32 over a checkerboard brush and draws the crop frame by XOR
 * over the image. Mouse events go to optional callbacks, with positions converted to picture
 * coordinates. SetPicture converts through Image32Of, and SetFrame repaints only when the frame
 * actually changes. paintEvent lets the base class paint first and then inverts the frame bands on
 * top.
 */
#include "app/tools/tool_picture_view.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>

#include "app/tools/selection_frame.h"

namespace vexlo {

namespace {

QBrush CheckerboardBrush() {
  // The pattern repeats every 16 pixels in each direction, so this 16 x 16 tile, repeated by the
  // brush, matches CheckerboardPixel at any view coordinate.
  QImage tile(2 * kCheckerCell, 2 * kCheckerCell, QImage::Format_RGB32);
  for (int y = 0; y < tile.height(); ++y)
    for (int x = 0; x < tile.width(); ++x) tile.setPixel(x, y, CheckerboardPixel(x, y));
  return QBrush(tile);
}

}  // namespace

QImage Image32Of(const TBitmap32& picture) {
  if (picture.Empty()) return QImage();
  QImage image(picture.Width(), picture.Height(), QImage::Format_RGB32);
  for (int y = 0; y < picture.Height(); ++y) {
    const Color32* in = picture.ScanLine(y);
    auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
    // Format_RGB32 needs the top byte set to 0xFF, so the source alpha is overwritten.
    for (int x = 0; x < picture.Width(); ++x) out[x] = in[x] | 0xFF000000u;
  }
  return image;
}

ToolPictureView::ToolPictureView(QWidget* parent) : ImageView32(parent) {
  SetBackground(CheckerboardBrush());
  viewport()->setCursor(Qt::ArrowCursor);
  viewport()->setMouseTracking(true);
}

void ToolPictureView::SetPicture(const TBitmap32& picture) { SetImage(Image32Of(picture)); }

void ToolPictureView::SetFrame(std::optional<Rect> selection) {
  if (selection == frame_) return;
  frame_ = selection;
  viewport()->update();
}

QRect ToolPictureView::PictureRect() const { return QRect(PictureOrigin(), Image().size()); }

Point32 ToolPictureView::ToPicture(QPoint viewPoint) const {
  const QPoint p = viewPoint - PictureOrigin();
  return {p.x(), p.y()};
}

void ToolPictureView::paintEvent(QPaintEvent* event) {
  ImageView32::paintEvent(event);
  if (!frame_ || Image().isNull()) return;
  QPainter p(viewport());
  p.setClipRegion(event->region());
  // White XOR inverts each pixel of the frame once.
  p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  const QPoint o = PictureOrigin();
  for (const Rect& band : FrameBands(*frame_))
    p.fillRect(QRect(o.x() + band.Left, o.y() + band.Top, band.Width(), band.Height()), Qt::white);
}

void ToolPictureView::Forward(const std::function<void(QMouseEvent*, Point32)>& handler, QMouseEvent* event) {
  if (handler) handler(event, ToPicture(event->position().toPoint()));
  // The event is accepted even without a handler, so it never reaches the parent widget.
  event->accept();
}

void ToolPictureView::mousePressEvent(QMouseEvent* event) { Forward(onPress, event); }
void ToolPictureView::mouseMoveEvent(QMouseEvent* event) { Forward(onMove, event); }
void ToolPictureView::mouseReleaseEvent(QMouseEvent* event) { Forward(onRelease, event); }

}  // namespace vexlo
