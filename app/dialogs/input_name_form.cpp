/*
 * The name prompt. Ok checks the typed name with IsValidImageName; a refused name is reported
 * through showInformation, focus returns to the edit and the dialog stays open. A valid name sets
 * Accepted and accepts. Cancel and the close glyph both go through CloseGlyphClick, which clears
 * Accepted and rejects.
 */
#include "app/dialogs/input_name_form.h"

#include <QMessageBox>

#include "app/common/image_name_rule.h"

namespace vexlo {

TInputNameForm::TInputNameForm(QWidget* parent)
    : TSkinnedDialog(parent, 432, 148, QStringLiteral("Save to Images Library"), Placement::CentreOnParent) {
  setObjectName("InputNameForm");
  auto* label = new QLabel(QStringLiteral("Image Name"), this);
  label->setGeometry(15, 40, 200, 18);
  FlatEdit_ImageName = new QLineEdit(this);
  FlatEdit_ImageName->setObjectName("FlatEdit_ImageName");
  FlatEdit_ImageName->setGeometry(15, 60, 401, 24);
  XiButton_Cancel = new QPushButton(QStringLiteral("&Cancel"), this);
  XiButton_Cancel->setObjectName("XiButton_Cancel");
  XiButton_Cancel->setGeometry(248, 108, 80, 26);
  // A button that is not auto-default ignores Enter even when it has focus, so Enter reaches the
  // dialog and presses Ok.
  XiButton_Cancel->setAutoDefault(false);
  XiButton_Ok = new QPushButton(QStringLiteral("&Ok"), this);
  XiButton_Ok->setObjectName("XiButton_Ok");
  XiButton_Ok->setGeometry(336, 108, 80, 26);
  // Enter in the edit reaches the dialog, which presses its default button.
  XiButton_Ok->setDefault(true);
  connect(XiButton_Ok, &QPushButton::clicked, this, [this] { OkClick(); });
  connect(XiButton_Cancel, &QPushButton::clicked, this, [this] { CloseGlyphClick(); });
  // The default shows a message box parented to this dialog; assigning another function changes
  // only how the refusal is shown.
  showInformation = [this](const QString& text, const QString& caption) {
    QMessageBox::information(this, caption, text);
  };
}

void TInputNameForm::OkClick() {
  if (!IsValidImageName(Name().toStdString())) {
    if (showInformation) showInformation(QString::fromLatin1(kInvalidImageNameText), QString::fromLatin1(kImageNameCaption));
    FlatEdit_ImageName->setFocus();
    return;
  }
  Accepted = true;
  accept();
}

void TInputNameForm::CloseGlyphClick() {
  Accepted = false;
  reject();
}

void TInputNameForm::showEvent(QShowEvent* event) {
  // Focus is set at every showing, so typing always starts in the edit.
  QDialog::showEvent(event);
  FlatEdit_ImageName->setFocus();
}

}  // namespace vexlo
