#pragma once
// The about box's scrolling credits (AAScrollText1): centred white lines on black that
// move up one pixel every 30 ms and start again from the bottom once they are gone.
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <memory>

#include "app/dialogs/credits_scroller.h"

namespace vexlo {

class CreditsScrollText : public QWidget {
 public:
  CreditsScrollText(QWidget* parent, QStringList lines);

  // Puts the text just below the view and starts the steps; until then it stands still.
  void Start();
  const QTimer& Timer() const { return timer_; }
  const CreditsScroller& Scroller() const { return *scroller_; }
  int TextHeight() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void Restart();

  QStringList lines_;
  QTimer timer_;
  std::unique_ptr<CreditsScroller> scroller_;
};

}  // namespace vexlo
