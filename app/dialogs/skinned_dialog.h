#pragma once
// The common frame of the small dialogs and the about box: a borderless window of a
// fixed client size with the rounded top of ShapeWindow, the skin's background and
// font, a caption band that shows the caption (also the window's title) and drags the
// window, and a close glyph (hint "Close") at the band's right end; sizes from
// skin_metrics.h.
#include <QDialog>
#include <QPointer>

#include "app/common/skin_widgets.h"

namespace vexlo {

class TSkinnedDialog : public QDialog {
 public:
  enum class Placement { CentreOnParent, CentreOnScreen };

  TSkinnedDialog(QWidget* parent, int width, int height, const QString& caption, Placement placement);

  // The window CentreOnParent centres on when it has no parent (a window that outlives
  // its owner is not parented to it).
  void SetCentreWidget(QWidget* widget) { centreOn_ = widget; }

  CaptionBand* Label_Caption;
  QToolButton* DIBGlyphButton_Close;

  // Shown, the window is first placed by its Placement, so that it maps there
  // (app/common/window_placement.h).
  void setVisible(bool visible) override;

 protected:
  // The close glyph's action; closes the window (as a rejection).
  virtual void CloseGlyphClick();

 private:
  Placement placement_;
  QPointer<QWidget> centreOn_;
};

}  // namespace vexlo
