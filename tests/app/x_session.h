#pragma once
// A private X server (Xvfb) for one test, a window manager (openbox) on it when the
// test wants one, and the X command-line tools (xprop, xwininfo, xdotool) run against
// it. Everything started here is stopped when its object goes.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace vexlo::test {

// Ends a child process this test started.
inline void StopChild(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
}

class Xvfb {
 public:
  Xvfb() {
    FILE* out = popen("sh -c 'Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp 2>/dev/null & echo $!'", "r");
    if (!out) return;
    char line[64];
    if (fgets(line, sizeof line, out)) pid_ = atoi(line);
    if (fgets(line, sizeof line, out)) display_ = atoi(line);
    else display_ = -1;
    pclose(out);
  }
  ~Xvfb() { StopChild(pid_); }
  Xvfb(const Xvfb&) = delete;
  Xvfb& operator=(const Xvfb&) = delete;
  bool Running() const { return pid_ > 0 && display_ >= 0; }
  int Display() const { return display_; }
  std::string Name() const { return ":" + std::to_string(display_); }

 private:
  pid_t pid_ = -1;
  int display_ = -1;
};

// Standard output of a shell command.
inline std::string RunTool(const std::string& command) {
  std::string output;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) output.append(buffer, n);
    pclose(p);
  }
  return output;
}

// Polls until ready() holds or timeout passes, letting wait() run in between (a Qt
// test passes one that processes events).
inline bool WaitUntil(const std::function<bool()>& ready, std::chrono::milliseconds timeout,
                      const std::function<void()>& wait = [] { std::this_thread::sleep_for(std::chrono::milliseconds(20)); }) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (!ready()) {
    if (std::chrono::steady_clock::now() > end) return false;
    wait();
  }
  return true;
}

// openbox managing the screen of display, from the constructor (which waits until the
// window manager has announced itself) to the destructor.
class Openbox {
 public:
  explicit Openbox(const std::string& display) : display_(display) {
    const std::string env = "DISPLAY=" + display;
    std::string arg0 = "openbox", arg1 = "--sm-disable";
    char* argv[] = {arg0.data(), arg1.data(), nullptr};
    std::vector<std::string> entries;
    for (char** e = environ; *e; ++e)
      if (std::string(*e).rfind("DISPLAY=", 0) != 0) entries.push_back(*e);
    entries.push_back(env);
    std::vector<char*> envp;
    for (auto& e : entries) envp.push_back(e.data());
    envp.push_back(nullptr);
    if (posix_spawnp(&pid_, "openbox", nullptr, nullptr, argv, envp.data()) != 0) pid_ = -1;
    if (pid_ > 0)
      running_ = WaitUntil([this] { return RunTool("xprop -display " + display_ + " -root _NET_SUPPORTING_WM_CHECK 2>/dev/null")
                                               .find("window id") != std::string::npos; },
                           std::chrono::seconds(10));
  }
  ~Openbox() { StopChild(pid_); }
  Openbox(const Openbox&) = delete;
  Openbox& operator=(const Openbox&) = delete;
  bool Running() const { return running_; }

 private:
  std::string display_;
  pid_t pid_ = -1;
  bool running_ = false;
};

}  // namespace vexlo::test
