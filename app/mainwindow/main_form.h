#pragma once
// TVexlo_MainForm: the main window. It builds its controls (main_form_layout), hands
// playback to PlaybackControl, keeps the settings, and routes keys, the wheel, the
// window messages of the other windows and the menu commands.
#include <QWidget>
#include <cstdint>
#include <memory>

#include "app/mainwindow/app_settings.h"
#include "app/mainwindow/frame_commands.h"
#include "app/mainwindow/main_form_layout.h"
#include "app/mainwindow/main_form_services.h"
#include "app/mainwindow/playback_control.h"
#include "app/mainwindow/playback_rules.h"
#include "platform/bitmap.h"

namespace vexlo {

class TImageForm;
class TTipForm;

class TVexlo_MainForm : public QWidget {
  Q_OBJECT

 public:
  // Runs the creation handler. Throws when the program cannot run (decoder library or
  // an export missing, a display depth other than 24 or 32 bits); nothing is written.
  explicit TVexlo_MainForm(MainFormServices services);
  ~TVexlo_MainForm() override;

  // The Images Library and tip windows, created after the main window.
  void SetCompanions(TImageForm* library, TTipForm* tip);
  void SetFrameCommandHandler(FrameCommandHandler handler) { frameCommands_ = std::move(handler); }

  // A window message, handled synchronously.
  intptr_t SendMessage(uint32_t message, intptr_t wParam, intptr_t lParam);

  // The key and wheel handlers.
  void FormKeyDown(int qtKey, bool ctrl);
  void FormMouseWheel(int delta, bool ctrl);

  // Runs a command; an exception is shown by the message sink and the program goes on.
  void RunCommand(const std::function<void()>& command);

  MainFormLayout& Ui() { return ui_; }
  PlaybackControl& Playback() { return *playback_; }
  AppSettings& Settings() { return settings_; }
  Bitmap& CaptureBitmap() { return captureBitmap_; }
  Bitmap& ThumbnailBitmap() { return thumbnailBitmap_; }
  void SetLetterbox(int aspectRatio);

 signals:
  void closed();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FormCreate();
  void FormShow();
  void FormClose();
  void ConnectCommands();
  void StartWindowDrag();
  void ShowImagesLibraryClick();
  void HandleLibraryClosed();
  void HandleTipClosed(intptr_t wParam);
  void TipClick();
  void OpenUrl(const QUrl& url);
  void KnowledgeBaseClick();
  void AboutClick();
  void RunFrameCommand(FrameCommand command);
  void DockLibraryWindow();

  MainFormServices services_;
  MainFormLayout ui_;
  std::unique_ptr<SettingsFile> settingsFile_;
  AppSettings settings_;
  std::unique_ptr<PlaybackControl> playback_;
  Bitmap captureBitmap_;
  Bitmap thumbnailBitmap_;
  TImageForm* library_ = nullptr;
  TTipForm* tip_ = nullptr;
  FrameCommandHandler frameCommands_;
  WheelSteps wheel_;
  bool shown_ = false;
  bool closedOnce_ = false;
  bool clamping_ = false;
};

}  // namespace vexlo
