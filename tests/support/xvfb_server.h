#pragma once
// A private X server (Xvfb) for tests that need a real display.
#include <sys/types.h>

namespace vexlo::test {

// Starts Xvfb on a free display number (1280x1024x24) and stops it on destruction.
class XvfbServer {
 public:
  XvfbServer();
  // Ends the server and waits until it has gone.
  ~XvfbServer();
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;

  bool Running() const { return pid_ > 0 && display_ >= 0; }
  // The display number: ":<n>" is the DISPLAY value.
  int Display() const { return display_; }

 private:
  pid_t pid_ = -1;
  int display_ = -1;
};

// A display number no X server of this machine holds (neither its lock file nor its socket
// is there), for tests of what meets a display without a server.
int UnusedDisplay();

}  // namespace vexlo::test
