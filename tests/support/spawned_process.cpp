#include "support/spawned_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <thread>

extern char** environ;

namespace vexlo::test {

SpawnedProcess::SpawnedProcess(const std::vector<std::string>& argv,
                               const std::map<std::string, std::optional<std::string>>& env,
                               const std::string& output) {
  std::vector<std::string> vars;
  for (char** e = environ; *e; ++e) {
    const std::string var(*e);
    if (env.count(var.substr(0, var.find('='))) == 0) vars.push_back(var);
  }
  for (const auto& [name, value] : env)
    if (value) vars.push_back(name + "=" + *value);
  std::vector<char*> envp;
  for (std::string& v : vars) envp.push_back(v.data());
  envp.push_back(nullptr);
  std::vector<std::string> args = argv;
  std::vector<char*> argp;
  for (std::string& a : args) argp.push_back(a.data());
  argp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, output.empty() ? "/dev/null" : output.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  if (argp[0] == nullptr || posix_spawnp(&pid_, argp[0], &actions, nullptr, argp.data(), envp.data()) != 0) pid_ = -1;
  posix_spawn_file_actions_destroy(&actions);
}

SpawnedProcess::~SpawnedProcess() {
  if (Running()) End(SIGTERM);
}

bool SpawnedProcess::Running() {
  if (pid_ <= 0) return false;
  // -1: no child of ours has the pid any more (reaped elsewhere, or SIGCHLD ignored); it
  // may be another process's by now, so it is forgotten as an ended one.
  if (waitpid(pid_, nullptr, WNOHANG) != 0) pid_ = -1;
  return pid_ > 0;
}

void SpawnedProcess::End(int signal) {
  // A program can miss a signal that comes as it goes to sleep (openbox does now and then):
  // the signal is sent again until the program ends, SIGKILL after 10 s.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (Running()) {
    kill(pid_, std::chrono::steady_clock::now() < end ? signal : SIGKILL);
    for (int i = 0; i < 20 && Running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace vexlo::test
