// Starting, stopping and halting painters.
#include <algorithm>
#include <chrono>
#include <system_error>
#include <thread>

#include "formats/gif/gif_painter.h"
#include "formats/gif/gif_picture.h"
#include "formats/gif/main_thread_calls.h"

namespace vexlo {

namespace {

// Starts the painter's thread; false when the system has none to give.
bool StartThread(TGIFPainter* painter, void (*body)(TGIFPainter*)) {
  // std::thread reports a failure to start by throwing std::system_error, which becomes false
  // here. A started thread is detached at once, so the painter frees itself when Run ends and
  // nothing joins it.
  try {
    std::thread(body, painter).detach();
    return true;
  } catch (const std::system_error&) {
    return false;
  }
}

}  // namespace

TGIFPainter* StartPainter(TGIFPicture& picture, TGIFPainter*& owner, Bitmap& canvas, uint16_t flags,
                          const Rect& rect) {
  // An empty picture or rectangle clears the owner slot and registers no painter.
  if (picture.Empty() || rect.IsEmpty()) {
    owner = nullptr;
    return nullptr;
  }
  // A single frame has nothing to animate, so its painter runs synchronously and paints that frame
  // once.
  if (picture.Frames().Count() == 1) flags &= ~(PaintFlag::Asynchronous | PaintFlag::Animate);
  auto* painter = new TGIFPainter(picture, flags, rect, canvas, owner);
  {
    // The painter is registered under the list lock because HaltPainters and the picture's
    // destructor walk Items under the same lock.
    std::lock_guard<std::recursive_mutex> lock(picture.PainterList().Lock);
    picture.PainterList().Items.push_back(painter);
  }
  // The painter takes copies of the handlers, so later changes to the picture's events do not
  // reach a painter that already exists.
  painter->OnAnimationStart = picture.OnAnimationStart;
  painter->OnBeforeFramePaint = picture.OnBeforeFramePaint;
  painter->OnAfterFramePaint = picture.OnAfterFramePaint;
  painter->OnAnimationLoop = picture.OnAnimationLoop;
  painter->OnAnimationEnd = picture.OnAnimationEnd;
  // The asynchronous painter is returned suspended, and only ResumePainter or StopPainter starts
  // its thread.
  if (flags & PaintFlag::Asynchronous) return painter;

  painter->AnimateFrames();
  // The error and the attachment are read before the delete, since both live in the painter.
  const std::exception_ptr error = painter->Error_;
  const bool attached = painter->Picture() != nullptr;
  painter->DetachPainter();
  delete painter;
  // Once the picture's destructor has cleared Picture_, the owner slot inside that picture can no
  // longer be touched, so it is reset only while the painter is still attached.
  if (attached) owner = nullptr;
  if (error) std::rethrow_exception(error);
  return nullptr;
}

void ResumePainter(TGIFPainter* painter) {
  // Started_ guards against a second thread. It is reset after a failed start, so the painter
  // stays suspended and registered and a later call can try again.
  if (!painter || !painter->Asynchronous() || painter->Started_) return;
  painter->Started_ = true;
  if (!StartThread(painter, &TGIFPainter::ThreadBody)) {
    painter->Started_ = false;
    throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again),
                            "No thread for the GIF painter");
  }
}

void StopPainter(TGIFPainter* painter) {
  if (!painter) return;
  // The flag is set before the signal, so a WaitInCallerThread woken by the signal already sees
  // the painter terminated.
  painter->Terminate();
  painter->WakeEvent_.Signal();
  // A suspended asynchronous painter must run before it can detach itself, so its thread is
  // started only so that it ends. Repeated calls on a started painter just set the flag and signal
  // again.
  if (!painter->Asynchronous() || painter->Started_) return;
  painter->Started_ = true;
  if (!StartThread(painter, &TGIFPainter::ThreadBody)) {
    // A painter that cannot start ends here, on the main thread.
    painter->DetachPainter();
    delete painter;
  }
}

void HaltPainters(TGIFPicture& picture, bool all) {
  TGIFPainterList& list = picture.PainterList();
  for (;;) {
    bool wait = false;
    {
      std::lock_guard<std::recursive_mutex> lock(list.Lock);
      std::vector<TGIFPainter*> stopping;
      // The painters are stopped newest first.
      if (all)
        stopping.assign(list.Items.rbegin(), list.Items.rend());
      else if (picture.CurrentPainterSlot())
        stopping.push_back(picture.CurrentPainterSlot());
      for (TGIFPainter* painter : stopping) {
        // Painters in the caller's thread, and painters whose step is running
        // further up this very stack, cannot end while we wait: stopped only.
        const bool waitable = painter->Asynchronous() && painter->StepDepth_ == 0;
        StopPainter(painter);
        wait |= waitable;
      }
    }
    // The list is read again on every pass because a detached painter is gone from it. The loop
    // ends once no stoppable asynchronous painter remains.
    if (!wait) break;
    // CheckSynchronize runs the queued main-thread steps, and the painters detach inside those
    // steps.
    if (!MainThreadCalls().CheckSynchronize(std::chrono::milliseconds(5))) std::this_thread::yield();
  }
  // ImageBitmap is dropped only after the waited-for painters have detached.
  picture.DropImageBitmap();
}

}  // namespace vexlo
