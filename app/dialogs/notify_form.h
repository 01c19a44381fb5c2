#pragma once
// TNotifyForm: the modal Ok/Cancel confirmation box. The caller writes the question into
// Label_Info, runs the box and takes Answer 1 (kNotifyOk) as yes.
#include <QLabel>
#include <QPushButton>
#include <cstdint>

#include "app/dialogs/notify_answer.h"
#include "app/dialogs/skinned_dialog.h"

namespace vexlo {

class TNotifyForm : public TSkinnedDialog {
 public:
  explicit TNotifyForm(QWidget* parent);

  // 0 until a button is used, 1 Ok, 2 Cancel or the close glyph.
  uint8_t Answer = kNotifyNoAnswer;

  QLabel* Label_Info;
  QPushButton* XiButton_Cancel;
  QPushButton* XiButton_Ok;

 protected:
  void CloseGlyphClick() override;
};

}  // namespace vexlo
