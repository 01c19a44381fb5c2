/*
 * Shows a video surface in a Qt widget. The surface is rebuilt on resize or by SetVideoSize, and
 * outside writers fill it with frames. PresentFrame schedules a repaint, and the repaint wraps the
 * locked pixels in a QImage and stretches them over the whole widget. Left presses are consumed by
 * the panel and, past the drag distance, start a copy drag carrying only the panel's MIME type.
 * Drags are accepted only when their source is a panel of this class.
 */
#include "app/playback/direct_draw_panel.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QImage>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace vexlo {

// For example 24 gives 32, 32 gives 32 and 16 stays 16.
int SurfaceBitsForScreenDepth(int depth) { return depth == 24 || depth == 32 ? 32 : depth; }

TDirectDrawPanel::TDirectDrawPanel(QWidget* parent, int surfaceBits)
    : QWidget(parent), surfaceBits_(surfaceBits) {
  // The video size starts as the widget's initial 100 x 100 and follows the widget until
  // SetVideoSize fixes it.
  resize(100, 100);
  videoWidth_ = width();
  videoHeight_ = height();
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAutoFillBackground(false);
  setAcceptDrops(true);
  setFocusPolicy(Qt::NoFocus);
}

void TDirectDrawPanel::SetVideoSize(int width, int height) {
  videoWidth_ = width;
  videoHeight_ = height;
  // Cleared so RebuildSurfaces replaces an existing surface, then set so later resizes keep this
  // size and surface.
  fixedSize_ = false;
  RebuildSurfaces();
  fixedSize_ = true;
}

void TDirectDrawPanel::RebuildSurfaces() {
  if (!fixedSize_ || !offscreen_) {
    offscreen_.reset();
    // std::max turns a zero or negative size into 1, so a surface always has at least one pixel.
    offscreen_ = std::make_shared<VideoSurface>(std::max(1, videoWidth_), std::max(1, videoHeight_),
                                                surfaceBits_);
  }
  // Nothing to clip: the widget system limits painting to the visible part.
}

void TDirectDrawPanel::PresentFrame() {
  emit framePresented();
  update();
}

void TDirectDrawPanel::paintEvent(QPaintEvent*) {
  // The local shared pointer keeps this surface alive for the whole paint even if offscreen_ is
  // replaced meanwhile.
  const std::shared_ptr<VideoSurface> surface = offscreen_;
  if (!surface) return;
  SurfaceLock lock(*surface);
  if (!lock) return;
  const SurfaceDesc& d = lock.desc();
  QImage::Format format;
  if (d.bitsPerPixel == 32) format = QImage::Format_RGB32;  // the fourth byte is never alpha
  else if (d.bitsPerPixel == 24) format = QImage::Format_BGR888;
  else return;
  // The QImage only wraps the locked bits without copying, so it must be drawn while lock is still
  // held.
  const QImage view(d.bits, d.width, d.height, d.pitch, format);
  QPainter painter(this);
  // Drawing into rect() scales the frame to the widget's size whatever the surface size is.
  painter.drawImage(rect(), view);
}

void TDirectDrawPanel::resizeEvent(QResizeEvent* event) {
  if (!fixedSize_) {
    videoWidth_ = width();
    videoHeight_ = height();
  }
  RebuildSurfaces();
  QWidget::resizeEvent(event);
}

// Presses, moves and releases stop here: the area behind the panel moves the window.
void TDirectDrawPanel::mousePressEvent(QMouseEvent* event) {
  pressed_ = event->button() == Qt::LeftButton;
  if (pressed_) pressPos_ = event->position().toPoint();
  event->accept();
}

void TDirectDrawPanel::mouseMoveEvent(QMouseEvent* event) {
  event->accept();
  if (!pressed_ || !(event->buttons() & Qt::LeftButton) ||
      (event->position().toPoint() - pressPos_).manhattanLength() < QApplication::startDragDistance())
    return;
  // Cleared so one press starts at most one drag.
  pressed_ = false;
  auto* drag = new QDrag(this);
  auto* mime = new QMimeData;
  mime->setData(kVideoPanelMimeType, QByteArray());
  drag->setMimeData(mime);
  // Emitted before exec so receivers can adjust the drag before it runs; exec blocks until the
  // drag ends.
  emit dragStarted(drag);
  drag->exec(Qt::CopyAction);
}

void TDirectDrawPanel::mouseReleaseEvent(QMouseEvent* event) {
  pressed_ = false;
  event->accept();
}

void TDirectDrawPanel::mouseDoubleClickEvent(QMouseEvent* event) {
  pressed_ = false;
  event->accept();
}

void TDirectDrawPanel::dragEnterEvent(QDragEnterEvent* event) {
  // Only drags from a TDirectDrawPanel are accepted; drops from anywhere else are refused here and
  // in dragMoveEvent.
  if (qobject_cast<TDirectDrawPanel*>(event->source())) event->acceptProposedAction();
  else event->ignore();
}

void TDirectDrawPanel::dragMoveEvent(QDragMoveEvent* event) {
  if (qobject_cast<TDirectDrawPanel*>(event->source())) event->acceptProposedAction();
  else event->ignore();
}

}  // namespace vexlo
