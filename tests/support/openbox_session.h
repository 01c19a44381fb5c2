#pragma once
// A window manager (openbox) on a test's private X server, for tests of what depends on
// one: window titles in the window list, moves, minimising and restoring.
#include <sys/types.h>

namespace vexlo::test {

// Starts openbox on display :<display> and waits (up to 10 s, starting it again when it
// exits early) until it manages the screen; stops it on destruction.
class OpenboxSession {
 public:
  explicit OpenboxSession(int display);
  ~OpenboxSession();
  OpenboxSession(const OpenboxSession&) = delete;
  OpenboxSession& operator=(const OpenboxSession&) = delete;

  // openbox runs and has announced itself on the root window.
  bool Running() const { return running_; }

 private:
  pid_t pid_ = -1;
  bool running_ = false;
};

}  // namespace vexlo::test
