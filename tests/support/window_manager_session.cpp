#include "support/window_manager_session.h"

#include <signal.h>

#include <chrono>
#include <string>
#include <thread>

#include "support/spawned_process.h"
#include "support/tool_runner.h"

namespace vexlo::test {

namespace {

std::unique_ptr<SpawnedProcess> Start(const std::string& display, WindowManagerKind kind) {
  std::vector<std::string> argv{"openbox", "--sm-disable"};
  if (kind == WindowManagerKind::Twm) argv = {"twm"};
  return std::make_unique<SpawnedProcess>(argv, std::map<std::string, std::optional<std::string>>{{"DISPLAY", display}});
}

// The root window's property each window manager sets late in its start-up: openbox its
// theme (a window mapped before that, once openbox has named its check window, is now and
// then never taken in), twm its colours. A window manager that ran before on the server
// leaves it behind: it is taken away before the start.
std::string Mark(WindowManagerKind kind) { return kind == WindowManagerKind::Openbox ? "_OB_THEME" : "_MIT_PRIORITY_COLORS"; }

bool Manages(const std::string& display, WindowManagerKind kind) {
  if (RunXTool("xprop -display " + display + " -root " + Mark(kind)).output.find(" = ") == std::string::npos)
    return false;
  // ... and the window manager redirects the root's children.
  const std::string events = RunXTool("xwininfo -display " + display + " -root -events").output;
  const size_t wanted = events.find("Someone wants these events:");
  const size_t next = events.find("Do not propagate");
  return wanted != std::string::npos && events.find("SubstructureRedirect", wanted) < next;
}

}  // namespace

WindowManagerSession::WindowManagerSession(int display, WindowManagerKind kind) {
  const std::string name = ":" + std::to_string(display);
  RunXTool("xprop -display " + name + " -root -remove " + Mark(kind));
  // A window manager now and then fails to open a display that has just come up while
  // other X servers start beside it: it is started again then.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!running_ && std::chrono::steady_clock::now() < end) {
    if (!process_ || !process_->Running()) process_ = Start(name, kind);
    if (!process_->Running()) return;
    running_ = Manages(name, kind);
    if (!running_) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

WindowManagerSession::~WindowManagerSession() = default;

void WindowManagerSession::Kill() {
  if (process_) process_->End(SIGKILL);
  running_ = false;
}

}  // namespace vexlo::test
