// TGIFPicture: drawing, ImageBitmap and the painters of the picture.
#include <algorithm>
#include <chrono>
#include <thread>

#include "formats/gif/gif_drawing.h"
#include "formats/gif/gif_exception.h"
#include "formats/gif/gif_painter.h"
#include "formats/gif/gif_picture.h"
#include "formats/gif/main_thread_calls.h"
#include "platform/canvas.h"
#include "platform/pixel_cap.h"

namespace vexlo {

namespace {

std::unique_ptr<Bitmap> BlankScreen(int width, int height) {
  // The product is taken in 64 bits so that a size such as 70000 x 70000 cannot overflow int
  // before the cap is checked.
  if (int64_t{width} * height > kMaxImagePixels) RaiseGIFError("Invalid image dimensions");
  return std::make_unique<Bitmap>(width, height, PixelFormat::pf24bit);
}

}  // namespace

void TGIFPicture::Draw(Bitmap& target, const Rect& dest) {
  // A Draw reached while another is running returns at once; Leave clears DrawActive_ on every
  // return and on an exception.
  if (DrawActive_ || Frames_.Count() == 0) return;
  DrawActive_ = true;
  struct Leave {
    bool& active;
    ~Leave() { active = false; }
  } leave{DrawActive_};

  // One frame, or animation off: the first frame is drawn straight onto the target, with no
  // painter and no ImageBitmap.
  if (Frames_.Count() == 1 || !(PaintFlags & PaintFlag::Animate)) {
    Frames_[0]->DrawFrame(target, dest, PaintFlags & PaintFlag::Transparent, PaintFlags & PaintFlag::Tile);
    return;
  }
  const bool direct = PaintFlags & PaintFlag::Direct;
  // ImageBitmap has the logical screen's size, or the destination's where that is smaller:
  // the painter then composes at the size shown, and its buffers and work follow it.
  const bool tile = PaintFlags & PaintFlag::Tile;
  // Example: a 200x100 screen drawn into 50x40 gives a 50x40 ImageBitmap; with Tile, or a
  // destination at least the screen's size, it is 200x100; a destination of zero width still gives
  // 1.
  const int width = tile || dest.Width() >= Width() ? Width() : std::max(dest.Width(), 1);
  const int height = tile || dest.Height() >= Height() ? Height() : std::max(dest.Height(), 1);
  // An ImageBitmap at least this large is drawn as it stands, with no new painter; Direct drawing
  // never takes this path.
  if (ImageBitmap_ && !direct && ImageBitmap_->Width() >= width && ImageBitmap_->Height() >= height) {
    // A painter composes ImageBitmap (or has composed its last frame there).
    DrawImageBitmap(target, dest, *ImageBitmap_);
    return;
  }
  std::lock_guard<std::recursive_mutex> lock(PainterList_.Lock);
  // A painter already painting this target and rectangle is left running.
  if (CurrentPainter_ && CurrentPainter_->PaintsOn(target, dest)) return;
  HaltDrawing();
  Bitmap* canvas = &target;
  Rect rect = dest;
  if (!direct) {
    canvas = NewImageBitmap(width, height);
    rect = Bounds(0, 0, canvas->Width(), canvas->Height());
    // The target's pixels under dest are copied into ImageBitmap as the background the painter
    // composes on.
    StretchCopy(*canvas, rect, target, dest);
  }
  TGIFPainter* painter = StartPainter(*this, CurrentPainter_, *canvas, PaintFlags, rect);
  if (!painter) return;
  ResumePainter(painter);
  // A Direct painter draws onto the target itself, so Draw does not wait for it.
  if (direct) return;
  // The painter's steps run here until its first frame is on ImageBitmap.
  MainThreadQueue& calls = MainThreadCalls();
  // Only the main thread waits, running queued main-thread calls every 10 ms, until the first
  // frame is painted or the painter ends or is cleared.
  while (calls.IsMainThread() && CurrentPainter_ && !CurrentPainter_->Terminated() &&
         !CurrentPainter_->FirstPainted())
    calls.CheckSynchronize(std::chrono::milliseconds(10));
  if (Bitmap* image = RenderImageBitmap()) DrawImageBitmap(target, dest, *image);
}

Bitmap* TGIFPicture::NewImageBitmap(int width, int height) {
  if (!ImageBitmap_) {
    std::unique_ptr<Bitmap> image = BlankScreen(width, height);
    // Each change of ImageBitmap fires the picture's Changed; the bitmap is built outside
    // RenderLock_ and only its assignment is locked.
    image->OnChange = [this](Graphic&) { Changed(this); };
    std::lock_guard<std::recursive_mutex> lock(RenderLock_);
    ImageBitmap_ = std::move(image);
  }
  return ImageBitmap_.get();
}

std::unique_ptr<Bitmap> TGIFPicture::RenderedScreen() {
  std::unique_ptr<Bitmap> image = BlankScreen(Width(), Height());
  // The first frame alone, opaque and untiled, on a blank screen of the full logical size.
  Frames_[0]->DrawFrame(*image, Bounds(0, 0, Width(), Height()), false, false);
  return image;
}

Bitmap* TGIFPicture::RenderImageBitmap() {
  if (Frames_.Count() == 0) return nullptr;
  if (ImageBitmap_) return ImageBitmap_.get();
  std::unique_ptr<Bitmap> image = RenderedScreen();
  image->OnChange = [this](Graphic&) { Changed(this); };
  std::lock_guard<std::recursive_mutex> lock(RenderLock_);
  ImageBitmap_ = std::move(image);
  return ImageBitmap_.get();
}

std::unique_ptr<Bitmap> TGIFPicture::ScreenImage() {
  Bitmap* image = RenderImageBitmap();
  if (!image) return nullptr;
  // ImageBitmap may be cut to a destination's size; only a full-size one is copied, otherwise the
  // screen is rendered afresh.
  if (image->Width() == Width() && image->Height() == Height()) return std::make_unique<Bitmap>(*image);
  return RenderedScreen();
}

void TGIFPicture::AssignTo(Graphic& dest) const {
  if (auto* bitmap = dynamic_cast<Bitmap*>(&dest)) {
    if (std::unique_ptr<Bitmap> image = const_cast<TGIFPicture*>(this)->ScreenImage())
      *bitmap = std::move(*image);
    else
      bitmap->Clear();
    return;
  }
  Graphic::AssignTo(dest);
}

void TGIFPicture::DropImageBitmap() {
  {
    std::lock_guard<std::recursive_mutex> lock(PainterList_.Lock);
    // The painter composing on ImageBitmap is stopped before the bitmap is released.
    if (CurrentPainter_) StopPainter(CurrentPainter_);
  }
  std::lock_guard<std::recursive_mutex> lock(RenderLock_);
  ImageBitmap_.reset();
}

void TGIFPicture::DrawImageBitmap(Bitmap& canvas, const Rect& rect, const Bitmap& bitmap) {
  const Rect source = Bounds(0, 0, bitmap.Width(), bitmap.Height());
  if (!(PaintFlags & PaintFlag::Tile)) {
    StretchCopy(canvas, rect, bitmap, source);
    return;
  }
  // With Tile every cell of the screen's size inside rect and the canvas gets an unscaled copy.
  ForEachTileCell(rect, Width(), Height(), Bounds(0, 0, canvas.Width(), canvas.Height()),
                  [&](int x, int y) { StretchCopy(canvas, Bounds(x, y, Width(), Height()), bitmap, source); });
}

void TGIFPicture::HaltDrawing() { HaltPainters(*this, false); }

void TGIFPicture::HaltAllPainters() { HaltPainters(*this, true); }

}  // namespace vexlo
