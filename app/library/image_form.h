#pragma once
// TImageForm: the Images Library window, a borderless skinned window of 218 x 571 that
// the main window docks at its right edge. It lists the entries by name, shows the
// selected entry's thumbnail and offers the commands on one entry and on the list. It
// holds no library data and carries out no command: the main window fills the list and
// the preview, and every user action here is one synchronous message to the main window.
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>
#include <QWidget>
#include <array>
#include <cstdint>

#include "app/common/skin_widgets.h"
#include "app/common/window_messages.h"
#include "app/library/library_list_view.h"

namespace vexlo {

class Bitmap;

inline constexpr int kImageFormWidth = 218;
inline constexpr int kImageFormHeight = 571;

class TImageForm : public QWidget {
 public:
  explicit TImageForm(QWidget* parent = nullptr);

  // The receiver of the window's messages; empty disconnects.
  void Connect(WindowMessageHandler sendMessage) { sendMessage_ = std::move(sendMessage); }

  // The entry shown in the preview and acted on by the entry commands, -1 for none.
  int CurrentEntry = -1;

  // The main window's hold on the list and the preview.
  void AddRow(const QString& caption);
  void RemoveRow(int row);
  void ClearRows();
  // Selects row alone, makes it the current item and scrolls to it.
  void SelectRow(int row);
  // Shows picture centred in the preview; null (or empty) removes it.
  void SetPreview(const Bitmap* picture);
  bool HasPreview() const;

  // One copy of the entry-command group: four entries that are enabled together.
  struct EntryCommands {
    QAction* SeeLarger;
    QMenu* Save;
    QMenu* Export;
    QMenu* Wallpaper;
  };
  enum EntryCommandCopy { kActionMenu = 0, kPreviewMenu = 1, kListMenu = 2 };
  const EntryCommands& EntryCommandsOf(EntryCommandCopy copy) const { return entryCommands_[copy]; }
  // Whether all four entries of a copy are enabled (they change together).
  bool EntryCommandsEnabled(EntryCommandCopy copy) const;

  CaptionBand* Label_Caption;
  QToolButton* DIBGlyphButton_Min;  // hidden
  QToolButton* DIBGlyphButton_Max;  // hidden
  QToolButton* DIBGlyphButton_Close;
  QMenuBar* TBXToolbar1;
  QMenu* TBXSubmenuItem_Edit;
  QAction* TBXItem_Delete;
  QAction* TBXItem_Clear;
  QMenu* TBXSubmenuItem_Action;
  LibraryListView* ListView1;
  QWidget* Panel1;
  QLabel* Image_Preview;
  QLabel* Label_SeeLarger;
  QMenu* TBXPopupMenu_ImagePreview;
  QMenu* TBXPopupMenu_ListView;

 private:
  EntryCommands AddEntryCommands(QMenu* menu);
  void SetEntryCommandsEnabled(EntryCommandCopy copy, bool enabled);
  void Send(uint32_t message, intptr_t wParam, intptr_t lParam);
  // An entry command: sent only while there is a current entry.
  void SendCommand(intptr_t code);
  void ListMouseDown(Qt::MouseButton button, QPoint viewportPoint);
  void ListKeyUp(int qtKey);
  void PreviewContextPopup(QPoint at);

  WindowMessageHandler sendMessage_;
  std::array<EntryCommands, 3> entryCommands_{};
  QIcon rowIcon_;
};

}  // namespace vexlo
