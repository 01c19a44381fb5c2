#include "support/openbox_session.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "support/tool_runner.h"

extern char** environ;

namespace vexlo::test {

namespace {

// openbox on display name, its output dropped; -1 when it cannot be started.
pid_t StartOpenbox(const std::string& name) {
  std::vector<std::string> env{"DISPLAY=" + name};
  for (char** e = environ; *e; ++e)
    if (std::string(*e).rfind("DISPLAY=", 0) != 0) env.emplace_back(*e);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  char program[] = "openbox";
  char option[] = "--sm-disable";
  char* argv[] = {program, option, nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = -1;
  if (posix_spawnp(&pid, program, &actions, nullptr, argv, envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

}  // namespace

OpenboxSession::OpenboxSession(int display) {
  const std::string name = ":" + std::to_string(display);
  // openbox names its theme on the root window (_OB_THEME) late in its start-up: a window
  // mapped before that, once it has named its check window, is now and then never taken
  // in. openbox now and then fails to open a display that has just come up while other X
  // servers start beside it: it is started again then.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!running_ && std::chrono::steady_clock::now() < end) {
    if (pid_ <= 0 || waitpid(pid_, nullptr, WNOHANG) == pid_) pid_ = StartOpenbox(name);
    if (pid_ <= 0) return;
    running_ = RunTool("xprop -display " + name + " -root _OB_THEME").output.find(" = ") != std::string::npos;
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
