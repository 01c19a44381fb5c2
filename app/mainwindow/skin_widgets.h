#pragma once
// The skinned controls of the program's windows, drawn with plain painting: the
// caption band and its glyph buttons, the video area behind the panel, the position
// slider, and the skin's fonts.
#include <QSlider>
#include <QToolButton>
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
  explicit CaptionBand(QWidget* parent, QString title = QStringLiteral("Vexlo Pro v2.2"));

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString title_;
};

// A 19 x 19 glyph button of a caption band at (x, 5), taking no focus.
QToolButton* Glyph(QWidget* parent, const QString& glyph, const QString& hint, const char* name, int x);

// The font family at pixelSize pixels, or the application's font at that size when the
// family is not installed.
QFont SkinFont(const QString& family, int pixelSize);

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
