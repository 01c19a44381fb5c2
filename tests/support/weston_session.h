#pragma once
// A Wayland compositor (weston, its desktop shell) for a test: it runs as a window of the
// test's private X server (its X11 back end, drawn without OpenGL), so that xdotool drives
// its pointer and a screenshot of the X screen shows its output, one to one, at the
// screen's corner.
#include <memory>
#include <string>

#include "support/temp_dir.h"

namespace vexlo::test {

class SpawnedProcess;

class WestonSession {
 public:
  // Starts weston on display :<display> with an output of width x height and waits (up to
  // 30 s) until its socket takes clients; ends it on destruction.
  WestonSession(int display, int width, int height);
  ~WestonSession();
  WestonSession(const WestonSession&) = delete;
  WestonSession& operator=(const WestonSession&) = delete;

  bool Running() const { return running_; }
  // What a client needs: WAYLAND_DISPLAY and XDG_RUNTIME_DIR.
  std::string Socket() const { return "wayland-vexlo"; }
  std::string RuntimeDir() const { return runtime_.Path().string(); }
  // weston's own output, for failure messages.
  std::string Log() const;

 private:
  TempDir runtime_{"vexlo_weston_"};
  std::unique_ptr<SpawnedProcess> process_;
  bool running_ = false;
};

}  // namespace vexlo::test
