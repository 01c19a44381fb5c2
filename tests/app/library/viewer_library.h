#pragma once
// The main window's Images Library handling (the real LibraryControl) over a fake library
// window, on a library folder of stored frames, with the real viewer and slide show: the
// view command opens TViewForm, and the viewer's stepping and slide show go through the
// control as they do in the program. The application's windows are really minimised and
// restored around the viewer.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/common/minimize_application.h"
#include "app/common/window_messages.h"
#include "app/library/library_control.h"
#include "app/library/slide_show_form.h"
#include "app/library/view_form.h"
#include "fake_library_ui.h"

namespace vexlo::test {

// The fake library window, minimising and restoring the application as the main window's does.
class MinimizingLibraryUi : public FakeLibraryUi {
 public:
  void MinimizeApplication() override {
    FakeLibraryUi::MinimizeApplication();
    vexlo::MinimizeApplication();
  }
  void RestoreApplication() override {
    FakeLibraryUi::RestoreApplication();
    vexlo::RestoreApplication();
  }
};

class ViewerLibrary {
 public:
  // folder: the library folder, made here.
  explicit ViewerLibrary(const std::string& folder) : control(folder, ui, playback, commands, thumbnail) {
    std::filesystem::create_directories(folder);
    control.Load();
    services.sendMessage = Handler();
    ui.viewer = [this](const Bitmap* frame, const std::string& indexText, LibraryViewer*& running) {
      RunLibraryViewer(frame, indexText, services, running);
    };
    ui.slideShow = [this](const Bitmap& picture, const std::string& indexText, LibrarySlideShow*& running) {
      RunSlideShow(picture, indexText, Handler(), running);
    };
  }

  // Stores frame as a new last entry named name.
  void Add(const std::string& name, const Bitmap& frame) {
    playback.frame = frame;
    ui.names.push_back(name);
    control.SaveToImagesLibrary();
  }

  // The view command with entry current; returns when the viewer has closed.
  void View(int entry) {
    ui.currentEntry = entry;
    control.HandleLibraryCommand(kLibraryView);
  }

  TViewForm* Viewer() const { return dynamic_cast<TViewForm*>(control.Viewer()); }
  TSlideShowForm* SlideShow() const { return dynamic_cast<TSlideShowForm*>(control.SlideShow()); }
  std::string FramePath(int entry) const { return control.Store()->FramePath(entry); }

  // The main window's message handler as the windows call it: a WM_VIEWER_NAVIGATE is
  // logged in received and handed to onNavigate, then to the control.
  WindowMessageHandler Handler() {
    return [this](uint32_t message, intptr_t, intptr_t lParam) -> intptr_t {
      if (message != WM_VIEWER_NAVIGATE) return 0;
      received.push_back(lParam);
      if (onNavigate) onNavigate(lParam);
      control.HandleViewerNavigate(lParam);
      return 0;
    };
  }

  std::vector<intptr_t> received;  // LParam of every navigate message, in order
  std::function<void(intptr_t lParam)> onNavigate;
  // What the viewer is given: Handler() and the save dialog and message box the test sets.
  ViewerServices services;

  MinimizingLibraryUi ui;
  FakePlayback playback{Bitmap()};
  FrameCommands commands{playback, FrameCommandUi{}};
  Bitmap thumbnail;
  LibraryControl control;
};

}  // namespace vexlo::test
