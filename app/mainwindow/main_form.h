#pragma once
// TVexlo_MainForm: the main window. It builds its controls (main_form_layout), hands
// playback to PlaybackControl and the save and export commands to its one
// FrameCommands and the Images Library to its LibraryControl (main_form_library.cpp),
// keeps the settings, and routes keys, the wheel, the window messages of the other
// windows and the menu commands (main_form_commands.cpp).
#include <QWidget>
#include <cstdint>
#include <memory>

#include "app/export/frame_commands.h"
#include "app/library/library_control.h"
#include "app/mainwindow/app_settings.h"
#include "app/mainwindow/frame_command_ids.h"
#include "app/mainwindow/library_window_ui.h"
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

  // A window message, handled synchronously.
  intptr_t SendMessage(uint32_t message, intptr_t wParam, intptr_t lParam);

  // The key and wheel handlers.
  void FormKeyDown(int qtKey, bool ctrl);
  void FormMouseWheel(int delta, bool ctrl);
  // Alt+letter: opens a menu of the menu bar or clicks a button; false when the
  // letter belongs to neither.
  bool AltLetter(char letter);

  // Runs a command; an exception is shown by the message sink and the program goes on.
  void RunCommand(const std::function<void()>& command);
  // A save, export or Images Library command of the menus.
  void RunFrameCommand(FrameCommand command);

  MainFormLayout& Ui() { return ui_; }
  PlaybackControl& Playback() { return *playback_; }
  AppSettings& Settings() { return settings_; }
  Bitmap& CaptureBitmap() { return frameCommands_->CaptureBitmap(); }
  Bitmap& ThumbnailBitmap() { return thumbnailBitmap_; }
  void SetLetterbox(int aspectRatio);

  // Shown the first time, places itself before its window exists, so that it maps there
  // (app/common/window_placement.h), leaving room at its right for the library window when
  // that is to show. The library window is placed, docked to this one's right edge, each
  // time it is shown (ShowLibraryWindow).
  void setVisible(bool visible) override;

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
  void ShowImagesLibraryClick();
  void HandleLibraryClosed();
  void HandleTipClosed(intptr_t wParam);
  void CreateLibrary();
  // WM_LIBRARY_ENTRY, WM_LIBRARY_COMMAND, WM_VIEWER_NAVIGATE and WM_VIDEO_DROPPED.
  void HandleLibraryMessage(uint32_t message, intptr_t wParam, intptr_t lParam);
  void SaveToImagesLibrary();
  void HandleVideoDropped();
  void TipClick();
  void OpenUrl(const QUrl& url);
  void KnowledgeBaseClick();
  void AboutClick();
  void PlaceOnScreen();
  // Where the library window docks: at the main window's right edge, tops aligned.
  QPoint LibraryDock() const;
  // Keeps a shown library window docked.
  void DockLibraryWindow();
  // Docks the library window, then shows it.
  void ShowLibraryWindow();

  MainFormServices services_;
  int displayDepth_;
  MainFormLayout ui_;
  std::unique_ptr<SettingsFile> settingsFile_;
  AppSettings settings_;
  std::unique_ptr<PlaybackControl> playback_;
  std::unique_ptr<FrameCommands> frameCommands_;
  Bitmap thumbnailBitmap_;
  std::unique_ptr<LibraryWindowUi> libraryUi_;
  std::unique_ptr<LibraryControl> libraryControl_;
  TImageForm* library_ = nullptr;
  TTipForm* tip_ = nullptr;
  WheelSteps wheel_;
  bool placed_ = false;
  bool shown_ = false;
  bool closedOnce_ = false;
  bool clamping_ = false;
};

}  // namespace vexlo
