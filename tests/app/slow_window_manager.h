#pragma once
// A reparenting window manager of the test's own, slow to place what it takes in: a window
// mapped is put into a frame that waits at the screen's corner, and is sent a _NET_WM_PING.
// Once the test has let it go (PlaceFrames) and the program has answered the ping, that is,
// has taken in every event its window had before it, the frame moves to where its window
// asked to be, sending no event (as openbox does while it takes a window in, only quickly).
// A move asked of a framed window moves its frame at once and tells the window where it is
// (a synthetic ConfigureNotify). A window withdrawn goes back to the root where its frame
// was. It runs on its own X connection and thread.
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

struct xcb_connection_t;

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
  // Lets every waiting frame go to where its window asked to be, once its program has
  // answered the ping; the program's event loop must run for that.
  void PlaceFrames();

 private:
  struct Frame {
    unsigned client;
    unsigned frame;
    int x, y;  // where the client asked to be
    bool placed = false;
    bool released = false;  // by PlaceFrames
    bool answered = false;  // the ping sent once framed
  };
  void Run();
  // Places the frames let go whose clients have answered.
  void PlaceAnswered(xcb_connection_t* c);

  int display_;
  std::atomic<bool> stop_{false};
  bool running_ = false;
  std::mutex mutex_;
  std::vector<Frame> frames_;
  std::thread thread_;
};

}  // namespace vexlo::test
