#pragma once
// TInputNameForm: the modal prompt for the name of a new Images Library entry. Accepted
// is true only after Ok with a valid name (IsValidImageName); the name is the edit's
// text as typed. Enter in the edit acts as Ok.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <functional>

#include "app/dialogs/skinned_dialog.h"

namespace vexlo {

class TInputNameForm : public TSkinnedDialog {
 public:
  explicit TInputNameForm(QWidget* parent);

  bool Accepted = false;
  QString Name() const { return FlatEdit_ImageName->text(); }

  // Shows the refusal (text, caption) with an information icon; a message box unless
  // replaced.
  std::function<void(const QString& text, const QString& caption)> showInformation;

  QLineEdit* FlatEdit_ImageName;
  QPushButton* XiButton_Cancel;
  QPushButton* XiButton_Ok;

 protected:
  void CloseGlyphClick() override;
  void showEvent(QShowEvent* event) override;

 private:
  void OkClick();
};

}  // namespace vexlo
