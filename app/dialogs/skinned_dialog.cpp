/*
 * Common base of the skinned dialogs. The constructor fixes the size, applies the skin's palette
 * and font, adds the caption band with a close glyph wired to the virtual CloseGlyphClick, and
 * shapes the window. setVisible centres the window by its Placement just before it becomes
 * visible.
 */
#include "app/dialogs/skinned_dialog.h"

#include <QGuiApplication>
#include <QScreen>

#include "app/common/shape_window.h"
#include "app/common/skin_metrics.h"
#include "app/common/window_placement.h"

namespace vexlo {

TSkinnedDialog::TSkinnedDialog(QWidget* parent, int width, int height, const QString& caption,
                               Placement placement)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), placement_(placement) {
  // The size is fixed because ShapeWindow below shapes the window once, for this width and height.
  setFixedSize(width, height);
  setWindowTitle(caption);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, kSkinFace);
  pal.setColor(QPalette::WindowText, Qt::black);
  setPalette(pal);
  setAutoFillBackground(true);
  setFont(SkinFont(QStringLiteral("Trebuchet MS"), 12));

  Label_Caption = new CaptionBand(this, caption);
  Label_Caption->setObjectName("Label_Caption");
  Label_Caption->setGeometry(0, 0, width, kSkinCaptionHeight);
  DIBGlyphButton_Close = Glyph(Label_Caption, QStringLiteral("x"), QStringLiteral("Close"),
                               "DIBGlyphButton_Close", width - kSkinBorder - kSkinButtonStep);
  connect(DIBGlyphButton_Close, &QToolButton::clicked, this, [this] { CloseGlyphClick(); });
  ShapeWindow(this, width, height, kSkinCornerSize);
}

void TSkinnedDialog::CloseGlyphClick() { close(); }

void TSkinnedDialog::setVisible(bool visible) {
  if (visible && !isVisible()) {
    // centreOn_ is a QPointer, so a deleted centre widget reads as null and the parent is used
    // instead.
    QWidget* owner = centreOn_ ? centreOn_.data() : parentWidget();
    QRect area;
    // CentreOnParent with an owner centres on the owner's top-level frame. Otherwise, including
    // CentreOnParent with no owner, it centres on the owner's screen, or on the primary screen
    // when there is no owner.
    if (placement_ == Placement::CentreOnParent && owner) {
      area = owner->window()->frameGeometry();
    } else if (QScreen* s = owner ? owner->screen() : QGuiApplication::primaryScreen()) {
      area = s->availableGeometry();
    }
    // Placement happens only when the window is being shown and is not yet visible, so a later
    // show call does not move a window the user has dragged. It also needs a valid area.
    if (area.isValid()) {
      QRect r(QPoint(0, 0), size());
      // For a 387 by 174 window on a 1920 by 1040 area at the origin, the centre is (959, 519), so
      // the window's top-left becomes (766, 433).
      r.moveCenter(area.center());
      PlaceTopLevel(*this, r.topLeft());
    }
  }
  // The base call comes after placement so that the window maps at the new position.
  QDialog::setVisible(visible);
}

}  // namespace vexlo
