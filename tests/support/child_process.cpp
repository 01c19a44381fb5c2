/*
 * Runs a function in a forked child and collects the string it returns through a pipe, under a
 * deadline. The child writes body's result to the pipe and exits. The parent reads until end of
 * file or the deadline, then reaps the child, killing it with SIGKILL if it is still running.
 * ChildResult's methods read the waitpid status only when finished is set.
 */
#include "support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

namespace vexlo::test {

namespace {

// Monotonic, so a change of the system clock cannot move the deadline.
double Now() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += size_t(n);
  }
}

}  // namespace

bool ChildResult::Exited() const { return finished && WIFEXITED(status); }

bool ChildResult::KilledBy(int signal) const { return finished && WIFSIGNALED(status) && WTERMSIG(status) == signal; }

std::string ChildResult::Describe() const {
  if (!finished) return "timed out";
  if (WIFEXITED(status)) return "exit " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return "signal " + std::to_string(WTERMSIG(status));
  return "status " + std::to_string(status);
}

ChildResult RunInChild(const std::function<std::string()>& body, int timeoutSeconds) {
  ChildResult result;
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return result;
  const pid_t child = fork();
  if (child < 0) {
    close(fds[0]);
    close(fds[1]);
    return result;
  }
  if (child == 0) {
    close(fds[0]);
    int code = 0;
    try {
      WriteAll(fds[1], body());
    } catch (...) {
      code = 70;
    }
    // _exit skips the exit handlers and static destructors the child copied from the test process.
    _exit(code);
  }
  // The parent must close its own write end, or read would never see end of file when the child
  // exits.
  close(fds[1]);
  const double deadline = Now() + timeoutSeconds;
  bool open = true;
  while (open) {
    const double left = deadline - Now();
    if (left <= 0) break;
    pollfd p{fds[0], POLLIN, 0};
    // The +1 keeps a wait under a millisecond from becoming a zero-timeout poll: 0.4 ms left gives
    // 1.
    const int ready = poll(&p, 1, int(left * 1000) + 1);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) continue;
    char buffer[4096];
    const ssize_t n = read(fds[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) open = false;
    else result.output.append(buffer, size_t(n));
  }
  close(fds[0]);
  // The pipe closes when the child ends; wait for its status as long again at most.
  for (;;) {
    // After end of file the wait blocks. After a timeout it only checks, and a child still
    // running, or any other wait failure, leads to the kill and reap below.
    const pid_t done = waitpid(child, &result.status, open ? WNOHANG : 0);
    if (done == child) {
      result.finished = true;
      break;
    }
    if (done < 0 && errno == EINTR) continue;
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    break;
  }
  return result;
}

}  // namespace vexlo::test
