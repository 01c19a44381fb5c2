/*
 * Moves a top-level window before it is shown, first destroying a hidden window's native window so
 * it is recreated in the new place.
 */
#include "app/common/window_placement.h"

#include <QPoint>
#include <QWidget>
#include <QWindow>

namespace vexlo {

void PlaceTopLevel(QWidget& window, const QPoint& topLeft) {
  if (window.pos() == topLeft) return;
  if (!window.isVisible()) {
    if (QWindow* handle = window.windowHandle(); handle && handle->handle()) handle->destroy();
  }
  window.move(topLeft);
}

}  // namespace vexlo
