/*
 * Runs work in a forked child held behind a one-byte pipe gate, spawns strace to attach to that
 * child, and opens the gate once the child's /proc status shows a tracer. The parent then polls
 * for the child's exit within the hang bound, reaps strace and returns the log strace wrote into a
 * temporary folder.
 */
#include "support/syscall_trace.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "support/temp_dir.h"
#include "support/tool_runner.h"

extern char** environ;

namespace vexlo::test {

namespace {

// Whether a process traces pid ("TracerPid:" of its status not 0).
bool Traced(pid_t pid) {
  // A process that has already gone reads as untraced; stol skips the whitespace after the
  // 10-character prefix.
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("TracerPid:", 0) == 0) return std::stol(line.substr(10)) != 0;
  return false;
}

void PollPause() {
  const timespec pause{0, 10'000'000};
  nanosleep(&pause, nullptr);
}

}  // namespace

std::optional<std::string> TraceSystemCalls(const std::string& calls, const std::function<void()>& work,
                                            int hangSeconds) {
  if (!HaveTool("strace")) throw std::runtime_error("strace missing (scripts/deps.sh installs it)");
  TempDir dir("vexlo_trace_");
  const std::string log = dir.File("trace.log");
  int go[2];
  // O_CLOEXEC keeps the gate's ends out of strace.
  if (pipe2(go, O_CLOEXEC) != 0) return std::nullopt;
  const pid_t child = fork();
  if (child < 0) return std::nullopt;
  if (child == 0) {
    close(go[1]);
    // The child is not strace's ancestor, so under Yama's restricted ptrace it must allow any
    // tracer to attach.
    prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY, 0, 0, 0);
    char byte;
    while (read(go[0], &byte, 1) < 0 && errno == EINTR) {
    }
    int code = 0;
    try {
      work();
    } catch (...) {
      code = 70;
    }
    // _exit skips the atexit handlers and static destructors copied from the parent; 70 marks a
    // thrown exception.
    _exit(code);
  }
  close(go[0]);
  const std::string pid = std::to_string(child);
  std::vector<std::string> args = {"strace", "-qq", "-y", "-a1", "-e", "signal=none", "-e", "trace=" + calls, "-o", log, "-p", pid};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t tracer = -1;
  const bool spawned = posix_spawnp(&tracer, "strace", nullptr, nullptr, argv.data(), environ) == 0;
  // Poll until strace has attached; the bound only catches a strace that never does.
  bool attached = false;
  // 6000 polls of 10 ms bound the wait at about 60 s.
  for (int i = 0; spawned && i < 6000 && !attached; ++i) {
    attached = Traced(child);
    if (!attached) {
      int status;
      if (waitpid(tracer, &status, WNOHANG) == tracer) break;  // strace gave up
      PollPause();
    }
  }
  if (!attached) {
    kill(child, SIGKILL);
    if (spawned) kill(tracer, SIGKILL);
  }
  const char byte = 1;
  // The gate opens whatever happened above; a failed write kills the child outright.
  if (write(go[1], &byte, 1) != 1) kill(child, SIGKILL);
  close(go[1]);
  int childStatus = 0, tracerStatus = 0;
  // The bound only catches work that hangs: it is killed then.
  bool hung = true;
  // 100 polls of 10 ms per second: the default 120 gives 12000 polls.
  for (long i = 0; hung && i < 100L * hangSeconds; ++i) {
    hung = waitpid(child, &childStatus, WNOHANG) != child;
    if (hung) PollPause();
  }
  if (hung) {
    kill(child, SIGKILL);
    waitpid(child, &childStatus, 0);
  }
  if (spawned) waitpid(tracer, &tracerStatus, 0);
  // Both processes are reaped before this return and before the throws below.
  if (!attached) return std::nullopt;
  if (hung) throw std::runtime_error("the traced work still ran after " + std::to_string(hangSeconds) + " s");
  if (!WIFEXITED(childStatus) || WEXITSTATUS(childStatus) != 0)
    throw std::runtime_error("the traced work did not end normally (wait status " + std::to_string(childStatus) +
                             ")");
  std::ifstream in(log);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace vexlo::test
