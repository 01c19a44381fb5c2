#pragma once
// A scrollable, zoomable view of a 32-bit picture: the picture drawn at a whole zoom
// factor (nearest-neighbour or linear stretch), centred while it is smaller than the
// view, on a background brush (black unless set). The left button drags the picture
// (closed hand while dragging, open hand otherwise); the wheel scrolls by 15 pixels,
// vertically, or horizontally with Ctrl. The view takes no keyboard focus.
#include <QAbstractScrollArea>
#include <QBrush>
#include <QImage>

#include "platform/bitmap.h"

namespace vexlo {

class ImageView32 : public QAbstractScrollArea {
 public:
  static constexpr int kWheelStep = 15;

  explicit ImageView32(QWidget* parent = nullptr);

  // The picture shown, kept as a 32-bit copy; the zoom, filter and background stay.
  void SetBitmap(const Bitmap& picture);
  void SetImage(const QImage& picture);
  const QImage& Image() const { return image_; }

  // Zoom factor, at least 1; the point in the middle of the view stays there.
  int Scale() const { return scale_; }
  void SetScale(int scale);
  // Linear stretch when true, nearest neighbour when false.
  bool Linear() const { return linear_; }
  void SetLinear(bool linear);
  void SetBackground(const QBrush& brush);

  // Moves the visible part by (dx, dy) pixels of the zoomed picture, within the
  // scroll range (positive: the picture moves left or up).
  void ScrollBy(int dx, int dy);
  QPoint ScrollPosition() const;
  // Where the picture's top-left corner lies in the view.
  QPoint PictureOrigin() const;
  bool Panning() const { return panning_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  QSize ZoomedSize() const;
  void UpdateScrollBars();

  QImage image_;
  int scale_ = 1;
  bool linear_ = false;
  QBrush background_{Qt::black};
  bool panning_ = false;
  QPoint panOrigin_;
};

}  // namespace vexlo
