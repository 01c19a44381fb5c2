#pragma once
// The skinned controls of the program's windows, drawn with plain painting: the
// caption band and its glyph buttons, the video area behind the panel, the position
// slider, and the skin's fonts.
#include <QPoint>
#include <QSlider>
#include <QToolButton>
#include <QWidget>
#include <functional>

namespace vexlo {

// A black area that moves its window when dragged with the left button (not while the
// window is maximised). The move starts once the pointer has gone the platform's drag
// distance, so a double-click still reaches the area. The window system moves the
// window where it can (app/common/window_manager_move.h); else the area moves it itself,
// by the pointer's way from the press, through the drag's queued events. Either way the
// window ends moved by the whole way from the press.
class DragArea : public QWidget {
 public:
  explicit DragArea(QWidget* parent, QColor colour = Qt::black);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  enum class Drag { None, Pressed, ByWindowManager, ByHand };
  QColor colour_;
  Drag drag_ = Drag::None;
  QPoint pressGlobal_;
  // The window's client area at the press: unlike its frame's corner, it does not shift
  // when Qt learns the window manager's frame late.
  QPoint pressWindowPos_;
};

// The caption band: its picture is the window's title.
class CaptionBand : public DragArea {
 public:
  CaptionBand(QWidget* parent, QString title);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString title_;
};

// The skin's colours: the face of panels and bars, and the frame of the secondary windows.
inline const QColor kSkinFace{0xE8, 0xE8, 0xE8};
inline const QColor kSkinFrame{0x2c, 0x2c, 0x34};

// Paints the widget's background in colour.
void FillBackground(QWidget* widget, const QColor& colour);

// A 19 x 19 glyph button of a caption band at (x, kSkinButtonTop), taking no focus.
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
