/*
 * Plays a picture's frames onto a canvas, either in the caller's thread or asynchronously. The
 * constructor picks a fill colour and takes copies of the canvas when any frame's disposal needs
 * them. AnimateFrames walks the frames, timing each delay scaled by the speed percentage, and
 * routes every paint and event through RunPainterStep, which runs it on the main thread when
 * asynchronous and first checks that the picture still owns the target. Composed painting keeps
 * ComposeBuffer_ as the picture that the next frame must find, plus a short list of stale areas
 * that UpdateTarget copies to the target. Run ends by detaching from the picture's painter list
 * and deleting the painter.
 */
#include "formats/gif/gif_painter.h"

#include <algorithm>
#include <limits>
#include <thread>

#include "formats/gif/gif_drawing.h"
#include "formats/gif/gif_extensions.h"
#include "formats/gif/gif_picture.h"
#include "formats/gif/gif_sub_image.h"
#include "formats/gif/main_thread_calls.h"
#include "platform/canvas.h"

namespace vexlo {

namespace {

// A delay unit of a GIF file (nominally 1/100 s) counts as 12 ms.
constexpr int64_t kMsPerDelayUnit = 12;
// A painter in the caller's thread waits at most this many units per frame.
constexpr int kMaxCallerThreadDelay = 1000;
// The caller's thread waits in slices of at most this many milliseconds.
constexpr int64_t kCallerThreadSlice = 100;

// Value * 100 / Percent rounded to the nearest, halves away from zero;
// false when the result does not fit in 32 bits.
bool ScaleDelay(int64_t value, int32_t percent, int64_t& result) {
  // For example, value 120 at percent 200 gives (12000 + 100) / 200 = 60, and −120 gives −60; the
  // caller passes only a positive percent.
  const int64_t product = value * 100;
  const int64_t magnitude = ((product < 0 ? -product : product) + percent / 2) / percent;
  result = product < 0 ? -magnitude : magnitude;
  return result >= std::numeric_limits<int32_t>::min() && result <= std::numeric_limits<int32_t>::max();
}

std::unique_ptr<Bitmap> CopyOfArea(Bitmap& canvas, const Rect& area) {
  auto copy = std::make_unique<Bitmap>(area.Width(), area.Height(), PixelFormat::pf24bit);
  StretchCopy(*copy, Bounds(0, 0, area.Width(), area.Height()), canvas, area);
  return copy;
}

Rect Moved(const Rect& r, int dx, int dy) { return MakeRect(r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy); }

bool Drawable(const Bitmap& target) {
  const PixelFormat pf = target.GetPixelFormat();
  return !target.Empty() && (pf == PixelFormat::pf24bit || pf == PixelFormat::pf32bit);
}

// Counts painters alive in every thread; read through LiveCount.
std::atomic<int> g_livePainters{0};

}  // namespace

TGIFPainter::TGIFPainter(TGIFPicture& picture, uint16_t flags, const Rect& rect, Bitmap& canvas,
                         TGIFPainter*& ownerSlot)
    : Picture_(&picture),
      PaintTarget_(&canvas),
      PaintsImageBitmap_(picture.ImageBitmap() == &canvas),
      PaintRect_(rect),
      Flags_(flags),
      Speed_(picture.AnimationPercent),
      Clock_(picture.AnimationClock ? picture.AnimationClock : &SteadyPainterClock()),
      OwnerSlot_(&ownerSlot) {
  // The picture's own background colour wins, then the global table's background entry, then
  // white.
  if (picture.BackgroundColor != kGIFBackgroundNotSet)
    FillColor_ = picture.BackgroundColor & 0xFFFFFF;
  else if (picture.GlobalTable().EntryCount() > 0)
    FillColor_ = picture.ImageBackgroundColor();
  else
    FillColor_ = kColorWhite;  // the desktop's window colour

  // ClearFirst counts as restoring the background; disposal 2 restores the background and 3
  // restores the previous picture, on any frame.
  bool restoresBackground = flags & PaintFlag::ClearFirst, restoresPrevious = false;
  for (int i = 0; i < picture.Frames().Count(); ++i)
    if (const TGIFGraphicControlExtension* control = picture.Frames()[i]->ControlExtension()) {
      restoresBackground |= control->Disposal() == 2;
      restoresPrevious |= control->Disposal() == 3;
    }
  // A backdrop is kept only for transparent painting, where restoring means showing the original
  // canvas again.
  if (restoresBackground && (flags & PaintFlag::Transparent)) BackdropBuffer_ = CopyOfArea(canvas, rect);
  if (restoresBackground || restoresPrevious) {
    ComposeBuffer_ = CopyOfArea(canvas, rect);
    // Tiled frames restoring the previous picture are composed on a copy of ComposeBuffer; other
    // frames go straight to the target once its stale areas are brought up to date.
    if (restoresPrevious && (flags & PaintFlag::Tile))
      ScratchBuffer_ = std::make_unique<Bitmap>(rect.Width(), rect.Height(), PixelFormat::pf24bit);
  }
  // Publishes this painter in the caller's slot; DetachPainter clears the slot only if it still
  // points here.
  ownerSlot = this;
  ++g_livePainters;
}

TGIFPainter::~TGIFPainter() { --g_livePainters; }

int TGIFPainter::LiveCount() { return g_livePainters.load(); }

TGIFSubImage* TGIFPainter::CurrentFrame() {
  TGIFPicture* picture = Picture();
  const int index = FrameIndex();
  if (!picture || index < 0 || index >= picture->Frames().Count()) return nullptr;
  return picture->Frames()[index];
}

void TGIFPainter::Run() {
  AnimateFrames();
  MainThreadCalls().Synchronize([this] { DetachPainter(); });
  // The painter deletes itself, so it must be heap-allocated and must not be used once Run
  // returns.
  delete this;
}

void TGIFPainter::AnimateFrames() {
  try {
    const bool async = Asynchronous();
    FrameIndex_ = 0;
    FirePaintEvent(OnAnimationStart);
    FirstPainted_ = false;
    int64_t loopsLeft = 1;
    int loopStart = 0;
    bool loopSeen = false;
    // A first frame painted asynchronously starts at once, while the caller's thread starts with a
    // wait.
    int64_t delay = async ? 0 : 1;
    PrevDisposal_ = 1;
    // Half of the time spent beyond the previous wait is taken off the next delay; for example, a
    // 120 ms wait after which 160 ms passed gives an overrun of 20, so 10 units at 100 percent
    // become 120 − 20 = 100 ms.
    int64_t lastTime = Clock_->NowMs(), lastWait = 0;
    for (;;) {
      FrameIndex_ = loopStart;
      if (FirstPainted_) FirePaintEvent(OnAnimationLoop);
      bool painted = false;
      while (!Terminated()) {
        TGIFSubImage* frame = CurrentFrame();
        if (!frame || !frame->HasFrameData()) break;
        if (delay > 0) {
          frame->RenderedFrameBitmap();  // ahead of its time
          const int64_t now = Clock_->NowMs();
          if (Speed_ > 0) {
            const int64_t overrun = (now - lastTime - lastWait) / 2;
            if (ScaleDelay(delay * kMsPerDelayUnit - overrun, Speed_, delay)) {
              lastWait = delay;
            } else {
              // A scaled delay that overflows 32 bits becomes 12 s.
              delay = 12000;
              lastWait = 0;
            }
          } else {
            // Without a positive speed, an asynchronous painter waits without limit until woken,
            // and the caller's thread waits 12 s.
            delay = async ? -1 : 12000;
          }
          lastTime = now;
          if (!async) {
            WaitInCallerThread(delay);
          } else if ((delay > 0 || Speed_ == 0) && Clock_->Wait(WakeEvent_, delay)) {
            // When Wait returns true, the timing restarts from now with no previous wait to
            // correct.
            lastWait = 0;
            lastTime = Clock_->NowMs();
          }
        } else {
          std::this_thread::yield();
        }
        if (Terminated()) break;
        FirePaintEvent(OnBeforeFramePaint);
        if (Terminated()) break;

        // Each frame starts at disposal 1; the last control extension in its list decides.
        CurDisposal_ = 1;
        TGIFExtensionList& extensions = frame->ExtensionBlocks();
        for (int i = 0; i < extensions.Count(); ++i) {
          TGIFExtension* extension = extensions.Item(i);
          if (auto* loop = dynamic_cast<TGIFAppExtNSLoop*>(extension)) {
            // Only the first loop extension met in the whole animation sets the count and the loop
            // start.
            if (loopSeen) continue;
            loopSeen = true;
            loopsLeft = loop->LoopCount;
            loopStart = FrameIndex();
            // A count of −1 is never decremented, so the loop runs until terminated.
            if (async && (loopsLeft == 0 || (Flags_ & PaintFlag::LoopForever))) loopsLeft = -1;
          } else if (auto* control = dynamic_cast<TGIFGraphicControlExtension*>(extension)) {
            CurDisposal_ = control->Disposal();
          }
        }
        RunPainterStep([this] { ComposeBuffer_ ? PaintComposed() : PaintPlain(); });
        PrevDisposal_ = CurDisposal_;
        if (Terminated()) break;
        painted = true;

        // Frames without a delay use 10 units; delays below 3 become 3, and in the caller's thread
        // they are capped at 1000 units.
        delay = 10;
        if (const TGIFGraphicControlExtension* control = frame->ControlExtension(); control && control->Delay() > 0) {
          delay = std::max<int64_t>(control->Delay(), 3);
          if (!async) delay = std::min<int64_t>(delay, kMaxCallerThreadDelay);
        }
        const int shown = FrameIndex();
        FirePaintEvent(OnAfterFramePaint);
        if (Terminated()) break;
        // Advances only when the after-paint handler left the index alone, so a handler can jump
        // to another frame.
        if (FrameIndex() == shown) FrameIndex_ = shown + 1;
        if (!(Flags_ & PaintFlag::Animate)) break;
      }
      if (loopsLeft > 0) --loopsLeft;
      // A pass that painted nothing would paint nothing again.
      const bool again = (Flags_ & PaintFlag::Animate) && (Flags_ & PaintFlag::Loop) && !Terminated() &&
                         (loopsLeft != 0 || (Flags_ & PaintFlag::LoopForever)) && painted;
      if (!again) break;
    }
    FrameIndex_ = -1;
    FirePaintEvent(OnAnimationEnd);
  } catch (...) {
    // Any error ends painting and is kept in Error_ instead of leaving the thread.
    Terminate();
    Error_ = std::current_exception();
  }
}

void TGIFPainter::WaitInCallerThread(int64_t delay) {
  // Waits at least 1 ms, in slices of at most 100 ms; 250 ms is spent as 100, 100 and 50, measured
  // by the clock.
  delay = std::max<int64_t>(delay, 1);
  while (delay > 0 && !Terminated()) {
    const int64_t start = Clock_->NowMs();
    Clock_->Wait(WakeEvent_, std::min(delay, kCallerThreadSlice));
    delay -= Clock_->NowMs() - start;
    // The waiting calls of other painters run meanwhile.
    MainThreadCalls().CheckSynchronize();
  }
}

bool TGIFPainter::CheckStillPainting() {
  TGIFPicture* picture = Picture();
  const bool painting =
      !Terminated() && picture != nullptr && (!PaintsImageBitmap_ || picture->ImageBitmap() == PaintTarget_);
  if (!painting) Terminate();
  return painting;
}

void TGIFPainter::RunPainterStep(const std::function<void()>& step) {
  if (Terminated()) return;
  auto checked = [&] {
    if (!CheckStillPainting()) return;
    // StepDepth_ counts nested steps and is restored even when the step throws.
    ++StepDepth_;
    struct Leave {
      int& depth;
      ~Leave() { --depth; }
    } leave{StepDepth_};
    step();
  };
  if (Asynchronous())
    MainThreadCalls().Synchronize(checked);
  else
    checked();
}

void TGIFPainter::FirePaintEvent(const PaintEvent& event) {
  if (event) RunPainterStep([&] { event(*this); });
}

void TGIFPainter::PaintPlain() {
  if (TGIFSubImage* frame = CurrentFrame())
    frame->DrawFrame(*PaintTarget_, PaintRect_, Flags_ & PaintFlag::Transparent, Flags_ & PaintFlag::Tile);
  FirstPainted_ = true;
}

void TGIFPainter::PaintComposed() {
  // With Validate set, painting stops on an empty target or one that is neither 24- nor 32-bit.
  if ((Flags_ & PaintFlag::Validate) && !Drawable(*PaintTarget_)) {
    Terminate();
    return;
  }
  TGIFSubImage* frame = CurrentFrame();
  if (!frame) return;
  // The first frame can clear its area only at index 0 of a ClearFirst painting.
  const bool clearFirst = (Flags_ & PaintFlag::ClearFirst) && FrameIndex() == 0;
  const bool transparent = Flags_ & PaintFlag::Transparent, tile = Flags_ & PaintFlag::Tile;
  const Rect whole = Bounds(0, 0, PaintRect_.Width(), PaintRect_.Height());
  // Where the frame may draw, in ComposeBuffer's coordinates.
  const Rect area = tile ? whole : frame->FrameRectIn(whole);
  // A destination of the caller's may have been drawn over since the last frame.
  if (!PaintsImageBitmap_) MarkStale(whole);
  // ComposeBuffer holds the picture as the next frame must find it; a frame restoring the
  // previous picture is drawn on the target (or, tiled, on a copy) and leaves it unchanged.
  switch (CurDisposal_) {
    case 0:
    case 1:
    case 2:
      if (clearFirst) RestoreFrameArea(*frame);
      // Disposal 0–2 draw into ComposeBuffer_ and copy the stale areas out; disposal 2 then
      // restores the area in the buffer, so the next update shows it cleared.
      frame->DrawFrame(*ComposeBuffer_, whole, transparent, tile);
      MarkStale(area);
      UpdateTarget();
      if (CurDisposal_ == 2) RestoreFrameArea(*frame);
      break;
    case 3:
      if (PrevDisposal_ <= 1) {
        if (clearFirst) RestoreFrameArea(*frame);
        // Drawn only on the target; ComposeBuffer_ keeps the picture before this frame, and the
        // stale mark makes the next update put it back.
        frame->DrawFrame(*PaintTarget_, PaintRect_, transparent, tile);
        MarkStale(area);
      } else if (PrevDisposal_ <= 3) {
        if (clearFirst) RestoreFrameArea(*frame);
        if (ScratchBuffer_) {
          *ScratchBuffer_ = *ComposeBuffer_;
          frame->DrawFrame(*ScratchBuffer_, whole, transparent, tile);
          StretchCopy(*PaintTarget_, PaintRect_, *ScratchBuffer_, whole);
          // The scratch copy replaced the whole target, so the whole target must be refreshed from
          // ComposeBuffer_ next time.
          Stale_.assign(1, whole);
        } else {
          UpdateTarget();
          frame->DrawFrame(*PaintTarget_, PaintRect_, transparent, false);
          MarkStale(area);
        }
      }
      break;
    default:
      break;
  }
  FirstPainted_ = true;
}

void TGIFPainter::MarkStale(const Rect& area) {
  if (area.IsEmpty()) return;
  // A few areas are kept apart (frames at the corners of a large screen); more are joined.
  if (Stale_.size() >= 4) {
    Rect all = area;
    for (const Rect& r : Stale_)
      all = MakeRect(std::min(all.Left, r.Left), std::min(all.Top, r.Top), std::max(all.Right, r.Right),
                     std::max(all.Bottom, r.Bottom));
    Stale_.assign(1, all);
    return;
  }
  Stale_.push_back(area);
}

void TGIFPainter::UpdateTarget() {
  // Areas are in ComposeBuffer_ coordinates and are moved by the paint rectangle's origin onto the
  // target.
  for (const Rect& r : Stale_) StretchCopy(*PaintTarget_, Moved(r, PaintRect_.Left, PaintRect_.Top), *ComposeBuffer_, r);
  Stale_.clear();
  // The composed frame reached the target, whatever it changed there.
  PaintTarget_->Changed(PaintTarget_);
}

void TGIFPainter::RestoreFrameArea(TGIFSubImage& frame) {
  TGIFPicture* picture = Picture();
  if (!picture || !ComposeBuffer_) return;
  const Rect whole = Bounds(0, 0, ComposeBuffer_->Width(), ComposeBuffer_->Height());
  const int screenWidth = picture->Width(), screenHeight = picture->Height();
  const bool tile = Flags_ & PaintFlag::Tile;
  const Rect part = frame.ScreenPart();
  auto inCell = [&](int x, int y) { return Bounds(x + part.Left, y + part.Top, part.Width(), part.Height()); };
  // The restored area is marked stale so that the next update carries it to the target.
  MarkStale(tile ? whole : frame.FrameRectIn(whole));
  if ((Flags_ & PaintFlag::Transparent) && BackdropBuffer_) {
    auto restore = [&](const Rect& area) { StretchCopy(*ComposeBuffer_, area, *BackdropBuffer_, area); };
    if (tile)
      ForEachTileCell(whole, screenWidth, screenHeight, whole, [&](int x, int y) { restore(inCell(x, y)); });
    else
      restore(frame.FrameRectIn(whole));
    return;
  }
  // A tiled frame smaller than the screen in both directions is cleared in every cell; otherwise
  // only its scaled area is filled.
  if (tile && part.Width() < screenWidth && part.Height() < screenHeight) {
    const Color colour =
        picture->BackgroundColor != kGIFBackgroundNotSet ? picture->BackgroundColor & 0xFFFFFF : FillColor_;
    ForEachTileCell(whole, screenWidth, screenHeight, whole,
                    [&](int x, int y) { FillRect(*ComposeBuffer_, inCell(x, y), colour); });
  } else {
    FillRect(*ComposeBuffer_, frame.FrameRectIn(whole), FillColor_);
  }
}

void TGIFPainter::DetachPainter() {
  if (TGIFPicture* picture = Picture()) {
    TGIFPainterList& list = picture->PainterList();
    // Holds the painter list's lock while the slot and the list are changed, so other threads see
    // both updated together.
    std::lock_guard<std::recursive_mutex> lock(list.Lock);
    if (*OwnerSlot_ == this) *OwnerSlot_ = nullptr;
    list.Items.erase(std::remove(list.Items.begin(), list.Items.end(), this), list.Items.end());
  }
  Picture_ = nullptr;
  // The canvas copies are released; Picture() is nullptr from here on, so later steps stop at
  // CheckStillPainting.
  ComposeBuffer_.reset();
  ScratchBuffer_.reset();
  BackdropBuffer_.reset();
}

}  // namespace vexlo
