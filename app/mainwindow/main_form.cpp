/*
 * Runs the main window's life cycle and routes its input. The constructor builds the layout, the
 * playback control and the frame commands, then creates the library and runs FormCreate, which
 * rejects unsupported display depths, prepares the decoder and copies the loaded settings into the
 * menus. The first show event runs FormShow, which loads the library and opens the first-run
 * notice, the tip and the library window as the settings ask. The first close saves the settings
 * and frees the player thread. Keys, wheel turns and menu commands run through RunCommand so that
 * exceptions become messages, and the companion windows reach the window through SendMessage.
 */
#include "app/mainwindow/main_form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QScreen>
#include <QWheelEvent>

#include "app/common/hint_pause.h"
#include "app/common/shape_window.h"
#include "app/common/skin_metrics.h"
#include "app/common/window_messages.h"
#include "app/common/window_placement.h"
#include "app/dialogs/tip_form.h"
#include "app/library/image_form.h"
#include "platform/exceptions.h"

namespace vexlo {

namespace {

// Return and Enter both map to Enter, and any key not listed maps to Other, which KeyActionFor
// still receives together with the Ctrl flag.
PlayKey PlayKeyOf(int key) {
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return PlayKey::Enter;
    case Qt::Key_Space: return PlayKey::Space;
    case Qt::Key_PageUp: return PlayKey::PageUp;
    case Qt::Key_Left: return PlayKey::Left;
    case Qt::Key_Up: return PlayKey::Up;
    case Qt::Key_Down: return PlayKey::Down;
    case Qt::Key_Right: return PlayKey::Right;
    case Qt::Key_O: return PlayKey::O;
    case Qt::Key_P: return PlayKey::P;
    case Qt::Key_S: return PlayKey::S;
    default: return PlayKey::Other;
  }
}

// The display's bits per pixel: the services' value, else the primary screen's.
int DisplayDepth(const MainFormServices& services) {
  // A nonzero depth in the services wins over the screen's. With no primary screen, 32 is assumed,
  // which FormCreate accepts.
  if (services.displayDepth != 0) return services.displayDepth;
  return QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->depth() : 32;
}

}  // namespace

// services_ is declared before displayDepth_, so it is moved in first and DisplayDepth reads the
// member, not the moved-from argument.
TVexlo_MainForm::TVexlo_MainForm(MainFormServices services)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint),
      services_(std::move(services)),
      displayDepth_(DisplayDepth(services_)) {
  setObjectName("Vexlo_MainForm");
  // The clock is filled in before PlaybackControl is handed the services, so playback sees a clock
  // even when the caller gave none.
  if (!services_.clock) services_.clock = MillisecondTimer;
  // The surface's bit count follows the display depth. ui_ must be built before PlaybackControl
  // and FrameCommands, which are given it or playback.
  ui_ = BuildMainFormLayout(this, SurfaceBitsForScreenDepth(displayDepth_));
  playback_ = std::make_unique<PlaybackControl>(ui_, services_, this);
  FrameCommandUi commandUi;
  commandUi.save_dialog = services_.saveFileDialog;
  commandUi.confirm_overwrite = services_.confirmOverwrite;
  // Converts the frame commands' std::string text to QString for the services' sink. With no sink,
  // the message is dropped.
  commandUi.show_message = [this](const std::string& message) {
    if (services_.showMessage) services_.showMessage(QString::fromStdString(message));
  };
  // FrameCommands holds *playback_, so playback_ has to exist before this line.
  frameCommands_ = std::make_unique<FrameCommands>(*playback_, std::move(commandUi));
  // FormCreate can throw (depth, decoder), and ConnectCommands wires signals to playback_ and
  // frameCommands_, so both are created before these calls.
  CreateLibrary();
  FormCreate();
  ConnectCommands();
  setFocusPolicy(Qt::StrongFocus);
  // The window filters its own events. eventFilter takes only key presses and wheel turns
  // addressed to the window itself.
  installEventFilter(this);
}

// Runs only for a fully constructed window. The settings object is released before the decoder
// that FormCreate created is destroyed, and FormClose has already written the settings.
TVexlo_MainForm::~TVexlo_MainForm() {
  settingsFile_.reset();
  playback_->DestroyDecoder();
}

void TVexlo_MainForm::FormCreate() {
  // The window's size was fixed by the layout, so the skin shape is cut once here.
  ShapeWindow(this, width(), height(), kSkinCornerSize);
  SetApplicationHintPause(0);
  thumbnailBitmap_.SetPixelFormat(PixelFormat::pf24bit);
  playback_->CreateDecoder();
  // Only 24 and 32 bit displays pass. For example, a depth of 16 throws here, before the settings
  // file is opened, so nothing is written.
  if (displayDepth_ != 24 && displayDepth_ != 32)
    throw Exception("Display mode is not supported: Must be 24 or 32 bit !");
  // The decoder always delivers 24-bit RGB, and the RGB blitter is the starting effect, matching
  // the RGB Style item the layout checks.
  playback_->Decoder()->SetPixelFormat(kPixelFormatRgb24);
  FrameBlitter = &RGBFrameBlitter;
  playback_->UpdateControls();

  // An empty settings path in the services selects DefaultSettingsPath.
  settingsFile_ = std::make_unique<SettingsFile>(
      services_.settingsPath.empty() ? DefaultSettingsPath() : services_.settingsPath);
  settings_ = settingsFile_->Settings();
  // A file that could not be read is reported with its error text, and loading goes on with
  // whatever Settings() returned.
  if (settingsFile_->Failed() && services_.showMessage)
    services_.showMessage(QString::fromStdString(kSettingsUnreadableText + settingsFile_->Error()));
  playback_->SetFrameRate(settings_.FrameRate);

  ui_.TBXItem_ShowImagesLibrary->setChecked(settings_.ShowImagesLibrary);
  // Only the four listed rates check a menu item. Another stored rate still reaches SetFrameRate
  // above, but the layout's 24 FPS item stays checked.
  switch (settings_.FrameRate) {
    case 24: ui_.TBXItem_24FPS->setChecked(true); break;
    case 25: ui_.TBXItem_25FPS->setChecked(true); break;
    case 29: ui_.TBXItem_29FPS->setChecked(true); break;
    case 30: ui_.TBXItem_30FPS->setChecked(true); break;
    default: break;
  }
  QAction* aspects[] = {ui_.TBXItem_32, ui_.TBXItem_43, ui_.TBXItem_169, ui_.TBXItem_1851, ui_.TBXItem_2351};
  // AspectRatio indexes this array in menu order (3:2, 4:3, 16:9, 1.85:1, 2.35:1). A stored value
  // above 4 checks nothing and leaves the layout's 16:9 checked, while SetLetterbox still receives
  // it.
  if (settings_.AspectRatio <= 4) aspects[settings_.AspectRatio]->setChecked(true);
  SetLetterbox(settings_.AspectRatio);
}

// The old companions are disconnected first, so a replaced window stops sending messages here.
// Both callbacks forward to SendMessage, the tip also gets the URL opener, and the library UI
// learns the new library window.
void TVexlo_MainForm::SetCompanions(TImageForm* library, TTipForm* tip) {
  if (tip_) tip_->Connect(nullptr, {}, {});
  if (library_) library_->Connect({});
  library_ = library;
  tip_ = tip;
  libraryUi_->SetLibraryWindow(library_);
  if (library_) library_->Connect([this](uint32_t m, intptr_t w, intptr_t l) { return SendMessage(m, w, l); });
  if (tip_)
    tip_->Connect(this, [this](uint32_t m, intptr_t w, intptr_t l) { return SendMessage(m, w, l); },
                  services_.openUrl);
}

void TVexlo_MainForm::SetLetterbox(int aspectRatio) {
  // When LetterboxBarHeight has no height for the ratio, the panels keep their current geometry.
  if (auto h = LetterboxBarHeight(aspectRatio)) ApplyLetterbox(ui_, *h);
}

void TVexlo_MainForm::setVisible(bool visible) {
  // placed_ limits placement to the first show, so later hide and show cycles keep wherever the
  // window was moved to.
  if (visible && !placed_) {
    placed_ = true;
    PlaceOnScreen();
  }
  QWidget::setVisible(visible);
}

void TVexlo_MainForm::PlaceOnScreen() {
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect s = screen->geometry();
    // The library's width is passed only when there is a library window (else 0). With no primary
    // screen, nothing is placed.
    const PlacePoint p = InitialPlacement(s.width(), s.height(), width(), height(),
                                          library_ ? library_->width() : 0, settings_.ShowImagesLibrary);
    PlaceTopLevel(*this, QPoint(s.left() + p.x, s.top() + p.y));
  }
}

void TVexlo_MainForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // FormShow runs once and inside RunCommand, so an exception while loading the library becomes a
  // message instead of escaping the show event.
  if (!shown_) {
    shown_ = true;
    RunCommand([this] { FormShow(); });
  }
}

void TVexlo_MainForm::FormShow() {
  libraryControl_->Load();
  ui_.DirectDrawPanel_Player->SetVideoSize(0, 0);
  FillSurface(*ui_.DirectDrawPanel_Player->Offscreen(), 0);
  // FirstTime is cleared only in memory here. It reaches the file when FormClose saves the
  // settings.
  if (settings_.FirstTime) {
    KnowledgeBaseClick();
    settings_.FirstTime = false;
  }
  if (settings_.ShowTip && tip_) {
    // This branch requires ShowTip to be true, so the tip's don't-display box always starts
    // unchecked at startup.
    tip_->SetDontDisplay(!settings_.ShowTip);
    tip_->show();
  }
  if (settings_.ShowImagesLibrary) ShowLibraryWindow();
}

QPoint TVexlo_MainForm::LibraryDock() const { return QPoint(x() + width(), y()); }

void TVexlo_MainForm::DockLibraryWindow() {
  // Only a visible library window is moved. A hidden one is placed when ShowLibraryWindow next
  // shows it.
  if (library_ && library_->isVisible()) library_->move(LibraryDock());
}

void TVexlo_MainForm::ShowLibraryWindow() {
  if (!library_) return;
  PlaceTopLevel(*library_, LibraryDock());
  library_->show();
}

void TVexlo_MainForm::closeEvent(QCloseEvent* event) {
  // closedOnce_ limits the settings save and the player thread release to the first close. Later
  // close events still close the companions and emit closed().
  if (!closedOnce_) {
    closedOnce_ = true;
    FormClose();
  }
  QWidget::closeEvent(event);
  if (library_) library_->close();
  if (tip_) tip_->close();
  emit closed();
}

void TVexlo_MainForm::FormClose() {
  // A failing save is shown rather than thrown, so the player thread is still freed and the window
  // still closes.
  try {
    if (settingsFile_) settingsFile_->Save(settings_);
  } catch (const std::exception& e) {
    if (services_.showMessage) services_.showMessage(QString::fromStdString(e.what()));
  }
  playback_->FreePlayerThread();
}

void TVexlo_MainForm::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  // The move() below re-enters moveEvent. clamping_ makes that nested call skip the clamp, while
  // the library window still docks in both calls.
  if (clamping_) return;
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect work = screen->availableGeometry();
    const PlaceRect in{x(), y(), x() + width(), y() + height()};
    // Only the work area's height is passed to the clamp. The window moves only when the clamped
    // left or top differs from the current one.
    const PlaceRect out = ClampMovingRect(in, width(), height(), work.height());
    if (out.left != in.left || out.top != in.top) {
      clamping_ = true;
      move(out.left, out.top);
      clamping_ = false;
    }
  }
  DockLibraryWindow();
}

bool TVexlo_MainForm::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  // Only the window's own events: no child takes the focus, and the controls leave
  // the wheel alone, so keys and wheel turns arrive here once each.
  if ((type == QEvent::KeyPress || type == QEvent::Wheel) && watched == this) {
    if (type == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(event);
      // Shift and Meta are masked off, so Alt+Shift+P still counts as Alt+P, while Ctrl+Alt does
      // not. The letter is the key's offset from Key_A (Key_P gives 'P'). A letter AltLetter
      // claims is consumed; otherwise the key still goes to FormKeyDown.
      const Qt::KeyboardModifiers mods = key->modifiers() & (Qt::AltModifier | Qt::ControlModifier);
      if (mods == Qt::AltModifier && key->key() >= Qt::Key_A && key->key() <= Qt::Key_Z &&
          AltLetter(static_cast<char>('A' + (key->key() - Qt::Key_A))))
        return true;
      // Ctrl is the only modifier passed on to the key rules.
      FormKeyDown(key->key(), key->modifiers() & Qt::ControlModifier);
    } else {
      auto* wheel = static_cast<QWheelEvent*>(event);
      // Only the vertical wheel delta is used. Horizontal turns add 0.
      FormMouseWheel(wheel->angleDelta().y(), wheel->modifiers() & Qt::ControlModifier);
    }
  }
  return false;  // the event goes on
}

void TVexlo_MainForm::FormKeyDown(int qtKey, bool ctrl) {
  RunCommand([&] {
    PlaybackControl& p = *playback_;
    // The key rules see the Play and Save buttons' enabled states and the playing and paused flags
    // at the moment of the key. MoveSlider actions carry their own delta.
    const KeyState state{ui_.XiButton_Play->isEnabled(), p.Playing(), p.Paused(), ui_.XiButton_Save->isEnabled()};
    const KeyAction a = KeyActionFor(PlayKeyOf(qtKey), ctrl, state, p.RoundedStreamRate());
    switch (a.kind) {
      case KeyAction::None: break;
      case KeyAction::StartPlayback: p.StartPlayback(); break;
      case KeyAction::PausePlayback: p.PausePlayback(); break;
      case KeyAction::Beginning: p.Beginning(); break;
      case KeyAction::MoveSlider: p.MoveSliderBy(a.delta); break;
      // Stepping pauses first, so the single frame shown stays on screen.
      case KeyAction::PauseAndStep:
        p.PausePlayback();
        p.StepOneFrame();
        break;
      case KeyAction::OpenVideo: p.OpenVideo(); break;
      case KeyAction::SaveToLibrary: RunFrameCommand(FrameCommand::SaveToImagesLibrary); break;
    }
  });
}

void TVexlo_MainForm::FormMouseWheel(int delta, bool ctrl) {
  // WheelSteps turns raw deltas into whole steps. When it returns 0 the loop does nothing. A
  // negative step moves the slider forward by RoundedStreamRate, and a positive one moves it back,
  // or with Ctrl steps one frame. Each step pauses first; steps = -2 pauses and moves forward
  // twice.
  const int steps = wheel_.Add(delta);
  RunCommand([&] {
    PlaybackControl& p = *playback_;
    for (int i = 0; i < std::abs(steps); ++i) {
      p.PausePlayback();
      if (steps < 0) p.MoveSliderBy(p.RoundedStreamRate());
      else if (ctrl) p.StepOneFrame();
      else p.MoveSliderBy(-p.RoundedStreamRate());
    }
  });
}

// Only std::exception is caught, and its what() text is shown. Without a message sink the error is
// silent.
void TVexlo_MainForm::RunCommand(const std::function<void()>& command) {
  try {
    command();
  } catch (const std::exception& e) {
    if (services_.showMessage) services_.showMessage(QString::fromStdString(e.what()));
  }
}

// Every message returns 0, and unknown ones are ignored. The four library-related messages go to
// HandleLibraryMessage with their parameters unchanged.
intptr_t TVexlo_MainForm::SendMessage(uint32_t message, intptr_t wParam, intptr_t lParam) {
  switch (message) {
    case WM_LIBRARY_CLOSED: HandleLibraryClosed(); return 0;
    case WM_TIP_CLOSED: HandleTipClosed(wParam); return 0;
    case WM_LIBRARY_ENTRY:
    case WM_LIBRARY_COMMAND:
    case WM_VIEWER_NAVIGATE:
    case WM_VIDEO_DROPPED: HandleLibraryMessage(message, wParam, lParam); return 0;
    default: return 0;
  }
}

void TVexlo_MainForm::ShowImagesLibraryClick() {
  // Qt has already toggled the check state when triggered fires, so the setting follows it. With
  // no library window, only the setting changes.
  settings_.ShowImagesLibrary = ui_.TBXItem_ShowImagesLibrary->isChecked();
  if (!library_) return;
  if (!settings_.ShowImagesLibrary) library_->close();
  else ShowLibraryWindow();
}

// setChecked does not emit triggered, so ShowImagesLibraryClick is not re-entered when the library
// window reports its own closing.
void TVexlo_MainForm::HandleLibraryClosed() {
  ui_.TBXItem_ShowImagesLibrary->setChecked(false);
  settings_.ShowImagesLibrary = false;
  if (library_) library_->close();
}

void TVexlo_MainForm::HandleTipClosed(intptr_t wParam) {
  // wParam 0 turns tips on and 1 turns them off. Any other value leaves ShowTip unchanged.
  if (wParam == 0) settings_.ShowTip = true;
  else if (wParam == 1) settings_.ShowTip = false;
}

void TVexlo_MainForm::TipClick() {
  // A tip window that is already visible is left alone. Its don't-display box shows the inverse of
  // ShowTip.
  if (tip_ && !tip_->isVisible()) {
    tip_->SetDontDisplay(!settings_.ShowTip);
    tip_->show();
  }
}

void TVexlo_MainForm::OpenUrl(const QUrl& url) {
  // With no opener in the services, the link is ignored.
  if (services_.openUrl) services_.openUrl(url);
}

}  // namespace vexlo
