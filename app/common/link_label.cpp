/*
 * A plain-text label styled as a link, underlined and dark blue under the pointing-hand cursor.
 */
#include "app/common/link_label.h"

#include <QMouseEvent>

namespace vexlo {

LinkLabel::LinkLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
  setTextFormat(Qt::PlainText);
  setCursor(Qt::PointingHandCursor);
  QFont f = font();
  f.setUnderline(true);
  setFont(f);
  QPalette pal = palette();
  pal.setColor(QPalette::WindowText, QColor(0x10, 0x30, 0xA0));
  setPalette(pal);
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event) {
  // Checking the release point lets a press dragged off the label cancel the click.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onClick) onClick();
  QLabel::mouseReleaseEvent(event);
}

}  // namespace vexlo
