#pragma once
// The skinned controls of the main window, drawn with plain painting: the caption
// band, the video area behind the panel, and the position slider.
#include <QSlider>
#include <QWidget>
#include <functional>

namespace vexlo {

// A black area that a left press turns into a window drag.
class DragArea : public QWidget {
 public:
  explicit DragArea(QWidget* parent, QColor colour = Qt::black);
  std::function<void()> onDragStart;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor colour_;
};

// The caption band: its picture is the title.
class CaptionBand : public DragArea {
 public:
  explicit CaptionBand(QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// Image32_Main: shows a picture centred until a video is opened; double-click opens one.
class VideoArea : public DragArea {
 public:
  explicit VideoArea(QWidget* parent);
  std::function<void()> onDoubleClick;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
};

// The position slider: takes no keyboard focus and leaves the wheel to the window.
class PositionSlider : public QSlider {
 public:
  explicit PositionSlider(QWidget* parent);

 protected:
  void wheelEvent(QWheelEvent* event) override;
};

}  // namespace vexlo
