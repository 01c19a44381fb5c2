#pragma once
// The program under a real X server for a test: the Qt application on the xcb platform
// of the given display, a stub video of 30 frames of 64 x 48, and main-window services
// whose open dialog chooses it and whose message box records its texts. On a display where
// no X server answers, the test fails naming it, and the application runs offscreen.
#include <QApplication>
#include <QStringList>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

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
      : probe_(UseDisplay(display)),
        app(Argc(), Argv()),
        video(dir.Write("a.vob", StubVideo(64, 48, 30, 10240 * 30))) {
    xcb_disconnect(probe_);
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
  // Qt ends the process when its xcb platform cannot connect: the display is tried first.
  // The trial connection stays open until Qt's is: an X server resets when its last client
  // leaves, and a client that comes meanwhile can fail.
  static xcb_connection_t* UseDisplay(int display) {
    const std::string name = ":" + std::to_string(display);
    xcb_connection_t* c = xcb_connect(name.c_str(), nullptr);
    const bool answers = !xcb_connection_has_error(c);
    if (!answers) ADD_FAILURE() << "no X server answers on display " << name;
    qputenv("DISPLAY", name.c_str());
    qputenv("QT_QPA_PLATFORM", answers ? "xcb" : "offscreen");
    return c;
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
  xcb_connection_t* probe_;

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
