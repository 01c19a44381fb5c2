/*
 * The Ok/Cancel confirmation box: a question icon, a word-wrapped label and two buttons. Ok sets
 * Answer to kNotifyOk and accepts. Cancel and the close glyph set kNotifyCancel and reject.
 * Closing the box any other way, such as with Escape, calls reject without touching Answer, so it
 * stays kNotifyNoAnswer.
 */
#include "app/dialogs/notify_form.h"

#include <QStyle>

namespace vexlo {

TNotifyForm::TNotifyForm(QWidget* parent)
    : TSkinnedDialog(parent, 387, 174, QStringLiteral("Vexlo Pro"), Placement::CentreOnParent) {
  setObjectName("NotifyForm");
  auto* icon = new QLabel(this);
  icon->setObjectName("Image_Icon");
  icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
  icon->setGeometry(16, 44, 32, 32);
  Label_Info = new QLabel(this);
  Label_Info->setObjectName("Label_Info");
  Label_Info->setTextFormat(Qt::PlainText);
  Label_Info->setWordWrap(true);
  // Top-left alignment keeps a short question next to the icon instead of centred in the
  // 89-pixel-high area.
  Label_Info->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Label_Info->setGeometry(58, 44, 314, 89);
  XiButton_Cancel = new QPushButton(QStringLiteral("&Cancel"), this);
  XiButton_Cancel->setObjectName("XiButton_Cancel");
  XiButton_Cancel->setGeometry(206, 138, 80, 26);
  XiButton_Ok = new QPushButton(QStringLiteral("&Ok"), this);
  XiButton_Ok->setObjectName("XiButton_Ok");
  XiButton_Ok->setGeometry(294, 138, 80, 26);
  connect(XiButton_Ok, &QPushButton::clicked, this, [this] {
    Answer = kNotifyOk;
    accept();
  });
  connect(XiButton_Cancel, &QPushButton::clicked, this, [this] {
    Answer = kNotifyCancel;
    reject();
  });
}

// The close glyph counts as Cancel, the same as the Cancel button.
void TNotifyForm::CloseGlyphClick() {
  Answer = kNotifyCancel;
  reject();
}

}  // namespace vexlo
