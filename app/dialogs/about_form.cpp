/*
 * Builds the about box: a black left panel with a painted picture and the scrolling credits, and a
 * right column with the product texts, two link labels, the system and memory labels, a red
 * read-only notice and Ok. The links do nothing themselves; each click hands a URL to the opener
 * given to the constructor, and with no opener set nothing happens. The constructor creates every
 * widget and only then calls FormCreate, because FormCreate writes into Label_WinVersion,
 * Label_Memory and AAScrollText1. SetSystemText breaks the system text itself with FitLines
 * instead of relying on the label's own wrapping.
 */
#include "app/dialogs/about_form.h"

#include <QFrame>
#include <QPainter>

#include "app/common/maker_addresses.h"
#include "app/dialogs/fit_lines.h"
#include "app/dialogs/system_info.h"

namespace vexlo {

namespace {

// Joined with newlines into FlatMemo1 in the constructor, one notice line per memo line.
const char* const kNoticeLines[] = {
    "PLEASE REMEMBER, COPYING DVD IS ILLEGAL!",
    "DON'T COPY DVD AND",
    "DON'T BROADCAST ANY ILLEGAL DVD COPIES!",
    "DON'T BROADCAST ANY IMAGES CAPTURED FROM ",
    "ANY DVD WITH VEXLO PRO!",
    "PLEASE KEEP IT IN MIND, DON'T BREAK LAWS, THANKS!",
};

// Each text within the credits' 153-pixel width in the skin's 12-pixel font.
const char* const kCredits[] = {
    "Vexlo Pro 2.2", "", "a video frame grabber", "by Tarnwell", "", "Video decoding", "the quillon",
    "MPEG-2 decoder", "", "Pictures written", "BMP, JPEG, PNG, GIF", "PDF and HTML pages", "", "Pictures read",
    "by the tools", "BMP, JPEG, PNG, GIF,", "ICO, PSD, WBMP,", "TIFF and more", "", "Built with", "Qt 6, libjpeg,",
    "zlib, libtiff", "", "Thank you for", "choosing Vexlo Pro!",
};

// Image3: the panel's picture, a strip of film under the product's name.
class AboutPicture : public QWidget {
 public:
  explicit AboutPicture(QWidget* parent) : QWidget(parent) {}

 protected:
  // The gradient has stops only at 0 and 0.5, so from half the height down it stays black. The
  // credits at panel row 200 therefore sit on plain black, since the picture starts at row 1 and
  // is 377 high, making its middle about row 188.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, QColor(0x20, 0x30, 0x58));
    g.setColorAt(0.5, Qt::black);  // black behind the credits
    p.fillRect(rect(), g);
    // The strip runs from row 96 to 160. Its holes are 9 by 7, one every 18 pixels from x 6, and
    // they sit 4 pixels inside each edge: the bottom row is 160 - 11 = 149 to 156.
    const QRectF strip(0, 96, width(), 64);
    p.fillRect(strip, QColor(0x18, 0x18, 0x1C));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xD8, 0xD8, 0xD0));
    for (int x = 6; x < width(); x += 18) {
      p.drawRoundedRect(QRectF(x, strip.top() + 4, 9, 7), 2, 2);
      p.drawRoundedRect(QRectF(x, strip.bottom() - 11, 9, 7), 2, 2);
    }
    // Three 64 by 34 frames at x 8, 78 and 148, filling rows 111 to 145 and leaving 15 pixels
    // below them. The last frame ends at x 212, inside the 222-pixel width.
    const QColor frames[] = {QColor(0x3A, 0x6E, 0xA8), QColor(0xC8, 0x78, 0x30), QColor(0x4C, 0x9A, 0x5A)};
    for (int i = 0; i < 3; ++i) {
      p.setBrush(frames[i]);
      p.drawRect(QRectF(8 + i * 70, strip.top() + 15, 64, 34));
    }
    QFont f = font();
    f.setPixelSize(30);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(0xF0, 0xF0, 0xF8));
    p.drawText(QRect(0, 24, width(), 50), Qt::AlignCenter, QStringLiteral("Vexlo Pro"));
  }
};

// The label gets the plain-text format so that no string is read as rich text; it belongs to
// parent through Qt's parent-child ownership.
QLabel* Text(QWidget* parent, const QString& text, const QRect& geometry, const QFont& font) {
  auto* l = new QLabel(text, parent);
  l->setTextFormat(Qt::PlainText);
  l->setFont(font);
  l->setGeometry(geometry);
  return l;
}

}  // namespace

TAboutForm::TAboutForm(QWidget* parent, UrlOpener openUrl)
    : TSkinnedDialog(parent, 550, 421, QStringLiteral("About Vexlo Pro"), Placement::CentreOnScreen),
      openUrl_(std::move(openUrl)) {
  setObjectName("AboutForm");

  // Panel1 paints itself black, and the picture is inset by 1 pixel on every side (222 by 377
  // inside 224 by 379), which leaves a black 1-pixel border.
  Panel1 = new QWidget(this);
  Panel1->setObjectName("Panel1");
  Panel1->setGeometry(8, 35, 224, 379);
  Panel1->setAutoFillBackground(true);
  QPalette black = Panel1->palette();
  black.setColor(QPalette::Window, Qt::black);
  Panel1->setPalette(black);
  auto* image3 = new AboutPicture(Panel1);
  image3->setObjectName("Image3");
  image3->setGeometry(1, 1, 222, 377);
  QStringList credits;
  for (const char* line : kCredits) credits << QString::fromLatin1(line);
  // The credits' lines are computed at the widget's current width and font; Start in FormCreate
  // recomputes them after this geometry and font are set.
  AAScrollText1 = new CreditsScrollText(Panel1, credits);
  AAScrollText1->setObjectName("AAScrollText1");
  AAScrollText1->setFont(SkinFont(QStringLiteral("Trebuchet MS"), 12));
  AAScrollText1->setGeometry(56, 200, 153, 169);

  // The right column starts 10 pixels past Panel1's right edge, which is at 8 + 224 = 232.
  const int x = 242;
  QFont maker = SkinFont(QStringLiteral("Georgia"), 16);
  maker.setBold(true);
  Text(this, QStringLiteral("Tarnwell"), QRect(x, 40, 300, 22), maker);
  Text(this, QStringLiteral("Vexlo Pro"), QRect(x, 62, 300, 60), SkinFont(QStringLiteral("Trebuchet MS"), 48));
  Text(this, QStringLiteral("Version 2.2"), QRect(x + 2, 122, 200, 18), font());
  Label_Web = new LinkLabel(QString::fromLatin1(kTarnwellUrl), this);
  Label_Web->setObjectName("Label_Web");
  Label_Web->setGeometry(x + 2, 144, 296, 18);
  Label_Web->onClick = [this] {
    // kTarnwellUrl is parsed as a URL from text, while the mail link below is taken with
    // QUrl::fromEncoded as already-encoded bytes.
    if (openUrl_) openUrl_(QUrl(QString::fromLatin1(kTarnwellUrl)));
  };
  Text(this, QStringLiteral("Tech Support"), QRect(x + 2, 170, 200, 18), font());
  Label_Mail = new LinkLabel(QString::fromLatin1(kSupportMail), this);
  Label_Mail->setObjectName("Label_Mail");
  Label_Mail->setGeometry(x + 2, 188, 296, 18);
  Label_Mail->onClick = [this] {
    if (openUrl_) openUrl_(QUrl::fromEncoded(QByteArray(kSupportMailLink)));
  };
  auto* line = new QFrame(this);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  line->setGeometry(x, 214, 301, 4);
  // 34 pixels high so that a system name can take two lines; FormCreate replaces this text.
  Label_WinVersion = Text(this, QStringLiteral("Unknown Windows System"), QRect(x + 2, 224, 299, 34), font());
  Label_WinVersion->setObjectName("Label_WinVersion");
  Label_WinVersion->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  auto* memory = Text(this, QStringLiteral("Memory Available to Windows:"), QRect(x + 2, 262, 200, 18), font());
  // adjustSize shrinks the caption to its text, so the value label starts 6 pixels after the
  // caption's last pixel column (QRect::right is inclusive).
  memory->adjustSize();
  Label_Memory = Text(this, QStringLiteral("0 KB"), QRect(memory->geometry().right() + 6, 262, 120, 18), font());
  Label_Memory->setObjectName("Label_Memory");

  FlatMemo1 = new QPlainTextEdit(this);
  FlatMemo1->setObjectName("FlatMemo1");
  FlatMemo1->setGeometry(x - 4, 296, 305, 41);
  FlatMemo1->setReadOnly(true);
  // No horizontal scroll bar is shown; long notice lines wrap at the memo's width instead, and the
  // vertical bar is shown even when everything fits.
  FlatMemo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  FlatMemo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  FlatMemo1->setFont(SkinFont(QStringLiteral("Trebuchet MS"), 11));
  QPalette red = FlatMemo1->palette();
  red.setColor(QPalette::Text, Qt::red);
  FlatMemo1->setPalette(red);
  QStringList notice;
  for (const char* l : kNoticeLines) notice << QString::fromLatin1(l);
  FlatMemo1->setPlainText(notice.join(QLatin1Char('\n')));

  XiButton_Ok = new QPushButton(QStringLiteral("&Ok"), this);
  XiButton_Ok->setObjectName("XiButton_Ok");
  XiButton_Ok->setGeometry(463, 382, 80, 26);
  XiButton_Ok->setDefault(true);
  connect(XiButton_Ok, &QPushButton::clicked, this, [this] { close(); });
  // Must stay last, because it uses widgets created above.
  FormCreate();
}

// When sysinfo fails, TotalPhysicalMemory gives 0 and the label reads "0 KB". Start also moves the
// credits back below the view.
void TAboutForm::FormCreate() {
  SetSystemText(QString::fromStdString(OperatingSystemText()));
  Label_Memory->setText(QString::fromStdString(MemoryLabelText(TotalPhysicalMemory())));
  AAScrollText1->Start();
}

// contentsRect excludes the label's margins, so the lines fit the area where text is actually
// drawn.
void TAboutForm::SetSystemText(const QString& text) {
  // Broken here rather than by the label, which would also break after a hyphen or a
  // slash, in the middle of a kernel release.
  Label_WinVersion->setText(FitLines(text, Label_WinVersion->fontMetrics(), Label_WinVersion->contentsRect().width())
                                .join(QLatin1Char('\n')));
}

}  // namespace vexlo
