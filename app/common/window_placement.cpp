#include "app/common/window_placement.h"

#include <QGuiApplication>
#include <QPoint>
#include <QWidget>

namespace vexlo {

void PlaceTopLevel(QWidget& window, const QPoint& topLeft) {
  if (window.pos() == topLeft) return;
  window.move(topLeft);
  if (window.testAttribute(Qt::WA_WState_Created) && !window.isVisible() &&
      QGuiApplication::platformName() == QLatin1String("xcb"))
    QGuiApplication::sync();
}

}  // namespace vexlo
