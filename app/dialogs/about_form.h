#pragma once
// TAboutForm: the modal about box, centred on the desktop: product, version and makers,
// the web and support-mail links, the running system and its memory, the scrolling
// credits and the notice about copying discs.
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "app/common/link_label.h"
#include "app/dialogs/credits_scroll_text.h"
#include "app/dialogs/skinned_dialog.h"

namespace vexlo {

class TAboutForm : public TSkinnedDialog {
 public:
  TAboutForm(QWidget* parent, UrlOpener openUrl);

  // Label_WinVersion's text, in lines of its width broken between words.
  void SetSystemText(const QString& text);

  QWidget* Panel1;
  CreditsScrollText* AAScrollText1;
  LinkLabel* Label_Web;
  LinkLabel* Label_Mail;
  QLabel* Label_WinVersion;
  QLabel* Label_Memory;
  QPlainTextEdit* FlatMemo1;
  QPushButton* XiButton_Ok;

 private:
  void FormCreate();
  UrlOpener openUrl_;
};

}  // namespace vexlo
