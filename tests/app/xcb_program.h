#pragma once
// The program under a real X server for a test: the Qt application on the xcb platform
// of the given display, a stub video of 30 frames of 64 x 48, and main-window services
// whose open dialog chooses it and whose message box records its texts.
#include <QApplication>
#include <QStringList>
#include <filesystem>
#include <optional>
#include <string>

#include "app/mainwindow/main_form_services.h"
#include "stub_video.h"
#include "support/window_manager_session.h"
#include "support/temp_dir.h"
#include "support/xvfb_server.h"

namespace vexlo::test {

class XcbProgram {
 public:
  explicit XcbProgram(int display)
      : platform_(UseDisplay(display)),
        app(Argc(), Argv()),
        video(dir.Write("a.vob", StubVideo(64, 48, 30, 10240 * 30))) {
    services.openFileDialog = [this](const QString&) { return QString::fromStdString(video); };
    services.showMessage = [this](const QString& text) { messages.push_back(text); };
    services.openUrl = [](const QUrl&) {};
    services.clock = MillisecondTimer;
    services.decoderFolder = std::string(VEXLO_STUB_DIR) + "/stub_full";
    services.settingsPath = dir.File("options.dat");  // none yet: a first start
  }

  // A later start (no first-run notice, no tip) whose Images Library is the empty folder
  // photos/ of the test's folder, and whose modal windows run as the program runs them.
  // Returns the library folder.
  std::string LaterStart() {
    dir.Write("options.dat", "[Normal]\nFirstTime=0\nShowTip=0\n");
    const std::string photos = dir.File("photos");
    std::filesystem::create_directories(photos);
    services.libraryFolder = photos;
    services.execDialog = [](QDialog& dialog) { return dialog.exec(); };
    return photos;
  }

 private:
  static bool UseDisplay(int display) {
    qputenv("DISPLAY", ":" + QByteArray::number(display));
    qputenv("QT_QPA_PLATFORM", "xcb");
    return true;
  }
  static int& Argc() {
    static int argc = 1;
    return argc;
  }
  static char** Argv() {
    static char name[] = "vexlo_xvfb_tests";
    static char* argv[] = {name, nullptr};
    return argv;
  }
  bool platform_;

 public:
  QApplication app;
  TempDir dir;
  std::string video;
  QStringList messages;
  MainFormServices services;
};

// The program on a private X server that openbox manages. Problem() says what did not
// start (empty when everything runs on the xcb platform).
class ManagedXcbProgram {
 public:
  ManagedXcbProgram() {
    if (!server_.Running()) {
      problem_ = "Xvfb did not start";
      return;
    }
    wm_.emplace(server_.Display(), WindowManagerKind::Openbox);
    if (!wm_->Running()) {
      problem_ = "openbox did not start";
      return;
    }
    program_.emplace(server_.Display());
    if (QGuiApplication::platformName() != "xcb") problem_ = "not on the xcb platform";
  }
  const std::string& Problem() const { return problem_; }
  XcbProgram& Program() { return *program_; }

 private:
  XvfbServer server_;
  std::optional<WindowManagerSession> wm_;
  std::optional<XcbProgram> program_;
  std::string problem_;
};

}  // namespace vexlo::test
