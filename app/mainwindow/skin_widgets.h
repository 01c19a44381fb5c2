#pragma once
// The skinned controls of the main window, drawn with plain painting: the caption
// band, the video area behind the panel, and the position slider.
#include <QPoint>
#include <QSlider>
#include <QWidget>
#include <functional>

namespace vexlo {

// A black area that moves its window when dragged with the left button (not while the
// window is maximised). The move starts once the pointer has gone the platform's drag
// distance, so a double-click still reaches the area; the window manager moves the
// window where there is one, else the area moves it itself.
class DragArea : public QWidget {
 public:
  explicit DragArea(QWidget* parent, QColor colour = Qt::black);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  enum class Drag { None, Pressed, ByHand };
  QColor colour_;
  Drag drag_ = Drag::None;
  QPoint pressGlobal_;
  QPoint pressWindowPos_;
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
