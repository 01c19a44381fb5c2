#include "app/dialogs/credits_scroll_text.h"

#include <QEvent>
#include <QPainter>

namespace vexlo {

CreditsScrollText::CreditsScrollText(QWidget* parent, QStringList lines)
    : QWidget(parent), lines_(std::move(lines)) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  scroller_ = std::make_unique<CreditsScroller>(height(), TextHeight());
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
    if (y + step > 0 && y < height()) p.drawText(QRect(0, y, width(), step), Qt::AlignHCenter | Qt::AlignVCenter, line);
    y += step;
  }
}

}  // namespace vexlo
