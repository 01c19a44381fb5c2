#pragma once
// A reparenting window manager of the test's own, slow to place what it takes in: a window
// mapped is put into a frame that waits at the screen's corner until the test calls
// PlaceFrames(), which moves each frame to where its window asked to be, sending no event
// (as openbox does while it takes a window in, only quickly). A move asked of a framed
// window moves its frame at once and tells the window where it is (a synthetic
// ConfigureNotify). A window withdrawn goes back to the root where its frame was. It runs on
// its own X connection and thread.
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace vexlo::test {

class SlowWindowManager {
 public:
  explicit SlowWindowManager(int display);
  ~SlowWindowManager();
  SlowWindowManager(const SlowWindowManager&) = delete;
  SlowWindowManager& operator=(const SlowWindowManager&) = delete;

  // It redirects the screen's windows. When it cannot (no X server answers on the display,
  // another window manager runs), the constructor fails the test, naming the display.
  bool Running() const { return running_; }
  // The windows it has framed and not placed yet.
  int Waiting();
  // Moves every waiting frame to where its window asked to be.
  void PlaceFrames();

 private:
  struct Frame {
    unsigned client;
    unsigned frame;
    int x, y;  // where the client asked to be
    bool placed;
  };
  void Run();

  int display_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> place_{false};
  bool running_ = false;
  std::mutex mutex_;
  std::vector<Frame> frames_;
  std::thread thread_;
};

}  // namespace vexlo::test
