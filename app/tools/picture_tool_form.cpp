/*
 * Builds the window shared by the tools. The constructor makes the caption, picture view and
 * panel, AddButton and AddControl stack controls down the panel through nextTop_, and resizeEvent
 * splits the client area between view and panel. Open and close first go through MayLetPictureGo,
 * which may ask through services_.ask or save through SaveClick. Subclasses supply the picture and
 * react to it through the virtual hooks.
 */
#include "app/tools/picture_tool_form.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>

#include "app/common/minimize_application.h"
#include "app/common/program_folder.h"
#include "app/common/shape_window.h"
#include "app/common/skin_metrics.h"
#include "app/common/skin_widgets.h"
#include "app/common/window_placement.h"
#include "app/export/save_format.h"
#include "formats/loaders/picture_loaders.h"
#include "platform/picture_registry.h"

namespace vexlo {

namespace {

constexpr int kPanelMargin = 12;
constexpr int kButtonHeight = 26;
constexpr int kButtonGap = 8;
constexpr int kFootHeight = 36;

// The panel's foot: "Vexlo Pro" in grey bold italic over a white shadow.
class FootCaption : public QWidget {
 public:
  explicit FootCaption(QWidget* parent) : QWidget(parent) {
    setObjectName("Label_Product");
    QFont f = SkinFont(QStringLiteral("Trebuchet MS"), 18);
    f.setBold(true);
    f.setItalic(true);
    setFont(f);
  }
  static QString Text() { return QStringLiteral("Vexlo Pro"); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setFont(font());
    p.setPen(Qt::white);
    // The white text, one pixel down and right, is drawn first, so the grey text drawn over it
    // leaves a shadow.
    p.drawText(rect().translated(1, 1), Qt::AlignCenter, Text());
    p.setPen(QColor(0x80, 0x80, 0x80));
    p.drawText(rect(), Qt::AlignCenter, Text());
  }
};

}  // namespace

TPictureToolForm::TPictureToolForm(ToolServices services, const QString& title, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::FramelessWindowHint), services_(std::move(services)) {
  setWindowTitle(title);
  setModal(true);
  setFocusPolicy(Qt::StrongFocus);
  resize(kWidth, kHeight);
  FillBackground(this, kSkinFrame);
  caption_ = new SkinCaption(this, windowTitle());
  ImgView321 = new ToolPictureView(this);
  ImgView321->setObjectName("ImgView321");
  panel_ = new QWidget(this);
  panel_->setObjectName("Panel_Tools");
  FillBackground(panel_, kSkinFace);
  footCaption_ = new FootCaption(panel_);
  nextTop_ = kPanelMargin;
  // Centred on the primary screen; without one, the window keeps its default place.
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect desktop = screen->geometry();
    PlaceTopLevel(*this, QPoint(desktop.left() + (desktop.width() - width()) / 2,
                                desktop.top() + (desktop.height() - height()) / 2));
  }
  ShapeWindow(this, width(), height(), kSkinCornerSize);
}

QPushButton* TPictureToolForm::AddButton(const QString& text, const char* objectName, std::function<void()> click) {
  auto* b = new QPushButton(text, panel_);
  b->setObjectName(objectName);
  // No focus and not auto-default, so keyboard input, Enter included, stays with the window and
  // not with a button.
  b->setFocusPolicy(Qt::NoFocus);
  b->setAutoDefault(false);
  connect(b, &QPushButton::clicked, this, std::move(click));
  AddControl(b, kButtonHeight);
  return b;
}

void TPictureToolForm::AddControl(QWidget* control, int height, int gapAbove) {
  nextTop_ += gapAbove;
  control->setParent(panel_);
  // Each control spans the panel less one margin on each side: 118 - 24 = 94 pixels. Five buttons
  // leave nextTop_ at 12 + 5 x (26 + 8) = 182.
  control->setGeometry(kPanelMargin, nextTop_, kPanelWidth - 2 * kPanelMargin, height);
  nextTop_ += height + kButtonGap;
}

QPushButton* TPictureToolForm::Button(const char* objectName) const {
  // Looks up the button by object name among the panel's children; null when no such button was
  // added.
  return panel_->findChild<QPushButton*>(QString::fromUtf8(objectName));
}

std::string TPictureToolForm::PhotosFolder() const {
  // Without a configured folder, "photos" is appended to the program folder.
  return services_.photosFolder.empty() ? ProgramFolder() + "photos" : services_.photosFolder;
}

void TPictureToolForm::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  caption_->FitWindow();
  const int top = kSkinCaptionHeight;
  const int inner = height() - top - kSkinBorder;
  const int panelLeft = width() - kSkinBorder - kPanelWidth;
  // The view takes the width left of the panel, and the panel keeps its fixed width; both heights
  // clamp to zero when the window is too small.
  ImgView321->setGeometry(kSkinBorder, top, std::max(0, panelLeft - kSkinBorder), std::max(0, inner));
  panel_->setGeometry(panelLeft, top, kPanelWidth, std::max(0, inner));
  footCaption_->setGeometry(0, panel_->height() - kFootHeight - kPanelMargin, kPanelWidth, kFootHeight);
}

void TPictureToolForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // To the foreground once the window is mapped.
  QTimer::singleShot(0, this, [this] {
    raise();
    activateWindow();
  });
}

void TPictureToolForm::keyPressEvent(QKeyEvent* event) {
  // Escape does not close the tool (QDialog would hide it without the close question).
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

bool TPictureToolForm::MayLetPictureGo() {
  // Without an ask service, the question is answered Cancel.
  return vexlo::MayLetPictureGo(
      Modified(), [this] { return services_.ask ? services_.ask(kImageChangedQuestion) : ChangeAnswer::Cancel; },
      [this] { return SaveClick(); });
}

void TPictureToolForm::OpenClick() {
  if (!MayLetPictureGo()) return;
  // Without an open service, Open does nothing, and only after the unsaved question was settled.
  if (!services_.openPicture) return;
  const std::string path =
      services_.openPicture(PhotosFolder(), QtFileFilter(PictureRegistry::Instance().FileFilter()));
  if (path.empty()) return;
  TBitmap32 picture;
  // The result goes to the subclass even when empty, so PictureOpened must take an empty picture.
  LoadPictureFile(picture, path);
  PictureOpened(std::move(picture));
}

bool TPictureToolForm::SaveClick() {
  if (Picture().Empty()) return false;
  // Only a written file counts; a cancelled or failed save does not call PictureSaved.
  if (SavePictureAs(Picture().ToBitmap(), services_.save).outcome != CommandOutcome::Written) return false;
  PictureSaved();
  return true;
}

void TPictureToolForm::closeEvent(QCloseEvent* event) {
  // A false answer keeps the window open.
  if (!MayLetPictureGo()) {
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

void RunPictureTool(const std::function<std::unique_ptr<TPictureToolForm>()>& make,
                    const std::function<int(QDialog&)>& exec) {
  MinimizeApplication();
  // Declared ahead of restore, and locals are destroyed in reverse order, so RestoreApplication
  // runs before the tool is freed.
  std::unique_ptr<TPictureToolForm> tool;
  // The application comes back before the tool is freed, whatever happens.
  struct Restore {
    ~Restore() { RestoreApplication(); }
  } restore;
  tool = make();
  // Without exec, the tool is made and freed without being shown.
  if (exec) exec(*tool);
}

}  // namespace vexlo
