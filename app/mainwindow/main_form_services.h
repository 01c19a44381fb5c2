#pragma once
// What the main window takes from outside: dialogs, message boxes, the URL opener,
// the clock and the places of its files. The defaults are the real ones; tests pass
// their own.
#include <QDialog>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>
#include <string>

#include "app/common/window_messages.h"
#include "app/library/library_windows.h"
#include "app/playback/millisecond_timer.h"
#include "app/tools/tool_services.h"

namespace vexlo {

class Bitmap;

struct MainFormServices {
  // Asks for a video file with the given filter; an empty result is a cancel.
  std::function<QString(const QString& filter)> openFileDialog;
  // Shows an error or notice text.
  std::function<void(const QString& text)> showMessage;
  // Asks where to save a picture, for a filter in Qt form ("Name (*.a *.b)"); the
  // dialog asks itself before replacing a file. nullopt or "" is a cancel.
  std::function<std::optional<std::string>(const std::string& filter)> saveFileDialog;
  // Asks whether an existing file, whose name the extension rule changed, may be replaced.
  std::function<bool(const std::string& path)> confirmOverwrite;
  // The dialogs and question of the crop and resize tools.
  ToolServices tools;
  // Opens a web page, mail link or local file.
  std::function<void(const QUrl& url)> openUrl;
  // Runs a modal window (first-run notice, about box) and returns its result; when
  // empty the window is not shown.
  std::function<int(QDialog& dialog)> execDialog;
  // Library command 0: a modal viewer of frame (null when there is none) with its index
  // text ("%d/%d"), stepping through sendMessage (WM_VIEWER_NAVIGATE); running points at
  // it while it is open. When empty no viewer is shown.
  std::function<void(const Bitmap* frame, const std::string& indexText, const WindowMessageHandler& sendMessage,
                     LibraryViewer*& running)>
      runLibraryViewer;
  // WM_VIEWER_NAVIGATE 2: the modal full-screen slide show of picture, started from the
  // viewer; running as for runLibraryViewer. When empty there is no slide show.
  std::function<void(const Bitmap& picture, const std::string& indexText, const WindowMessageHandler& sendMessage,
                     LibrarySlideShow*& running)>
      runSlideShow;
  MillisecondClock clock;
  // Folder of libquillon.so; empty for the program's own folder.
  std::string decoderFolder;
  // options.dat; empty for the one beside the program.
  std::string settingsPath;
  // The Images Library folder; empty for photos/ beside the program.
  std::string libraryFolder;
  // Display depth in bits per pixel; 0 asks the screen.
  int displayDepth = 0;
};

// The real dialogs, message box, URL opener (QDesktopServices), viewer and clock.
MainFormServices DefaultMainFormServices();

}  // namespace vexlo
