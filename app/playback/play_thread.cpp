/*
 * Runs decoding on its own std::thread. Each loop applies the current effect, decodes a frame,
 * blits it into the surface if one is set, and hands a status to the main thread. The status
 * hand-over blocks the loop until the main thread has served it. End of stream, an exception or
 * termination ends the loop. The destructor requests termination, cancels any pending hand-over
 * and joins the thread.
 */
#include "app/playback/play_thread.h"

#include "app/playback/frame_blitters.h"

namespace vexlo {

TMPEG2PlayThread::TMPEG2PlayThread(FrameDecoder& decoder, MillisecondClock clock)
    : decoder_(decoder), clock_(std::move(clock)) {}

TMPEG2PlayThread::~TMPEG2PlayThread() {
  // The handler goes first so a status served during shutdown runs nothing.
  onStatus_ = nullptr;
  hasHandler_ = false;
  terminated_ = true;
  handOver_.Cancel();
  if (thread_.joinable()) thread_.join();
}

void TMPEG2PlayThread::SetOnStatus(StatusHandler handler) {
  onStatus_ = std::move(handler);
  hasHandler_ = static_cast<bool>(onStatus_);
}

void TMPEG2PlayThread::Resume() {
  // Starts at most one worker, and none once termination has been asked.
  if (!thread_.joinable() && !terminated_) thread_ = std::thread(&TMPEG2PlayThread::Execute, this);
}

bool TMPEG2PlayThread::ServeStatus() {
  return handOver_.Serve([this](uint8_t status) {
    if (onStatus_) onStatus_(status);
  });
}

void TMPEG2PlayThread::HandOver(uint8_t status) {
  // Without a handler, statuses are dropped and the worker does not wait.
  if (hasHandler_) handOver_.Send(status);
}

void TMPEG2PlayThread::Execute() {
  uint32_t tickStart = clock_();
  try {
    while (!terminated_) {
      const FrameBlitterProc blitter = ApplyFrameEffect(decoder_);
      const uint8_t* frame = decoder_.GetFrame();
      if (!frame) {
        HandOver(kStatusFinished);
        break;
      }
      if (surface_)
        blitter(frame, {decoder_.Width(), decoder_.Height(), decoder_.PixelFormat()}, *surface_);
      uint8_t status = kStatusFrame;
      const uint32_t now = clock_();
      // Unsigned subtraction survives clock wraparound: tickStart 0xFFFFFF00 and now 0x2E8 give
      // 1000, a tick.
      if (static_cast<uint32_t>(now - tickStart) >= 1000) {
        status |= kStatusTick;
        tickStart = now;
      }
      HandOver(status);
    }
  } catch (...) {
    // Any exception from decoding or blitting ends the run with status 6.
    HandOver(kStatusFailed);
  }
  finished_ = true;
}

}  // namespace vexlo
