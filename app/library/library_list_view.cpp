/*
 * Sets up the library's entry list and turns its Qt mouse, key and drop events into the window's
 * callbacks. Each callback runs after the base class has handled the event, so it sees the
 * selection already moved. pressed_ records a press still held, so a double click whose second
 * press never came as a press event still reaches onMouseDown once.
 */
#include "app/library/library_list_view.h"

#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

#include "app/common/video_panel_drag.h"

namespace vexlo {

LibraryListView::LibraryListView(QWidget* parent) : QTreeWidget(parent) {
  setColumnCount(1);
  setHeaderHidden(true);
  // With the last section not stretched, the only column keeps the fixed 180 pixels set next.
  header()->setStretchLastSection(false);
  setColumnWidth(0, 180);
  setRootIsDecorated(false);
  setItemsExpandable(false);
  setUniformRowHeights(true);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setContextMenuPolicy(Qt::NoContextMenu);  // the right press opens the list menu itself
  setAcceptDrops(true);
  viewport()->setAcceptDrops(true);
  setDragDropMode(QAbstractItemView::DropOnly);
  // The selection keeps its colour when the list loses the focus.
  QPalette pal = palette();
  pal.setColor(QPalette::Inactive, QPalette::Highlight, pal.color(QPalette::Active, QPalette::Highlight));
  pal.setColor(QPalette::Inactive, QPalette::HighlightedText, pal.color(QPalette::Active, QPalette::HighlightedText));
  setPalette(pal);
}

int LibraryListView::RowAt(QPoint viewportPoint) const {
  QTreeWidgetItem* item = itemAt(viewportPoint);
  return item ? indexOfTopLevelItem(item) : -1;
}

int LibraryListView::FirstSelectedRow() const {
  for (int row = 0; row < topLevelItemCount(); ++row)
    if (topLevelItem(row)->isSelected()) return row;
  return -1;
}

void LibraryListView::mousePressEvent(QMouseEvent* event) {
  pressed_ = true;
  QTreeWidget::mousePressEvent(event);
  if (onMouseDown) onMouseDown(event->button(), event->position().toPoint());
}

void LibraryListView::mouseReleaseEvent(QMouseEvent* event) {
  pressed_ = false;
  QTreeWidget::mouseReleaseEvent(event);
}

void LibraryListView::mouseDoubleClickEvent(QMouseEvent* event) {
  // The second press of a double click, unless it came as a press of its own already.
  if (!pressed_) mousePressEvent(event);
  pressed_ = false;
  QTreeWidget::mouseDoubleClickEvent(event);
  // Only a left double click is reported, while the press above is passed on for any button.
  if (event->button() == Qt::LeftButton && onDoubleClick) onDoubleClick();
}

void LibraryListView::keyReleaseEvent(QKeyEvent* event) {
  QTreeWidget::keyReleaseEvent(event);
  // Auto-repeated releases of a held key are not passed on, so a held key reports once, when it is
  // let go.
  if (!event->isAutoRepeat() && onKeyUp) onKeyUp(event->key());
}

void LibraryListView::dragEnterEvent(QDragEnterEvent* event) {
  // Accepting on enter and on every move keeps the drop offered. Any other drag is ignored and
  // gets no drop.
  if (IsVideoPanelDrag(event->mimeData())) event->acceptProposedAction();
  else event->ignore();
}

void LibraryListView::dragMoveEvent(QDragMoveEvent* event) {
  if (IsVideoPanelDrag(event->mimeData())) event->acceptProposedAction();
  else event->ignore();
}

void LibraryListView::dropEvent(QDropEvent* event) {
  if (!IsVideoPanelDrag(event->mimeData())) {
    event->ignore();
    return;
  }
  event->acceptProposedAction();
  if (onPanelDropped) onPanelDropped();
}

}  // namespace vexlo
