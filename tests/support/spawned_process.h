#pragma once
// A program started beside a test (a window manager, a compositor, a client of one), ended
// by the test: the test's environment with some variables set or taken away, its standard
// output and error sent to a file or dropped.
#include <sys/types.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vexlo::test {

class SpawnedProcess {
 public:
  // Starts argv[0] (looked up in PATH) with argv. env: variables to set (a value) or to
  // take away (nullopt). output: the file that gets standard output and error; empty drops
  // them.
  SpawnedProcess(const std::vector<std::string>& argv, const std::map<std::string, std::optional<std::string>>& env,
                 const std::string& output = {});
  // Ends the program (SIGTERM) and reaps it, unless it has ended.
  ~SpawnedProcess();
  SpawnedProcess(const SpawnedProcess&) = delete;
  SpawnedProcess& operator=(const SpawnedProcess&) = delete;

  // The program was started and has not ended (a child reaped elsewhere has ended).
  bool Running();
  // Sends signal (again every 200 ms, SIGKILL after 10 s) until the program has ended;
  // never once it is no child of this process.
  void End(int signal);

 private:
  pid_t pid_ = -1;
};

}  // namespace vexlo::test
