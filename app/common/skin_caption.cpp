/*
 * Builds the caption band of a skinned window: three glyph buttons at its right, dragging
 * inherited from CaptionBand, and its own maximise that swaps the window between saved bounds and
 * its screen's work area. After any size change, the window's outline is reshaped and the band and
 * buttons refitted.
 */
#include "app/common/skin_caption.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>

#include "app/common/shape_window.h"
#include "app/common/skin_metrics.h"

namespace vexlo {

SkinCaption::SkinCaption(QWidget* window, const QString& title) : CaptionBand(window, title), window_(window) {
  setObjectName("Label_Caption");
  min_ = Glyph(this, QStringLiteral("_"), QStringLiteral("Minimiaze"), "DIBGlyphButton_Min", 0);
  // The form's own hint until the first maximise or restore.
  max_ = Glyph(this, QStringLiteral("\u25a1"), QStringLiteral("Minimiaze"), "DIBGlyphButton_Max", 0);
  close_ = Glyph(this, QStringLiteral("x"), QStringLiteral("Close"), "DIBGlyphButton_Close", 0);
  connect(min_, &QToolButton::clicked, window_, [this] { window_->showMinimized(); });
  connect(max_, &QToolButton::clicked, this, [this] { ToggleMaximized(); });
  connect(close_, &QToolButton::clicked, window_, [this] { window_->close(); });
  FitWindow();
}

void SkinCaption::FitWindow() {
  const int w = window_->width();
  setGeometry(0, 0, w, kSkinCaptionHeight);
  // Buttons step leftward from the right border: close one step in, maximise two, minimise three.
  close_->move(w - kSkinBorder - kSkinButtonStep, kSkinButtonTop);
  max_->move(w - kSkinBorder - 2 * kSkinButtonStep, kSkinButtonTop);
  min_->move(w - kSkinBorder - 3 * kSkinButtonStep, kSkinButtonTop);
  raise();
}

void SkinCaption::ToggleMaximized() {
  if (!maximized_) {
    restoreBounds_ = window_->geometry();
    QScreen* screen = window_->screen() ? window_->screen() : QGuiApplication::primaryScreen();
    // With no screen at all the window keeps its current bounds but still counts as maximised.
    const QRect work = screen ? screen->availableGeometry() : restoreBounds_;
    window_->setGeometry(work);
    max_->setToolTip(QStringLiteral("Restore"));
  } else {
    window_->setGeometry(restoreBounds_);
    max_->setToolTip(QStringLiteral("Maximize"));
  }
  ShapeWindow(window_, window_->width(), window_->height(), kSkinCornerSize);
  maximized_ = !maximized_;
  FitWindow();
}

void SkinCaption::mousePressEvent(QMouseEvent* event) {
  // A maximised window takes the press without starting a drag, so it is not moved off its work
  // area.
  if (maximized_) {
    event->accept();
    return;
  }
  CaptionBand::mousePressEvent(event);
}

void SkinCaption::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) ToggleMaximized();
  event->accept();
}

}  // namespace vexlo
