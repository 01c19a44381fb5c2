#pragma once
// The caption band of the skinned secondary windows such as the viewer: the skin's
// caption height across the top of its window, with minimise, maximise/restore and
// close buttons at the right. It drags the window unless the window is maximised; a
// double-click maximises or restores it.
#include <QRect>
#include <QToolButton>

#include "app/common/skin_widgets.h"

namespace vexlo {

class SkinCaption : public CaptionBand {
 public:
  // Joins window at its top showing title; the buttons minimise (the window alone),
  // maximise or restore, and close it.
  SkinCaption(QWidget* window, const QString& title);

  QToolButton* MinButton() const { return min_; }
  QToolButton* MaxButton() const { return max_; }
  QToolButton* CloseButton() const { return close_; }

  bool Maximized() const { return maximized_; }
  // The window's bounds before it was maximised.
  QRect RestoreBounds() const { return restoreBounds_; }
  // Not maximised: remembers the bounds, covers the work area of the window's
  // screen and sets the maximise button's hint to "Restore". Maximised: puts the
  // window back to the remembered bounds, hint "Maximize". Either way the window's
  // outline is made again for its new size.
  void ToggleMaximized();
  // Spans the window's width with the buttons at the right; the window calls it
  // when it is resized.
  void FitWindow();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  QWidget* window_;
  QToolButton* min_;
  QToolButton* max_;
  QToolButton* close_;
  bool maximized_ = false;
  QRect restoreBounds_;
};

}  // namespace vexlo
