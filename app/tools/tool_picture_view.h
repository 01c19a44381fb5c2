#pragma once
// The picture view of the crop and resize tools: the picture at zoom 1 with scroll bars,
// centred while it is smaller than the view, on a checkerboard painted from the view's
// top-left. It does not pan: the mouse goes to the tool through the handlers below, in
// picture coordinates. It can show the crop selection's frame, inverted over the pixels
// on screen only.
#include <QMouseEvent>
#include <functional>
#include <optional>

#include "app/common/image_view32.h"
#include "app/tools/crop_selection.h"
#include "formats/loaders/bitmap32.h"

namespace vexlo {

// The picture as the view shows it (its alpha not shown).
QImage Image32Of(const TBitmap32& picture);

class ToolPictureView : public ImageView32 {
 public:
  explicit ToolPictureView(QWidget* parent = nullptr);

  void SetPicture(const TBitmap32& picture);
  // The frame of selection (picture coordinates), or none.
  void SetFrame(std::optional<Rect> selection);
  const std::optional<Rect>& Frame() const { return frame_; }
  // Where the picture lies in the view.
  QRect PictureRect() const;
  // A point of the view in picture coordinates.
  Point32 ToPicture(QPoint viewPoint) const;

  // Mouse events on the view, the position in picture coordinates.
  std::function<void(QMouseEvent* event, Point32 at)> onPress, onMove, onRelease;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void Forward(const std::function<void(QMouseEvent*, Point32)>& handler, QMouseEvent* event);

  std::optional<Rect> frame_;
};

}  // namespace vexlo
