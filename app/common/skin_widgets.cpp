/*
 * Implements the skin's painted widgets: a drag area that moves its top-level window, the caption
 * band and video area built on it, glyph buttons, a font fallback, and a slider that ignores the
 * wheel. A drag runs press, move, release. The press records the pointer and the window's place.
 * The first move past the drag distance tries the window system's move; otherwise the area moves
 * the window itself on each later move. The release ends the drag.
 */
#include "app/common/skin_widgets.h"

#include <QApplication>
#include <QFontDatabase>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include "app/common/skin_metrics.h"
#include "app/common/window_manager_move.h"

namespace vexlo {

DragArea::DragArea(QWidget* parent, QColor colour) : QWidget(parent), colour_(colour) {
  setFocusPolicy(Qt::NoFocus);
}

void DragArea::mousePressEvent(QMouseEvent* event) {
  drag_ = Drag::None;
  // A maximised window is never dragged; its press goes on to QWidget as usual.
  if (event->button() == Qt::LeftButton && !window()->isMaximized()) {
    drag_ = Drag::Pressed;
    pressGlobal_ = event->globalPosition().toPoint();
    pressWindowPos_ = window()->geometry().topLeft();
    event->accept();
    return;
  }
  QWidget::mousePressEvent(event);
}

void DragArea::mouseMoveEvent(QMouseEvent* event) {
  const QPoint global = event->globalPosition().toPoint();
  // Computed on every move because it is also the place handed to the window system. Example:
  // press at (100,100) with the window at (50,40), pointer now at (130,95), gives dragged =
  // (50,40) + (30,-5) = (80,35).
  const QPoint dragged = pressWindowPos_ + (global - pressGlobal_);
  if (drag_ == Drag::Pressed && (event->buttons() & Qt::LeftButton) &&
      (global - pressGlobal_).manhattanLength() >= QApplication::startDragDistance()) {
    // Decided once per drag, since drag_ leaves Pressed here; a refused system move leaves every
    // later move to the branch below.
    drag_ = StartWindowManagerMove(*window(), dragged) ? Drag::ByWindowManager : Drag::ByHand;
  }
  // While the window system moves the window nothing happens here; setGeometry keeps the size and
  // places the client area, the same measure as pressWindowPos_.
  if (drag_ == Drag::ByHand) window()->setGeometry(QRect(dragged, window()->size()));
  QWidget::mouseMoveEvent(event);
}

void DragArea::mouseReleaseEvent(QMouseEvent* event) {
  // Any release ends the drag, whichever way the window was being moved.
  drag_ = Drag::None;
  QWidget::mouseReleaseEvent(event);
}

void DragArea::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), colour_);
}

CaptionBand::CaptionBand(QWidget* parent, QString title) : DragArea(parent), title_(std::move(title)) {}

void CaptionBand::paintEvent(QPaintEvent*) {
  QPainter p(this);
  QLinearGradient g(0, 0, 0, height());
  g.setColorAt(0, QColor(0x4a, 0x4a, 0x52));
  g.setColorAt(1, QColor(0x1c, 0x1c, 0x22));
  p.fillRect(rect(), g);
  p.setPen(QColor(0xe8, 0xe8, 0xe8));
  QFont f = font();
  f.setBold(true);
  f.setPixelSize(13);
  p.setFont(f);
  // The title is inset 10 pixels from the left and centred vertically in the band.
  p.drawText(rect().adjusted(10, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, title_);
}

void FillBackground(QWidget* widget, const QColor& colour) {
  QPalette pal = widget->palette();
  pal.setColor(QPalette::Window, colour);
  widget->setPalette(pal);
  // Without autoFillBackground the palette's Window colour set above would not be painted.
  widget->setAutoFillBackground(true);
}

QToolButton* Glyph(QWidget* parent, const QString& glyph, const QString& hint, const char* name, int x) {
  auto* b = new QToolButton(parent);
  b->setObjectName(name);
  b->setText(glyph);
  b->setToolTip(hint);
  // Only x comes from the caller; top 5 plus height 19 ends at 24, inside the 29-pixel caption
  // band.
  b->setGeometry(x, kSkinButtonTop, 19, 19);
  b->setFocusPolicy(Qt::NoFocus);
  b->setAutoRaise(true);
  b->setStyleSheet(QStringLiteral("QToolButton { color: #e8e8e8; border: 1px solid #707078; }"));
  return b;
}

QFont SkinFont(const QString& family, int pixelSize) {
  // The family must match an installed one exactly; otherwise the application font is used, so the
  // pixel size is applied either way.
  QFont f = QFontDatabase::families().contains(family) ? QFont(family) : QApplication::font();
  f.setPixelSize(pixelSize);
  return f;
}

VideoArea::VideoArea(QWidget* parent) : DragArea(parent) {}

void VideoArea::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::black);
  // The built-in picture, centred.
  const QRect logo(0, 0, 220, 60);
  QRect r = logo;
  // The 220 x 60 box is centred on the widget, whatever the widget's size.
  r.moveCenter(rect().center());
  p.setPen(QColor(0x60, 0x60, 0x68));
  p.drawRoundedRect(r, 6, 6);
  QFont f = font();
  f.setPixelSize(24);
  f.setBold(true);
  p.setFont(f);
  p.drawText(r, Qt::AlignCenter, QStringLiteral("Vexlo Pro"));
}

void VideoArea::mouseDoubleClickEvent(QMouseEvent* event) {
  // The callback is optional; an empty std::function is skipped.
  if (onDoubleClick) onDoubleClick();
  QWidget::mouseDoubleClickEvent(event);
}

PositionSlider::PositionSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
  setFocusPolicy(Qt::NoFocus);
}

// Ignoring the event passes it on to the parent, so the wheel never changes the slider's value.
void PositionSlider::wheelEvent(QWheelEvent* event) { event->ignore(); }

}  // namespace vexlo
