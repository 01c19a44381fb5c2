#pragma once
// A picture centred at its own size (no scaling) on black; it reports presses and
// moves of the mouse over it.
#include <QImage>
#include <QWidget>
#include <functional>

#include "platform/bitmap.h"

namespace vexlo {

class CentredPicture : public QWidget {
 public:
  explicit CentredPicture(QWidget* parent = nullptr);

  void SetBitmap(const Bitmap& picture);
  const QImage& Image() const { return image_; }
  // Where the picture's top-left corner lies.
  QPoint PictureOrigin() const;

  std::function<void()> onMousePress;
  std::function<void()> onMouseMove;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  QImage image_;
};

}  // namespace vexlo
