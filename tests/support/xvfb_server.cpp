#include "support/xvfb_server.h"

#include <signal.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>

namespace vexlo::test {

XvfbServer::XvfbServer() {
  // -displayfd writes the display number it chose once it accepts connections.
  FILE* out = popen("sh -c 'Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp 2>/dev/null & echo $!'", "r");
  if (!out) return;
  char line[64];
  if (fgets(line, sizeof line, out)) pid_ = atoi(line);
  if (fgets(line, sizeof line, out)) display_ = atoi(line);
  pclose(out);
}

XvfbServer::~XvfbServer() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
}

}  // namespace vexlo::test
