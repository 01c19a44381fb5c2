#pragma once
// Work run in a forked child process: for work that may hang, kill itself or change the
// process (mounts, namespaces, test hooks) without touching the test process.
#include <functional>
#include <string>

namespace vexlo::test {

struct ChildResult {
  bool finished = false;  // false: still running after the timeout, and killed
  int status = 0;         // as waitpid gives it
  std::string output;     // what body returned (nothing unless it returned)

  bool Exited() const;
  bool KilledBy(int signal) const;
  // "exit N", "signal N" or "timed out", for failure messages.
  std::string Describe() const;
};

// Forks, runs body in the child and ends the child with exit code 0 once body returns
// (an exception from body ends it with 70). Waits for the child, polling, at most
// timeoutSeconds of wall time, a bound meant to catch a hang, never the work's speed.
ChildResult RunInChild(const std::function<std::string()>& body, int timeoutSeconds = 120);

}  // namespace vexlo::test
