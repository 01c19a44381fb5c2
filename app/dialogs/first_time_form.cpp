/*
 * Lays out the first-run notice: a bold intro, then one group box for each run of consecutive
 * kFirstTimeLinks entries sharing a group title, with one LinkLabel per entry, and a Close button.
 * Clicking a link turns its page into a local file URL under the program folder and hands it to
 * the opener given to the constructor.
 */
#include "app/dialogs/first_time_form.h"

#include <QGroupBox>
#include <algorithm>
#include <cstring>

#include "app/dialogs/help_pages.h"

namespace vexlo {

TFirstTimeForm::TFirstTimeForm(QWidget* parent, UrlOpener openUrl)
    : TSkinnedDialog(parent, 408, 536, QStringLiteral("Welcome to Vexlo Pro"), Placement::CentreOnScreen),
      openUrl_(std::move(openUrl)) {
  setObjectName("FirstTimeForm");
  Label_Intro = new QLabel(QString::fromLatin1(kFirstTimeIntro), this);
  Label_Intro->setObjectName("Label_Intro");
  Label_Intro->setTextFormat(Qt::PlainText);
  Label_Intro->setWordWrap(true);
  QFont bold = font();
  bold.setBold(true);
  bold.setPixelSize(13);
  Label_Intro->setFont(bold);
  Label_Intro->setGeometry(20, 44, 368, 54);

  // Each group box holds the links of one group, 28 pixels apart.
  constexpr int kRow = 28;
  QGroupBox* box = nullptr;
  const char* group = nullptr;
  int y = 108, row = 0;
  for (const FirstTimeLink& link : kFirstTimeLinks) {
    // Titles are compared with strcmp, by content. The box height uses count_if over the whole
    // array, so it is right only while each group's entries are adjacent.
    if (!group || std::strcmp(group, link.group) != 0) {
      // Each next box starts 14 pixels below the previous one. The first box, with 2 links, is 30
      // + 2 × 28 = 86 high at y 108. The second starts at 208, is 30 + 7 × 28 = 226 high and ends
      // at 434, above the label at 452.
      if (box) y += box->height() + 14;
      group = link.group;
      const auto count = std::count_if(kFirstTimeLinks.begin(), kFirstTimeLinks.end(),
                                       [group](const FirstTimeLink& l) { return std::strcmp(l.group, group) == 0; });
      box = new QGroupBox(QString::fromLatin1(group), this);
      box->setGeometry(20, y, 368, 30 + static_cast<int>(count) * kRow);
      row = 0;
    }
    auto* label = new LinkLabel(QString::fromLatin1(link.caption), box);
    // Rows inside a box sit at 26, 54, 82 and so on.
    label->setGeometry(24, 26 + row++ * kRow, 320, 20);
    label->setToolTip(QString::fromLatin1(link.hint));
    // The lambda keeps the pointer to the table's static string, which outlives the window.
    const char* page = link.page;
    label->onClick = [this, page] {
      if (openUrl_) openUrl_(QUrl::fromLocalFile(QString::fromStdString(LocalPagePath(page))));
    };
    Links.push_back(label);
  }

  auto* again = new QLabel(QStringLiteral("You can open this notice again from Help > Knowledge Base."), this);
  again->setTextFormat(Qt::PlainText);
  again->setGeometry(20, 452, 368, 20);

  XiButton_Close = new QPushButton(QStringLiteral("&Close"), this);
  XiButton_Close->setObjectName("XiButton_Close");
  XiButton_Close->setGeometry(308, 494, 80, 26);
  XiButton_Close->setDefault(true);
  connect(XiButton_Close, &QPushButton::clicked, this, [this] { close(); });
}

}  // namespace vexlo
