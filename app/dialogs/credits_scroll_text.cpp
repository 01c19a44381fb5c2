/*
 * Shows the credit texts as centred lines that scroll upward. The texts are wrapped into lines at
 * the widget's width with FitLines, and a CreditsScroller is built from the view height and the
 * height of all the lines. Each timer tick steps the scroller and repaints. A resize or font
 * change rebuilds both the lines and the scroller, which puts the text back below the view.
 */
#include "app/dialogs/credits_scroll_text.h"

#include <QEvent>
#include <QPainter>

#include "app/dialogs/fit_lines.h"

namespace vexlo {

CreditsScrollText::CreditsScrollText(QWidget* parent, QStringList texts)
    : QWidget(parent), texts_(std::move(texts)) {
  // This is allowed because paintEvent fills the whole rectangle black before drawing.
  setAttribute(Qt::WA_OpaquePaintEvent);
  Restart();
  timer_.setInterval(kCreditsStepMilliseconds);
  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, [this] {
    scroller_->Step();
    update();
  });
}

int CreditsScrollText::TextHeight() const { return static_cast<int>(lines_.size()) * fontMetrics().lineSpacing(); }

void CreditsScrollText::Start() {
  Restart();
  timer_.start();
}

void CreditsScrollText::Restart() {
  lines_.clear();
  for (const QString& text : texts_) lines_ << FitLines(text, fontMetrics(), width());
  // A new scroller starts the text just below the view; whether the timer is running does not
  // change.
  scroller_ = std::make_unique<CreditsScroller>(height(), TextHeight());
  update();
}

void CreditsScrollText::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Restart();
}

void CreditsScrollText::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::FontChange) Restart();
}

void CreditsScrollText::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::black);
  p.setPen(Qt::white);
  const int step = fontMetrics().lineSpacing();
  int y = scroller_->TextTop();
  for (const QString& line : lines_) {
    // Lines wholly outside the view are skipped. With a spacing of 15, a line at y = -15 has y +
    // step = 0, so it is not drawn.
    if (y + step > 0 && y < height()) p.drawText(QRect(0, y, width(), step), Qt::AlignHCenter | Qt::AlignVCenter, line);
    y += step;
  }
}

}  // namespace vexlo
