#pragma once
// The animation painter: plays the frames of a GIF picture on a bitmap with
// their delays (a delay unit counts 12 ms, shortened by half of the time the
// previous frame overran its wait), honours the frames' disposal methods and
// the loop count of the NETSCAPE2.0 block, and fires the picture's five paint
// events (start, before frame, after frame, loop, end).
//
// An asynchronous painter (PaintFlags 0x0001) runs in a thread of its own: it
// waits and renders the next frame there, and does every paint, every event
// and its own detaching on the main thread through MainThreadCalls(), each
// step checking there first that the painter is still running, still
// attached to its picture and that its target still exists. It frees itself
// when it ends. Any other painter runs at once in the caller's thread.
#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <vector>

#include "formats/gif/gif_painter_list.h"
#include "formats/gif/painter_clock.h"
#include "platform/bitmap.h"
#include "platform/color.h"
#include "platform/rect.h"

namespace vexlo {

class TGIFPicture;
class TGIFSubImage;

class TGIFPainter {
 public:
  TGIFPainter(const TGIFPainter&) = delete;
  TGIFPainter& operator=(const TGIFPainter&) = delete;

  // The picture played; nullptr once it is destroyed or the painter detached.
  TGIFPicture* Picture() const { return Picture_.load(); }
  Bitmap* PaintTarget() const { return PaintTarget_; }
  const Rect& PaintRect() const { return PaintRect_; }
  uint16_t PainterFlags() const { return Flags_; }
  int32_t SpeedPercent() const { return Speed_; }
  bool Asynchronous() const { return Flags_ & 0x0001; }
  bool Terminated() const { return Terminated_.load(); }
  // True once a frame has been painted.
  bool FirstPainted() const { return FirstPainted_.load(); }
  // The frame being shown; -1 when not running. An OnAfterFramePaint handler
  // may set the next frame.
  int FrameIndex() const { return FrameIndex_.load(); }
  void SetFrameIndex(int index) { FrameIndex_.store(index); }
  // Disposal methods of the current and the previous frame.
  int CurDisposal() const { return CurDisposal_; }
  int PrevDisposal() const { return PrevDisposal_; }
  // The colour RestoreFrameArea fills with when there is no backdrop.
  Color FillColor() const { return FillColor_; }
  // True when the painter paints on Target at Rect.
  bool PaintsOn(const Bitmap& target, const Rect& rect) const { return PaintTarget_ == &target && PaintRect_ == rect; }

  PaintEvent OnAnimationStart, OnBeforeFramePaint, OnAfterFramePaint, OnAnimationLoop, OnAnimationEnd;

  // Painters not yet freed, in the whole program.
  static int LiveCount();

 private:
  friend TGIFPainter* StartPainter(TGIFPicture&, TGIFPainter*&, Bitmap&, uint16_t, const Rect&);
  friend void ResumePainter(TGIFPainter*);
  friend void StopPainter(TGIFPainter*);
  friend void HaltPainters(TGIFPicture&, bool);
  friend class TGIFPicture;

  TGIFPainter(TGIFPicture& picture, uint16_t flags, const Rect& rect, Bitmap& canvas, TGIFPainter*& ownerSlot);
  ~TGIFPainter();

  // The thread of an asynchronous painter: the animation, its detaching on
  // the main thread, then the painter frees itself.
  void Run();
  static void ThreadBody(TGIFPainter* painter) { painter->Run(); }
  void AnimateFrames();
  // Waits Delay milliseconds in the caller's thread (stopping ends it at once).
  void WaitInCallerThread(int64_t delay);
  // Runs Step on the main thread (directly for a painter in the caller's
  // thread) unless the painter stopped or lost its picture or target.
  void RunPainterStep(const std::function<void()>& step);
  void FirePaintEvent(const PaintEvent& event);
  // Main thread: still painting, else terminates the painter.
  bool CheckStillPainting();
  void PaintPlain();
  void PaintComposed();
  void RestoreFrameArea(TGIFSubImage& frame);
  // The target differs from ComposeBuffer in Area (ComposeBuffer's coordinates) until
  // UpdateTarget copies the areas so marked, and only those.
  void MarkStale(const Rect& area);
  void UpdateTarget();
  void DetachPainter();
  void Terminate() { Terminated_.store(true); }
  TGIFSubImage* CurrentFrame();

  std::atomic<TGIFPicture*> Picture_;
  Bitmap* PaintTarget_;
  bool PaintsImageBitmap_;
  Rect PaintRect_;
  uint16_t Flags_;
  int32_t Speed_;
  std::atomic<int> FrameIndex_{-1};
  int CurDisposal_ = 1, PrevDisposal_ = 1;
  // PaintRect-sized; ScratchBuffer only for tiled frames restoring the previous picture.
  std::unique_ptr<Bitmap> ComposeBuffer_, ScratchBuffer_, BackdropBuffer_;
  std::vector<Rect> Stale_;  // areas where the target differs from ComposeBuffer
  WakeEvent WakeEvent_;
  PainterClock* Clock_;
  Color FillColor_ = 0;
  std::atomic<bool> Terminated_{false};
  std::atomic<bool> FirstPainted_{false};
  bool Started_ = false;   // the thread runs (main thread only)
  int StepDepth_ = 0;      // synchronised steps of this painter running now (main thread only)
  TGIFPainter** OwnerSlot_;
  std::exception_ptr Error_;
};

// Creates a painter of Picture for Canvas at Rect and registers it; Owner
// (the picture's current-painter field) refers to it. An empty picture or
// rectangle: Owner := nullptr, nothing else. A picture of one frame loses the
// asynchronous and animate flags. An asynchronous painter is returned
// suspended (ResumePainter starts it); any other painter runs to its end
// here, is freed, and nullptr is returned; an error that ended it is rethrown
// here after it was freed. Owner and Canvas must outlive the painter (the
// picture stops its painters before it goes).
TGIFPainter* StartPainter(TGIFPicture& picture, TGIFPainter*& owner, Bitmap& canvas, uint16_t flags, const Rect& rect);
// Starts the thread of a suspended asynchronous painter.
void ResumePainter(TGIFPainter* painter);
// Asks the painter to end: a pending delay ends at once; a suspended painter
// starts so that it can end. Main thread.
void StopPainter(TGIFPainter* painter);
// Stops the picture's current painter (All: every painter of it) and, on the
// main thread, runs the painters' synchronised steps until the stopped
// asynchronous painters have detached; then drops ImageBitmap. Painters in
// the caller's thread, and painters whose step runs further up the caller's
// stack, are stopped without waiting. TGIFPicture::HaltDrawing and
// HaltAllPainters call it.
void HaltPainters(TGIFPicture& picture, bool all);

}  // namespace vexlo
