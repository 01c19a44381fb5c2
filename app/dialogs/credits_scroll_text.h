#pragma once
// The about box's scrolling credits (AAScrollText1): centred white lines on black that
// move up one pixel every 30 ms and start again from the bottom once they are gone. A
// text wider than the view is shown in several lines, broken between words.
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <memory>

#include "app/dialogs/credits_scroller.h"

namespace vexlo {

class CreditsScrollText : public QWidget {
 public:
  CreditsScrollText(QWidget* parent, QStringList texts);

  // Puts the text just below the view and starts the steps; until then it stands still.
  void Start();
  // Stops the steps; the text stays where it is until Start.
  void Stop() { timer_.stop(); }
  const QTimer& Timer() const { return timer_; }
  const CreditsScroller& Scroller() const { return *scroller_; }
  int TextHeight() const;
  // The texts as given, and the lines they are shown in at the view's width and font.
  const QStringList& Texts() const { return texts_; }
  const QStringList& Lines() const { return lines_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void Restart();

  QStringList texts_;
  QStringList lines_;
  QTimer timer_;
  std::unique_ptr<CreditsScroller> scroller_;
};

}  // namespace vexlo
