#pragma once
// TTipForm: the tip-of-the-day window, modeless and above other windows, centred on
// the main window. It shows the lines of vexlo.tip one at a time; when it closes it
// tells the main window (WM_TIP_CLOSED) whether "Don't display" is checked. While a
// modal window of the program blocks it, it stays on top no longer, so that the modal
// window it would cover opens above it.
#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <cstdint>
#include <functional>
#include <string>

#include "app/common/link_label.h"
#include "app/dialogs/skinned_dialog.h"
#include "app/dialogs/tip_list.h"

namespace vexlo {

class TTipForm : public TSkinnedDialog {
 public:
  // The main window's synchronous message handler.
  using MessageSink = std::function<intptr_t(uint32_t message, intptr_t wParam, intptr_t lParam)>;

  // Loads the tips of tipFile; with none, "Tip of the day" stays and the buttons do nothing.
  explicit TTipForm(const std::string& tipFile = DefaultTipFilePath());

  // The main window: the window centred on, the receiver of WM_TIP_CLOSED (while that
  // window exists) and the URL opener of "&Website". Empty arguments disconnect.
  void Connect(QWidget* mainWindow, MessageSink sendMessage, UrlOpener openUrl);

  bool DontDisplay() const { return TBXCheckBox_DonotDisplay->isChecked(); }
  void SetDontDisplay(bool value) { TBXCheckBox_DonotDisplay->setChecked(value); }
  const TipList& Tips() const { return tips_; }

  QLabel* Label_Tip;
  QPushButton* XiButton_Previous;
  QPushButton* XiButton_Next;
  QPushButton* XiButton_Website;
  QPushButton* XiButton_Close;
  QCheckBox* TBXCheckBox_DonotDisplay;

 protected:
  bool event(QEvent* event) override;

 private:
  void ShowTip();
  void SetStaysOnTop(bool on);
  void FormClose();

  TipList tips_;
  QPointer<QWidget> mainWindow_;
  MessageSink sendMessage_;
  UrlOpener openUrl_;
};

}  // namespace vexlo
