// TGIFSubImage: rendering into an 8-bit bitmap with the transparency mask,
// and drawing onto a canvas.
#include <cstring>

#include "formats/gif/dib_access.h"
#include "formats/gif/gif_drawing.h"
#include "formats/gif/gif_picture.h"
#include "formats/gif/gif_sub_image.h"
#include "platform/canvas.h"
#include "platform/exceptions.h"
#include "platform/mul_div.h"

namespace vexlo {

namespace {

constexpr char kRendering[] = "Rendering...";

}  // namespace

bool MaskedStretchBlt(Bitmap& target, const Rect& dest, const Bitmap& source, const Rect& src, const Bitmap& mask) {
  // Draws the source through the mask with StretchDrawMasked and always returns true, so the
  // result never reports a failure.
  StretchDrawMasked(target, dest, source, src, mask);
  return true;
}

// Returns the cached frame bitmap, rendering it once on first use, between a start and an end
// progress report. Without frame data nothing is rendered and the cached pointer, possibly
// nullptr, is returned. A cancellation (EAbort) yields nullptr and leaves the cache empty, so the
// next call tries again. Any other exception still sends the end report and is then rethrown.
Bitmap* TGIFSubImage::RenderedFrameBitmap() {
  RenderGuard guard(OwnerImage_);
  if (FrameBitmap_ || !HasFrameData()) return FrameBitmap_.get();
  Progress(static_cast<int>(ProgressStage::Starting), 0, false, kRendering);
  auto finish = [this](bool done) {
    // When the owner's palette was modified while rendering, the end report carries that flag and
    // the owner is told the frame changed.
    const bool modified = OwnerImage_ && OwnerImage_->PaletteModified();
    Progress(static_cast<int>(ProgressStage::Ending), done ? 100 : 0, modified, kRendering);
    if (modified) OwnerImage_->Changed(this);
  };
  try {
    FrameBitmap_ = RenderFrame();
  } catch (const EAbort&) {
    finish(false);
    return nullptr;
  } catch (...) {
    // A failure in the end report is swallowed so that the original exception is the one rethrown.
    try {
      finish(false);
    } catch (...) {
    }
    throw;
  }
  finish(true);
  return FrameBitmap_.get();
}

// Copies the frame's palette indices row by row into an 8-bit bitmap of the screen part's size.
// When a mask is pending for a transparent frame with a control extension, it also builds a 1-bit
// mask in which set bits mark pixels equal to the transparent index.
std::unique_ptr<Bitmap> TGIFSubImage::RenderFrame() {
  RenderGuard guard(OwnerImage_);
  const ColorPalette palette = FramePalette();
  auto bitmap = std::make_unique<Bitmap>();
  const Rect part = ScreenPart();
  const int w = part.Width(), h = part.Height();
  if (!HasFrameData() || part.IsEmpty()) {
    *bitmap = Bitmap(w, h, PixelFormat::pf8bit);
    static_cast<Graphic&>(*bitmap).SetPalette(PaletteToRGBQuads(palette));
    return bitmap;
  }
  TDIBWriter writer(*bitmap, PixelFormat::pf8bit, w, h, palette);
  const bool wantMask = MaskPending_ && FrameTransparent_ && ControlExtension_;
  // The pending request is consumed by this render whether or not a mask is built.
  MaskPending_ = false;
  std::unique_ptr<Bitmap> mask;
  uint8_t transparent = 0;
  if (wantMask) {
    transparent = ControlExtension_->TransparentIndex();
    mask = std::make_unique<Bitmap>(w, h, PixelFormat::pf1bit);
    static_cast<Graphic&>(*mask).SetPalette({MakeQuad(0, 0, 0), MakeQuad(255, 255, 255)});
  }
  bool anyTransparent = false;
  // The part starts at the frame's top-left corner: its rows are the first h of the frame's,
  // each cut to its first w indices.
  for (int y = 0; y < h; ++y) {
    uint8_t* row = writer.RowAddress(y);
    // Reports progress every 32 rows; for example y = 64 of h = 200 reports MulDiv(64, 100, 200) =
    // 32 percent.
    if (y % 32 == 0) Progress(static_cast<int>(ProgressStage::Running), MulDiv(y, 100, h), false, kRendering);
    const uint8_t* src = IndexBuffer_.data() + static_cast<int64_t>(y) * Width();
    std::memcpy(row, src, static_cast<size_t>(w));
    if (!wantMask) continue;
    uint8_t* bits = mask->ScanLine(y);
    for (int x = 0; x < w; ++x)
      if (src[x] == transparent) {
        // Bits are most significant first: x = 10 sets bit 0x80 >> 2 = 0x20 of byte 1.
        bits[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
        anyTransparent = true;
      }
  }
  writer.Finish();
  // The mask is stored only when at least one pixel matched the transparent index.
  if (anyTransparent) MaskHandle_ = std::move(mask);
  return bitmap;
}

// A pending mask is produced by discarding the cached bitmap and rendering again, because
// RenderFrame builds the mask and the bitmap in the same pass.
bool TGIFSubImage::MaskAvailable() {
  RenderGuard guard(OwnerImage_);
  if (MaskPending_ && FrameTransparent_) {
    FrameBitmap_.reset();
    RenderedFrameBitmap();
  }
  return MaskHandle_ != nullptr;
}

Rect TGIFSubImage::FrameRectIn(const Rect& rect) const {
  const int sw = OwnerImage_ ? OwnerImage_->Width() : 0, sh = OwnerImage_ ? OwnerImage_->Height() : 0;
  const int rw = rect.Width(), rh = rect.Height();
  const Rect part = ScreenPart();
  // Scales the screen part from logical-screen coordinates into rect; for example, on a screen 100
  // wide, part.Left = 25 inside a rect 200 wide lands 50 pixels from rect.Left.
  return MakeRect(rect.Left + MulDiv(part.Left, rw, sw), rect.Top + MulDiv(part.Top, rh, sh),
                  rect.Left + MulDiv(part.Right, rw, sw), rect.Top + MulDiv(part.Bottom, rh, sh));
}

void TGIFSubImage::DrawFrame(Bitmap& canvas, const Rect& rect, bool doTransparent, bool doTile) {
  StretchDrawFrame(canvas, doTile ? rect : FrameRectIn(rect), doTile, doTransparent);
}

void TGIFSubImage::StretchDrawFrame(Bitmap& canvas, const Rect& rect, bool doTile, bool doTransparent) {
  RenderGuard guard(OwnerImage_);
  // The mask is checked before the bitmap is fetched, because MaskAvailable may discard and
  // re-render the cached bitmap.
  const bool masked = doTransparent && FrameTransparent_ && MaskAvailable();
  Bitmap* bitmap = RenderedFrameBitmap();
  if (!bitmap) return;
  const Rect source = Bounds(0, 0, bitmap->Width(), bitmap->Height());
  auto draw = [&](const Rect& dest) {
    if (masked && MaskHandle_)
      MaskedStretchBlt(canvas, dest, *bitmap, source, *MaskHandle_);
    else
      StretchCopy(canvas, dest, *bitmap, source);
  };
  if (!doTile) {
    draw(rect);
    return;
  }
  // Cells of the logical screen's size; the frame unscaled at its offset in each.
  const int cellWidth = OwnerImage_ ? OwnerImage_->Width() : 0, cellHeight = OwnerImage_ ? OwnerImage_->Height() : 0;
  const Rect part = ScreenPart();
  // Each tile cell within the canvas bounds gets the frame, unscaled, at its offset inside the
  // cell.
  ForEachTileCell(rect, cellWidth, cellHeight, Bounds(0, 0, canvas.Width(), canvas.Height()),
                  [&](int x, int y) { draw(Bounds(x + part.Left, y + part.Top, part.Width(), part.Height())); });
}

}  // namespace vexlo
