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

#include "app/playback/millisecond_timer.h"
#include "app/tools/tool_services.h"

namespace vexlo {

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
  MillisecondClock clock;
  // Folder of libquillon.so; empty for the program's own folder.
  std::string decoderFolder;
  // options.dat; empty for the one beside the program.
  std::string settingsPath;
  // Display depth in bits per pixel; 0 asks the screen.
  int displayDepth = 0;
};

// The real dialogs, message box, URL opener (QDesktopServices) and clock.
MainFormServices DefaultMainFormServices();

}  // namespace vexlo
