/*
 * Starts Xvfb with -displayfd, so the server chooses its own display number and writes it on a
 * pipe. UnusedDisplay finds display numbers that no server holds. The constructor spawns Xvfb with
 * the pipe's write end as its descriptor 3, reads until a newline for up to 60 s, and parses the
 * number; on failure it kills the server and display_ stays -1. The destructor sends SIGTERM only
 * to a server that gave its number, since any other was already killed, and reaps it in either
 * case.
 */
#include "support/xvfb_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

extern char** environ;

namespace vexlo::test {

XvfbServer::XvfbServer() {
  int number[2];
  if (pipe2(number, O_CLOEXEC) != 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  // Descriptor 1 is already /dev/null here, so standard error goes there too; swapping these two
  // actions would change that.
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  // dup2 leaves descriptor 3 without close-on-exec, so Xvfb inherits it while both original pipe
  // ends close at exec.
  posix_spawn_file_actions_adddup2(&actions, number[1], 3);
  char xvfb[] = "Xvfb", displayfd[] = "-displayfd", fd[] = "3", screen[] = "-screen", zero[] = "0",
       size[] = "1280x1024x24", nolisten[] = "-nolisten", tcp[] = "tcp";
  char* argv[] = {xvfb, displayfd, fd, screen, zero, size, nolisten, tcp, nullptr};
  if (posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv, environ) != 0) pid_ = -1;
  posix_spawn_file_actions_destroy(&actions);
  // With the parent's write end closed, read returns 0 once Xvfb exits or closes descriptor 3,
  // rather than the loop waiting out the deadline.
  close(number[1]);
  // -displayfd writes the display number it chose once it accepts connections; the bound
  // only catches a server that never does.
  std::string line;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (pid_ > 0 && line.find('\n') == std::string::npos) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd p{number[0], POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left.count()) + 1) <= 0) continue;
    char buffer[16];
    const ssize_t n = read(number[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    // End of file before a newline means the server gave no number; the loop stops and the server
    // is killed below.
    if (n <= 0) break;
    line.append(buffer, static_cast<size_t>(n));
  }
  close(number[0]);
  // atoi stops at the newline: "37\n" gives 37.
  if (line.find('\n') != std::string::npos) display_ = std::atoi(line.c_str());
  else if (pid_ > 0) kill(pid_, SIGKILL);
}

XvfbServer::~XvfbServer() {
  if (pid_ <= 0) return;
  if (display_ >= 0) kill(pid_, SIGTERM);
  while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
  }
}

int UnusedDisplay() {
  // Counts down from 999 and returns the first number with neither a lock file nor a socket.
  for (int n = 999;; --n)
    if (!std::filesystem::exists("/tmp/.X" + std::to_string(n) + "-lock") &&
        !std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(n)))
      return n;
}

}  // namespace vexlo::test
