#pragma once
// TDirectDrawPanel: the widget the video is shown in. It owns an offscreen
// VideoSurface of the frame size that the play thread and the single-frame step write
// into, and presents it by painting the whole surface stretched onto the panel at
// every repaint (no background erase). A left press is the panel's own: once the
// pointer has gone the platform's drag distance it starts a drag of the panel itself
// (kVideoPanelMimeType), which the Images Library list accepts; it never moves the
// window, and a double-click on the panel does nothing.
#include <QPoint>
#include <QWidget>
#include <memory>

#include "app/common/video_panel_drag.h"
#include "app/playback/video_surface.h"

class QDrag;

namespace vexlo {

// Surface depth for a screen depth: 32 bits for 24 and 32 (X11's depth 24 stores
// 32-bit pixels), else the depth itself.
int SurfaceBitsForScreenDepth(int depth);

class TDirectDrawPanel : public QWidget {
  Q_OBJECT

 public:
  // surfaceBits: 24 or 32, the depth of every surface this panel creates.
  explicit TDirectDrawPanel(QWidget* parent = nullptr, int surfaceBits = 32);

  // Fixes the surface to the size (at least 1 x 1) and creates a new one.
  void SetVideoSize(int width, int height);
  // Creates the surface anew unless its size is fixed and it exists.
  void RebuildSurfaces();
  // Schedules a repaint that presents the surface.
  void PresentFrame();

  std::shared_ptr<VideoSurface> Offscreen() const { return offscreen_; }
  bool FixedSize() const { return fixedSize_; }
  int VideoWidth() const { return videoWidth_; }
  int VideoHeight() const { return videoHeight_; }

 signals:
  // A drag of the panel is about to run.
  void dragStarted(QDrag* drag);
  // PresentFrame was called: the surface as it is now is to be shown.
  void framePresented();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;

 private:
  int surfaceBits_;
  bool fixedSize_ = false;
  int videoWidth_ = 100;
  int videoHeight_ = 100;
  std::shared_ptr<VideoSurface> offscreen_;
  bool pressed_ = false;
  QPoint pressPos_;
};

}  // namespace vexlo
