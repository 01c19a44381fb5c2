/*
 * Builds the modeless tip-of-the-day dialog: a painted card with a heading and the tip label, a
 * "Don't display" check box, and four buttons placed at fixed pixel positions. The tips live in a
 * TipList loaded once in the constructor. Previous and Next move its index, and ShowTip copies the
 * current line into the label. Connect may come after construction because every callback is
 * checked before use. The finished signal leads to FormClose, which reports the check box state,
 * and event drops and restores the stay-on-top flag around modal blocking.
 */
#include "app/dialogs/tip_form.h"

#include <QEvent>
#include <QPainter>
#include <QWindow>

#include "app/common/maker_addresses.h"
#include "app/common/window_messages.h"

namespace vexlo {

namespace {

// The white card behind the tip, with a light bulb at its left.
class TipCard : public QWidget {
 public:
  explicit TipCard(QWidget* parent) : QWidget(parent) {}

 protected:
  // Paints in card coordinates. The frame rectangle is shrunk by one pixel so its right and bottom
  // edges fall inside the widget. The bulb's glass spans about x 38 to 82, which leaves the text
  // area from x 150 clear.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), Qt::white);
    p.setPen(QColor(0xA0, 0xA0, 0xA8));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    // The bulb: glass, glow and screw base.
    const QPointF c(60, 48);
    QRadialGradient glow(c, 30);
    glow.setColorAt(0, QColor(0xFF, 0xF4, 0xB0));
    glow.setColorAt(1, QColor(0xF0, 0xC0, 0x30));
    p.setBrush(glow);
    p.setPen(QPen(QColor(0x90, 0x70, 0x10), 1.5));
    p.drawEllipse(c, 22, 24);
    p.setBrush(QColor(0x80, 0x80, 0x88));
    p.setPen(Qt::NoPen);
    // Three base bands sit at y 74, 81 and 88, just under the glass, whose lower edge is at 48 +
    // 24 = 72.
    for (int i = 0; i < 3; ++i) p.drawRoundedRect(QRectF(50, 74 + i * 7, 20, 5), 2, 2);
  }
};

}  // namespace

TTipForm::TTipForm(const std::string& tipFile)
    : TSkinnedDialog(nullptr, 444, 207, QStringLiteral("Tip of The Day"), Placement::CentreOnParent) {
  setObjectName("TipForm");
  setWindowFlag(Qt::WindowStaysOnTopHint);
  setModal(false);

  auto* card = new TipCard(this);
  card->setGeometry(10, 37, 424, 124);
  auto* heading = new QLabel(QStringLiteral("Did you know..."), card);
  QFont bold = font();
  bold.setBold(true);
  bold.setPixelSize(14);
  heading->setFont(bold);
  heading->setGeometry(150, 8, 217, 20);
  Label_Tip = new QLabel(QStringLiteral("Tip of the day"), card);
  Label_Tip->setObjectName("Label_Tip");
  Label_Tip->setTextFormat(Qt::PlainText);
  Label_Tip->setWordWrap(true);
  Label_Tip->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Label_Tip->setGeometry(150, 34, 217, 81);

  TBXCheckBox_DonotDisplay = new QCheckBox(QStringLiteral("Don't display"), this);
  TBXCheckBox_DonotDisplay->setObjectName("TBXCheckBox_DonotDisplay");
  TBXCheckBox_DonotDisplay->setGeometry(12, 172, 112, 22);
  // Buttons are 72 pixels wide on an x step of 78, so the four start at 128, 206, 284 and 362, and
  // the last ends at 434, the card's right edge (10 + 424).
  auto button = [this](const QString& text, const char* name, int x) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(name);
    b->setGeometry(x, 170, 72, 26);
    return b;
  };
  XiButton_Previous = button(QStringLiteral("&Previous"), "XiButton_Previous", 128);
  XiButton_Next = button(QStringLiteral("&Next"), "XiButton_Next", 206);
  XiButton_Website = button(QStringLiteral("&Website"), "XiButton_Website", 284);
  XiButton_Close = button(QStringLiteral("&Close"), "XiButton_Close", 362);

  connect(XiButton_Next, &QPushButton::clicked, this, [this] {
    // Returning early keeps the placeholder text when no tips loaded; ShowTip would otherwise
    // replace it with an empty string.
    if (tips_.Empty()) return;
    tips_.Next();
    ShowTip();
  });
  connect(XiButton_Previous, &QPushButton::clicked, this, [this] {
    if (tips_.Empty()) return;
    tips_.Previous();
    ShowTip();
  });
  connect(XiButton_Website, &QPushButton::clicked, this, [this] {
    // Does nothing until Connect has supplied an opener.
    if (openUrl_) openUrl_(QUrl(QString::fromLatin1(kTarnwellUrl)));
  });
  connect(XiButton_Close, &QPushButton::clicked, this, [this] { close(); });
  // Every way of closing (button, glyph, Esc, the main window closing it) ends here.
  connect(this, &QDialog::finished, this, [this] { FormClose(); });

  // Loaded after the connections are made; the label text is replaced only when at least one tip
  // exists.
  tips_.LoadFromFile(tipFile);
  if (!tips_.Empty()) ShowTip();
}

void TTipForm::Connect(QWidget* mainWindow, MessageSink sendMessage, UrlOpener openUrl) {
  SetCentreWidget(mainWindow);
  // A QPointer reads null once the main window is destroyed, and FormClose then sends nothing.
  mainWindow_ = mainWindow;
  sendMessage_ = std::move(sendMessage);
  openUrl_ = std::move(openUrl);
}

bool TTipForm::event(QEvent* event) {
  // Every modal window of the program blocks the tip window while it is open.
  if (event->type() == QEvent::WindowBlocked) SetStaysOnTop(false);
  if (event->type() == QEvent::WindowUnblocked) SetStaysOnTop(true);
  return TSkinnedDialog::event(event);
}

void TTipForm::SetStaysOnTop(bool on) {
  const Qt::WindowFlags flags = windowFlags().setFlag(Qt::WindowStaysOnTopHint, on);
  // Skips the work when the flag already has the wanted value, as with a repeated unblock.
  if (flags == windowFlags()) return;
  // Changed in place: setWindowFlags would hide the window and show it again.
  overrideWindowFlags(flags);
  // The native window may not exist before the dialog is first shown; then only the widget's
  // recorded flags change, and Qt uses them when it creates the window.
  if (QWindow* window = windowHandle()) window->setFlags(flags);
}

void TTipForm::ShowTip() { Label_Tip->setText(QString::fromStdString(tips_.Current())); }

void TTipForm::FormClose() {
  // wParam is 1 when "Don't display" is checked and 0 otherwise; lParam is always 0.
  if (mainWindow_ && sendMessage_) sendMessage_(WM_TIP_CLOSED, DontDisplay() ? 1 : 0, 0);
}

}  // namespace vexlo
