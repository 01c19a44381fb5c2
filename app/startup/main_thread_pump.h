#pragma once
// Runs the synchronised calls of worker threads (the GIF painters) from the
// Qt event loop: every call a worker queues posts a pump of MainThreadCalls()
// to the application object, so the event loop serves it.
#include <QCoreApplication>

namespace vexlo {

class MainThreadPump {
 public:
  // Installs the wake-up of MainThreadCalls(); App must outlive the pump.
  explicit MainThreadPump(QCoreApplication& app);
  // Removes it and serves the calls still waiting.
  ~MainThreadPump();
  MainThreadPump(const MainThreadPump&) = delete;
  MainThreadPump& operator=(const MainThreadPump&) = delete;
};

}  // namespace vexlo
