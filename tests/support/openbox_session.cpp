#include "support/openbox_session.h"

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "support/tool_runner.h"

namespace vexlo::test {

OpenboxSession::OpenboxSession(int display) {
  const std::string name = ":" + std::to_string(display);
  const std::string start = "sh -c 'DISPLAY=" + name + " openbox --sm-disable >/dev/null 2>&1 & echo $!'";
  FILE* out = popen(start.c_str(), "r");
  if (!out) return;
  char line[64];
  if (fgets(line, sizeof line, out)) pid_ = atoi(line);
  pclose(out);
  if (pid_ <= 0) return;
  // A running window manager names its check window on the root window.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!running_ && std::chrono::steady_clock::now() < end) {
    running_ = RunTool("xprop -display " + name + " -root _NET_SUPPORTING_WM_CHECK").output.find("window id") !=
               std::string::npos;
    if (!running_) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

OpenboxSession::~OpenboxSession() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
}

}  // namespace vexlo::test
