/*
 * Builds the modal library viewer, a frameless skinned window whose toolbar buttons, Scale menu
 * and keys all call the click handlers. Those handlers change the ImageView32 (zoom, antialias),
 * change the aspect in pictures_ and redisplay the result, or send WM_VIEWER_NAVIGATE through
 * services_ for previous, next and slide show. The main window replies by calling LoadFrame and
 * SetIndexText. LoadFrame goes through pictures_, so the checked aspect applies to each new frame.
 * resizeEvent lays out the caption, toolbar, view and status bar from fixed band heights, and
 * RunLibraryViewer owns the form on the stack and publishes it through running while it is open.
 */
#include "app/library/view_form.h"

#include <QActionGroup>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QScreen>
#include <QTimer>
#include <QToolBar>
#include <algorithm>
#include <exception>

#include "app/common/shape_window.h"
#include "app/common/skin_metrics.h"
#include "app/common/skin_widgets.h"
#include "app/common/toolbar_icons.h"
#include "app/common/window_messages.h"
#include "app/common/window_placement.h"

namespace vexlo {

namespace {

// Fixed band heights used by resizeEvent; the view takes whatever height remains between them.
constexpr int kToolbarHeight = 52;
constexpr int kStatusHeight = 22;

// All six aspects in enum order, so BuildToolbar fills every slot of aspectItems_ and the menu
// lists them in that same order.
constexpr ViewerAspect kAspects[] = {ViewerAspect::Original, ViewerAspect::A3x2,   ViewerAspect::A4x3,
                                     ViewerAspect::A16x9,    ViewerAspect::A185x1, ViewerAspect::A235x1};

// True for keys from the numeric keypad, which Qt marks with KeypadModifier.
bool IsKeypad(const QKeyEvent* event) { return event->modifiers() & Qt::KeypadModifier; }

}  // namespace

TViewForm::TViewForm(ViewerServices services, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::FramelessWindowHint), services_(std::move(services)) {
  setObjectName("ViewForm");
  setWindowTitle(QStringLiteral("Viewer"));
  setModal(true);
  setFocusPolicy(Qt::StrongFocus);
  resize(kWidth, kHeight);
  FillBackground(this, kSkinFrame);

  caption_ = new SkinCaption(this, windowTitle());
  toolbar_ = new QToolBar(this);
  toolbar_->setObjectName("TBXToolbar_View");
  FillBackground(toolbar_, kSkinFace);
  BuildToolbar();

  ImgView321 = new ImageView32(this);
  ImgView321->setObjectName("ImgView321");

  statusBar_ = new QWidget(this);
  statusBar_->setObjectName("StatusBar_View");
  FillBackground(statusBar_, kSkinFace);
  Label_Index = new QLabel(QStringLiteral("0/0"), statusBar_);
  Label_Index->setObjectName("Label_Index");
  Label_Index->setGeometry(8, 0, 200, kStatusHeight);

  // FormCreate: the outline, the two bitmaps (in pictures_), the open hand over the view.
  ShapeWindow(this, width(), height(), kSkinCornerSize);
}

void TViewForm::BuildToolbar() {
  // toolbar_ is stored as a QWidget, but the constructor has just made it a QToolBar before
  // calling this.
  auto* bar = static_cast<QToolBar*>(toolbar_);
  bar->setMovable(false);
  bar->setFloatable(false);
  bar->setFocusPolicy(Qt::NoFocus);
  bar->setIconSize(QSize(24, 24));
  bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  // Makes one auto-raised toolbar button that takes no focus, so keys keep going to the form, and
  // returns it for connecting.
  auto add = [&](const QString& text, const char* name, ToolbarGlyph glyph) {
    auto* b = new QToolButton(bar);
    b->setObjectName(name);
    // Text set on the button itself, so its Alt letter works.
    b->setText(text);
    b->setIcon(ToolbarIcon(glyph));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    bar->addWidget(b);
    return b;
  };
  connect(add(QStringLiteral("&Previous"), "TBXItem_Previous", ToolbarGlyph::Previous), &QToolButton::clicked, this,
          [this] { PreviousClick(); });
  connect(add(QStringLiteral("&Next"), "TBXItem_Next", ToolbarGlyph::Next), &QToolButton::clicked, this,
          [this] { NextClick(); });
  connect(add(QStringLiteral("S&lide Show"), "TBXItem_SlideShow", ToolbarGlyph::SlideShow), &QToolButton::clicked,
          this, [this] { SlideShowClick(); });
  bar->addSeparator();
  connect(add(QStringLiteral("&Save"), "TBXItem_Save", ToolbarGlyph::Save), &QToolButton::clicked, this,
          [this] { SaveClick(); });
  bar->addSeparator();

  QToolButton* scale = add(QStringLiteral("S&cale"), "TBXSubmenuItem_Scale", ToolbarGlyph::Scale);
  auto* menu = new QMenu(scale);
  menu->setObjectName("TBXPopup_Scale");
  // An exclusive group, so checking one aspect unchecks the previous one; Original starts checked,
  // matching the default of pictures_.
  auto* group = new QActionGroup(menu);
  group->setExclusive(true);
  for (ViewerAspect aspect : kAspects) {
    QAction* item = menu->addAction(QString::fromUtf8(ViewerAspectCaption(aspect)));
    item->setCheckable(true);
    item->setChecked(aspect == ViewerAspect::Original);
    group->addAction(item);
    connect(item, &QAction::triggered, this, [this, aspect] { AspectClick(aspect); });
    // Indexed by the enum value, which is how AspectItem and AspectClick find the item again.
    aspectItems_[size_t(aspect)] = item;
  }
  scale->setMenu(menu);
  // InstantPopup opens the menu on a plain click of the button.
  scale->setPopupMode(QToolButton::InstantPopup);
  bar->addSeparator();

  connect(add(QStringLiteral("1:1"), "TBXItem_OneToOne", ToolbarGlyph::OneToOne), &QToolButton::clicked, this,
          [this] { OneToOneClick(); });
  connect(add(QStringLiteral("Zoom &in"), "TBXItem_ZoomIn", ToolbarGlyph::ZoomIn), &QToolButton::clicked, this,
          [this] { ZoomInClick(); });
  connect(add(QStringLiteral("Zoom &Out"), "TBXItem_ZoomOut", ToolbarGlyph::ZoomOut), &QToolButton::clicked, this,
          [this] { ZoomOutClick(); });
  bar->addSeparator();
  QToolButton* antialias = add(QStringLiteral("&Antialias"), "TBXItem_Antialias", ToolbarGlyph::Antialias);
  antialias->setCheckable(true);
  // toggled passes the new checked state, which becomes the view's linear filtering setting.
  connect(antialias, &QToolButton::toggled, this, [this](bool on) { AntialiasClick(on); });
  bar->addSeparator();
  connect(add(QStringLiteral("&Exit"), "TBXItem_Exit", ToolbarGlyph::Exit), &QToolButton::clicked, this,
          [this] { ExitClick(); });
}

QToolButton* TViewForm::Button(const char* objectName) const {
  // Finds a toolbar button by its object name, such as TBXItem_Next; nullptr when no button has
  // that name.
  return toolbar_->findChild<QToolButton*>(QString::fromUtf8(objectName));
}

void TViewForm::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  caption_->FitWindow();
  // The toolbar starts at kSkinCaptionHeight and is 52 high, and the status bar ends kSkinBorder
  // above the bottom and is 22 high. The view fills the gap between them, so at 576 high it is 576
  // - kSkinBorder - 22 - kSkinCaptionHeight - 52 pixels; max(0, ...) stops that from going
  // negative in a very small window.
  const int inner = width() - 2 * kSkinBorder;
  toolbar_->setGeometry(kSkinBorder, kSkinCaptionHeight, inner, kToolbarHeight);
  const int statusTop = height() - kSkinBorder - kStatusHeight;
  statusBar_->setGeometry(kSkinBorder, statusTop, inner, kStatusHeight);
  const int viewTop = kSkinCaptionHeight + kToolbarHeight;
  ImgView321->setGeometry(kSkinBorder, viewTop, inner, std::max(0, statusTop - viewTop));
}

void TViewForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // To the foreground once the window is mapped: raised while mapping, the window
  // system can leave Qt with a wrong idea of where the window is.
  QTimer::singleShot(0, this, [this] {
    raise();
    activateWindow();
  });
}

int TViewForm::ShowModal() {
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect desktop = screen->geometry();
    // Centred on the primary screen: on a 1920 x 1080 desktop at the origin, the 720 x 576 window
    // goes to (600, 252).
    PlaceTopLevel(*this, QPoint(desktop.left() + (desktop.width() - width()) / 2,
                                desktop.top() + (desktop.height() - height()) / 2));
  }
  return exec();
}

void TViewForm::LoadFrame(const Bitmap& frame) {
  // Going through pictures_ applies the checked aspect to the new frame again before it is shown.
  pictures_.LoadFrame(frame);
  ShowPicture();
}

void TViewForm::SetIndexText(const std::string& text) { Label_Index->setText(QString::fromStdString(text)); }

void TViewForm::ShowPicture() { ImgView321->SetBitmap(pictures_.Shown()); }

void TViewForm::Navigate(intptr_t lParam) {
  // Without a handler, the buttons and keys that navigate do nothing.
  if (!services_.sendMessage) return;
  try {
    services_.sendMessage(WM_VIEWER_NAVIGATE, 0, lParam);
  } catch (const std::exception& e) {
    // Only errors derived from std::exception are caught here; their text goes to the save UI's
    // message box when one is set.
    if (services_.save.show_message) services_.save.show_message(e.what());
  }
}

void TViewForm::PreviousClick() { Navigate(kNavigatePrevious); }
void TViewForm::NextClick() { Navigate(kNavigateNext); }
void TViewForm::SlideShowClick() { Navigate(kNavigateSlideShow); }

// Saves the picture as it is shown, so with an aspect chosen the resampled size is saved.
void TViewForm::SaveClick() { SavePictureAs(pictures_.Shown(), services_.save); }

// 1:1 is the smallest zoom, kMinZoom.
void TViewForm::OneToOneClick() { ImgView321->SetScale(kMinZoom); }

void TViewForm::ZoomInClick() {
  // Zoom moves in steps of one between kMinZoom and kMaxZoom, 1 to 10; at a limit the click does
  // nothing.
  if (ImgView321->Scale() < kMaxZoom) ImgView321->SetScale(ImgView321->Scale() + 1);
}

void TViewForm::ZoomOutClick() {
  if (ImgView321->Scale() > kMinZoom) ImgView321->SetScale(ImgView321->Scale() - 1);
}

void TViewForm::AntialiasClick(bool checked) { ImgView321->SetLinear(checked); }

void TViewForm::AspectClick(ViewerAspect aspect) {
  // The item is checked here as well, so a call that does not come from the menu still keeps the
  // menu in step with pictures_.
  aspectItems_[size_t(aspect)]->setChecked(true);
  pictures_.ChooseAspect(aspect);
  ShowPicture();
}

void TViewForm::ExitClick() { close(); }

void TViewForm::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    ExitClick();
    event->accept();
    return;
  }
  // Other keys are ignored on press; navigation and zoom act on release instead.
  event->ignore();
}

void TViewForm::keyReleaseEvent(QKeyEvent* event) {
  // Auto-repeat sends release events while a key is held; ignoring them makes a held key act only
  // once, on its real release.
  if (event->isAutoRepeat()) {
    event->ignore();
    return;
  }
  switch (event->key()) {
    case Qt::Key_PageUp:
    case Qt::Key_Left:
    case Qt::Key_Up: PreviousClick(); break;
    case Qt::Key_PageDown:
    case Qt::Key_Right:
    case Qt::Key_Down: NextClick(); break;
    // The keys of the US layout's backslash, equals and minus, not the keypad's.
    case Qt::Key_Backslash:
    case Qt::Key_Bar:
      if (!IsKeypad(event)) OneToOneClick();
      break;
    case Qt::Key_Equal:
    case Qt::Key_Plus:
      // Keypad plus and minus come with these same key codes plus KeypadModifier; they are
      // accepted here but change nothing.
      if (!IsKeypad(event)) ZoomInClick();
      break;
    case Qt::Key_Minus:
    case Qt::Key_Underscore:
      if (!IsKeypad(event)) ZoomOutClick();
      break;
    // Unhandled keys are ignored so the parent can still see them.
    default: event->ignore(); return;
  }
  event->accept();
}

void RunLibraryViewer(const Bitmap* frame, const std::string& indexText, ViewerServices services,
                      LibraryViewer*& running) {
  TViewForm viewer(std::move(services));
  struct Forget {
    LibraryViewer*& running;
    ~Forget() { running = nullptr; }
  } forget{running};
  running = &viewer;
  // With a null frame, nothing is loaded.
  if (frame) viewer.LoadFrame(*frame);
  viewer.SetIndexText(indexText);
  viewer.ShowModal();
}

}  // namespace vexlo
