#pragma once
// ListView1 of the Images Library window: a one-column list (180 pixels, no header) of
// entry names with a row icon, whole-row and multiple selection, read-only captions,
// the selection kept visible without the focus. It hands its presses (both of a double
// click), key releases and double-clicks to the window, and takes a drop only of the
// video panel's own drag.
#include <QTreeWidget>
#include <functional>

namespace vexlo {

class LibraryListView : public QTreeWidget {
 public:
  explicit LibraryListView(QWidget* parent);

  // The row at a point of the viewport, -1 for none.
  int RowAt(QPoint viewportPoint) const;
  // The lowest selected row, -1 for none.
  int FirstSelectedRow() const;

  // A button pressed at a point of the viewport, after the list has moved its selection.
  std::function<void(Qt::MouseButton button, QPoint viewportPoint)> onMouseDown;
  // A key released, after the list has moved its selection on the press.
  std::function<void(int qtKey)> onKeyUp;
  std::function<void()> onDoubleClick;
  // The video panel was dropped on the list.
  std::function<void()> onPanelDropped;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  bool pressed_ = false;  // a press not yet released
};

}  // namespace vexlo
