/*
 * Runs a shell command line with its standard output captured through a pipe and a bound on how
 * long it may take, and builds a command lookup and a quoting helper on it. RunTool wraps the
 * command with the chosen standard error redirection and spawns /bin/sh as leader of a new process
 * group, with input from /dev/null. It reads until the pipe closes or the deadline passes, kills
 * the whole group on a hang, then reaps the shell. HaveTool runs command -v through RunTool,
 * passing the name through ShellQuote.
 */
#include "support/tool_runner.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

extern char** environ;

namespace vexlo::test {

ToolResult RunTool(const std::string& command, Stderr stderr_mode, int hangSeconds) {
  std::string line = command;
  // The newline before the closing brace keeps a command that ends in a shell comment from
  // commenting out the brace.
  if (stderr_mode == Stderr::Discard) line = "{ " + command + "\n} 2>/dev/null";
  if (stderr_mode == Stderr::Merge) line = "{ " + command + "\n} 2>&1";
  ToolResult result;
  int out[2];
  // Without a pipe nothing is spawned: status stays -1 and output empty.
  if (pipe2(out, O_CLOEXEC) != 0) return result;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // Process group 0 makes the shell leader of a new group whose id is its pid, so kill(-shell)
  // reaches everything it started.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);
  char sh[] = "sh", dash_c[] = "-c";
  char* argv[] = {sh, dash_c, line.data(), nullptr};
  pid_t shell = -1;
  const bool started = posix_spawn(&shell, "/bin/sh", &actions, &attributes, argv, environ) == 0;
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (!started) {
    close(out[0]);
    return result;
  }
  // The tool has ended when its output closes (a child it left behind may hold it open too).
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(hangSeconds);
  bool open = true;
  while (open) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd p{out[0], POLLIN, 0};
    // The extra millisecond makes poll wait past the truncated deadline, so the next turn breaks
    // rather than spinning on a zero timeout.
    const int ready = poll(&p, 1, static_cast<int>(left.count()) + 1);
    if (ready <= 0) continue;
    char buffer[65536];
    const ssize_t n = read(out[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    // End of file, or a read error other than EINTR, ends the reading.
    if (n <= 0) open = false;
    else result.output.append(buffer, static_cast<size_t>(n));
  }
  close(out[0]);
  // The shell is not reaped yet, so the group's id is still its own.
  if (open) kill(-shell, SIGKILL);
  int status = 0;
  pid_t waited;
  // waitpid is retried while a signal interrupts it.
  while ((waited = waitpid(shell, &status, 0)) < 0 && errno == EINTR) {
  }
  if (open) {
    ADD_FAILURE() << "the tool still ran after " << hangSeconds << " s, killed: " << command;
    return result;
  }
  // A shell ended by a signal, or a failed waitpid, gives -1.
  result.status = waited == shell && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

bool HaveTool(const std::string& name) {
  return RunTool("command -v " + ShellQuote(name) + " >/dev/null").status == 0;
}

std::string ShellQuote(const std::string& text) {
  std::string quoted = "'";
  // Each single quote becomes '\'' (close, escaped quote, reopen): it's gives 'it'\''s'.
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace vexlo::test
