#pragma once
// A window manager on a test's private X server, for tests of what depends on one: window
// titles in the window list, moves, minimising and restoring. openbox speaks EWMH
// (_NET_WM_MOVERESIZE, _NET_SUPPORTING_WM_CHECK ...); twm, a reparenting window manager
// with a title bar, speaks none of it.
#include <memory>

namespace vexlo::test {

class SpawnedProcess;

enum class WindowManagerKind { Openbox, Twm };

// Starts the window manager on display :<display> and waits (up to 10 s, starting it again
// when it exits early) until it manages the screen; ends it on destruction.
class WindowManagerSession {
 public:
  WindowManagerSession(int display, WindowManagerKind kind);
  ~WindowManagerSession();
  WindowManagerSession(const WindowManagerSession&) = delete;
  WindowManagerSession& operator=(const WindowManagerSession&) = delete;

  // The window manager runs and manages the screen.
  bool Running() const { return running_; }
  // Ends the window manager at once (SIGKILL), as a crash does: what it put on the root
  // window stays there.
  void Kill();

 private:
  std::unique_ptr<SpawnedProcess> process_;
  bool running_ = false;
};

}  // namespace vexlo::test
