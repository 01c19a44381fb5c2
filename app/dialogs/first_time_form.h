#pragma once
// TFirstTimeForm: the first-run notice, modal, centred on the desktop: the intro text
// and two groups of links that open pages of the html folder beside the program.
#include <QLabel>
#include <QPushButton>
#include <vector>

#include "app/common/link_label.h"
#include "app/dialogs/skinned_dialog.h"

namespace vexlo {

class TFirstTimeForm : public TSkinnedDialog {
 public:
  TFirstTimeForm(QWidget* parent, UrlOpener openUrl);

  QLabel* Label_Intro;
  // One per entry of kFirstTimeLinks, in its order.
  std::vector<LinkLabel*> Links;
  QPushButton* XiButton_Close;

 private:
  UrlOpener openUrl_;
};

}  // namespace vexlo
