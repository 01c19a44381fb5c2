#pragma once
// TMPEG2PlayThread: the worker of one playback run. It pulls frames from the decoder,
// blits each into the video surface with the current effect's blitter and hands a
// status to the main thread, waiting until the main thread has handled it (the main
// thread paces playback inside that hand-over). It does no timing of its own.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

#include "app/playback/frame_decoder.h"
#include "app/playback/millisecond_timer.h"
#include "app/playback/status_hand_over.h"
#include "app/playback/video_surface.h"

namespace vexlo {

// Play status flags.
enum : uint8_t {
  kStatusFrame = 1,        // a frame was written to the surface
  kStatusError = 2,
  kStatusEnded = 4,        // playback ended
  kStatusTick = 8,         // at least 1000 ms since the previous tick or the start
  kStatusEndOfStream = 16,
};
// The values handed over: 1, 9, 20 and 6.
inline constexpr uint8_t kStatusFinished = kStatusEndOfStream | kStatusEnded;
inline constexpr uint8_t kStatusFailed = kStatusError | kStatusEnded;

class TMPEG2PlayThread {
 public:
  using StatusHandler = std::function<void(uint8_t status)>;

  // Created suspended; the creator sets Surface, the handler and the wake, then Resume.
  explicit TMPEG2PlayThread(FrameDecoder& decoder, MillisecondClock clock = MillisecondTimer);
  // Clears the handler, asks the worker to end, releases a pending hand-over (its status
  // is dropped, no handler runs) and waits until the worker has ended.
  ~TMPEG2PlayThread();
  TMPEG2PlayThread(const TMPEG2PlayThread&) = delete;
  TMPEG2PlayThread& operator=(const TMPEG2PlayThread&) = delete;

  void SetSurface(std::shared_ptr<VideoSurface> surface) { surface_ = std::move(surface); }
  // Main thread only, before Resume or while serving.
  void SetOnStatus(StatusHandler handler);
  // Called on the worker thread whenever a status waits to be served.
  void SetWake(std::function<void()> wake) { handOver_.SetWake(std::move(wake)); }

  void Resume();

  // Main thread: runs the pending status through the handler (DoStatus). False when
  // none was pending.
  bool ServeStatus();
  // Main thread: waits up to timeout for a status to serve.
  bool WaitForStatus(std::chrono::milliseconds timeout) { return handOver_.WaitPending(timeout); }

  // The worker has left its loop (end of stream, error or termination).
  bool Finished() const { return finished_; }

 private:
  void Execute();
  void HandOver(uint8_t status);

  FrameDecoder& decoder_;
  MillisecondClock clock_;
  std::shared_ptr<VideoSurface> surface_;
  StatusHandler onStatus_;
  std::atomic<bool> hasHandler_{false};
  std::atomic<bool> terminated_{false};
  std::atomic<bool> finished_{false};
  StatusHandOver handOver_;
  std::thread thread_;
};

}  // namespace vexlo
