/*
 * Turns the rectangles of WindowShapeRects into one Qt region and sets it as the window's mask,
 * which limits both what is shown and where the mouse reaches the window.
 */
#include "app/common/shape_window.h"

#include <QRegion>
#include <QWidget>

#include "app/common/window_shape.h"

namespace vexlo {

QRegion WindowShapeRegion(int width, int height, int radius) {
  QRegion region;
  for (const ShapeRect& r : WindowShapeRects(width, height, radius))
    region += QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
  return region;
}

void ShapeWindow(QWidget* window, int width, int height, int radius) {
  window->update();
  window->setMask(WindowShapeRegion(width, height, radius));
}

}  // namespace vexlo
