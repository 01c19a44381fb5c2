/*
 * Holds one GIF frame as a byte-per-pixel index buffer with its image descriptor, local colour
 * table and extension blocks. Loading reads the extensions, then the descriptor, an optional local
 * table and the compressed pixel data into the buffer; saving writes them back in that order,
 * rebuilding the descriptor's packed byte from the local table. Bitmaps, icons, metafiles and
 * other graphics all enter through AssignBitmap, which turns pixels into indices, with ApplyMask
 * adding transparency. The cached rendering, mask and palette are dropped whenever the bounds,
 * palette or local table change, and the local colour map reaches back into its frame to count and
 * remap the frame's indices.
 */
#include "formats/gif/gif_sub_image.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "formats/gif/dib_access.h"
#include "formats/gif/gif_decoder.h"
#include "formats/gif/gif_encoder.h"
#include "formats/gif/gif_exception.h"
#include "formats/gif/gif_picture.h"
#include "formats/gif/reduce_to_palette.h"
#include "formats/metafile/metafile.h"
#include "platform/canvas.h"
#include "platform/exceptions.h"
#include "platform/mul_div.h"
#include "platform/pixel_cap.h"
#include "platform/stream.h"

namespace vexlo {

// --- local table

void TGIFLocalColorMap::Warn(int severity, const std::string& message) {
  // Warnings go to the owning picture; with no frame or no picture they are dropped.
  if (Frame_ && Frame_->OwnerImage()) Frame_->OwnerImage()->ReportWarning(this, severity, message);
}

void TGIFLocalColorMap::CountIndexUse(ColorUses& uses) {
  const uint8_t* p = Frame_->IndexBuffer();
  // Indices at or beyond EntryCount name no entry and are not counted.
  for (int64_t i = 0; i < Frame_->IndexSize(); ++i)
    if (p[i] < EntryCount()) ++uses[p[i]].Count;
}

void TGIFLocalColorMap::RemapIndices(const IndexMap& map) {
  uint8_t* p = Frame_->IndexBuffer();
  for (int64_t i = 0; i < Frame_->IndexSize(); ++i) p[i] = map[p[i]];
  // The transparent index is remapped too, so it still names the same colour after the table is
  // reordered.
  if (Frame_->FrameTransparent() && Frame_->ControlExtension())
    Frame_->ControlExtension()->SetTransparentIndex(map[Frame_->ControlExtension()->TransparentIndex()]);
}

void TGIFLocalColorMap::TableChanged() { Frame_->LocalTableChanged(); }

// --- frame

TGIFSubImage::TGIFSubImage(TGIFPicture* owner)
    : TGIFItem(owner), LocalTable_(this), ExtensionBlocks_(owner, this) {}

TGIFSubImage::~TGIFSubImage() { ClearFrame(); }

GIFVersion TGIFSubImage::ItemVersion() const {
  // The sort flag is a GIF89a feature, so a sorted local table decides at once; otherwise the
  // highest version among the extension blocks is taken, stopping as soon as 89a is found.
  if (LocalTable_.Sorted()) return GIFVersion::v89a;
  GIFVersion v = GIFVersion::v87a;
  for (int i = 0; i < const_cast<TGIFExtensionList&>(ExtensionBlocks_).Count() && v != GIFVersion::v89a; ++i)
    v = std::max(v, const_cast<TGIFExtensionList&>(ExtensionBlocks_).Item(i)->ItemVersion());
  return v;
}

void TGIFSubImage::SetFrameBounds(int left, int top, int width, int height) {
  for (int v : {left, top, width, height})
    if (v < 0 || v > 65535) RaiseGIFError("Invalid image dimensions");
  // Only a change of size discards the indices (the new buffer is zeroed); a move keeps them.
  const bool changed = width != Width() || height != Height();
  DescriptorRecord_.Left = static_cast<uint16_t>(left);
  DescriptorRecord_.Top = static_cast<uint16_t>(top);
  DescriptorRecord_.Width = static_cast<uint16_t>(width);
  DescriptorRecord_.Height = static_cast<uint16_t>(height);
  if (changed) {
    FrameBitmap_.reset();
    FreeMask();
    AllocateIndexBuffer();
  }
  TGIFPicture* picture = OwnerImage_;
  if (!picture) return;
  bool warned = false;
  // The screen grows to hold the frame, with a warning only when it already had a size. Example: a
  // 100-wide screen and a frame at left 80, width 40 warn and widen it to 120.
  if (picture->Width() < left + width) {
    if (picture->Width() > 0) {
      Warn(1, "Image width too small for contained frames");
      warned = true;
    }
    picture->SetWidth(left + width);
  }
  if (picture->Height() < top + height) {
    if (picture->Height() > 0) {
      Warn(1, "Image height too small for contained frames");
      warned = true;
    }
    picture->SetHeight(top + height);
  }
  if (warned) Warn(1, "Image exceeds Logical Screen size");
}

Rect TGIFSubImage::ScreenPart() const {
  const Rect bounds = Bounds(Left(), Top(), Width(), Height());
  if (!OwnerImage_) return bounds;
  const int right = std::min(bounds.Right, OwnerImage_->Width());
  const int bottom = std::min(bounds.Bottom, OwnerImage_->Height());
  // Example: a 100x100 screen and a 20x20 frame at (120,10): right is 100, not past 120, so an
  // empty rectangle at (120,10) results.
  if (right <= bounds.Left || bottom <= bounds.Top) return Bounds(bounds.Left, bounds.Top, 0, 0);
  return MakeRect(bounds.Left, bounds.Top, right, bottom);
}

void TGIFSubImage::ScreenChanged() {
  RenderGuard guard(OwnerImage_);
  const Rect part = ScreenPart();
  // A rendering sized for another cut of the frame is dropped with its mask; one of matching size
  // is kept.
  if (FrameBitmap_ && (FrameBitmap_->Width() != part.Width() || FrameBitmap_->Height() != part.Height())) {
    FrameBitmap_.reset();
    FreeMask();
  }
}

void TGIFSubImage::AllocateIndexBuffer() {
  IndexBuffer_.clear();
  // Taken in 64 bits so that 65535 x 65535 does not overflow before the cap check.
  const int64_t size = int64_t{Width()} * Height();
  if (size == 0) return;
  if (size > kMaxImagePixels) RaiseGIFError("Invalid image dimensions");
  try {
    IndexBuffer_ = PixelBuffer(static_cast<size_t>(size));  // zero pages until written
  } catch (const EOutOfMemory&) {
    RaiseGIFError("Out of memory");
  }
}

uint8_t* TGIFSubImage::FrameScanline(int y) {
  if (y < 0 || y >= Height()) RaiseGIFError("Invalid pixel coordinates");
  // The buffer is allocated on first access; a frame of zero width or height still raises "Image
  // is empty".
  if (IndexBuffer_.size() == 0) AllocateIndexBuffer();
  if (IndexBuffer_.size() == 0) RaiseGIFError("Image is empty");
  // Rows are Width bytes with no padding: with width 10, row 3 starts at byte 30.
  return IndexBuffer_.data() + static_cast<int64_t>(y) * Width();
}

uint8_t& TGIFSubImage::FramePixel(int x, int y) {
  if (x < 0 || x >= Width()) RaiseGIFError("Invalid pixel coordinates");
  return FrameScanline(y)[x];
}

TGIFColorMap* TGIFSubImage::ActiveColorMap() {
  if (LocalTable_.EntryCount() == 0 && OwnerImage_ && OwnerImage_->GlobalTable().EntryCount() > 0)
    return &OwnerImage_->GlobalTable();
  return &LocalTable_;
}

ColorPalette TGIFSubImage::FramePalette() {
  RenderGuard guard(OwnerImage_);
  if (FrameBitmap_ && !FrameBitmap_->Palette().empty()) return RGBQuadsToPalette(FrameBitmap_->Palette(), PC_NOCOLLAPSE);
  // Only the local table's palette is kept in PaletteHandle_; the picture's is built again on each
  // call.
  if (PaletteHandle_) return *PaletteHandle_;
  if (LocalTable_.EntryCount() == 0)
    return OwnerImage_ ? RGBQuadsToPalette(OwnerImage_->GetPalette(), PC_NOCOLLAPSE) : ColorPalette{};
  PaletteHandle_ = LocalTable_.MakePalette();
  return *PaletteHandle_;
}

void TGIFSubImage::SetFramePalette(std::optional<ColorPalette> value) {
  RenderGuard guard(OwnerImage_);
  // Setting the same palette, or nullopt over nullopt, changes nothing.
  if (value == PaletteHandle_) return;
  PaletteHandle_ = std::move(value);
  // A rendering is kept only when its palette equals the new one.
  if (FrameBitmap_ && (!PaletteHandle_ || RGBQuadsToPalette(FrameBitmap_->Palette(), PC_NOCOLLAPSE) != *PaletteHandle_)) {
    FrameBitmap_.reset();
    FreeMask();
    if (OwnerImage_) {
      OwnerImage_->SetPaletteModified(true);
      OwnerImage_->Changed(this);
    }
  }
}

void TGIFSubImage::LocalTableChanged() {
  {
    RenderGuard guard(OwnerImage_);
    PaletteHandle_.reset();
    FrameBitmap_.reset();
    FreeMask();
  }
  // Done after the guard's scope ends; DropImageBitmap takes the painter and render locks itself.
  if (OwnerImage_) OwnerImage_->DropImageBitmap();
}

void TGIFSubImage::ClearFrame() {
  ExtensionBlocks_.Clear();
  LocalTable_.ClearColors();
  IndexBuffer_.clear();
  // Zero width and height make HasFrameData false.
  DescriptorRecord_.Height = 0;
  DescriptorRecord_.Width = 0;
  FrameTransparent_ = false;
  ControlExtension_ = nullptr;
  FrameBitmap_.reset();
  FreeMask();
}

void TGIFSubImage::Progress(int stage, int percent, bool redraw, const char* message) {
  if (OwnerImage_) OwnerImage_->Progress(this, static_cast<ProgressStage>(stage), percent, redraw, Rect{}, message);
}

// --- stream side

void TGIFSubImage::SaveToStream(Stream& stream) {
  // Extension blocks are written even for a frame without data; descriptor and pixels only with
  // data.
  ExtensionBlocks_.SaveToStream(stream);
  if (!HasFrameData()) return;
  if (LocalTable_.EntryCount() > 0) {
    // Frames with a local table are written in plain row order.
    DescriptorRecord_.Packed = static_cast<uint8_t>(0x80 | (LocalTable_.Sorted() ? 0x20 : 0) |
                                                    ((LocalTable_.TableBits() - 1) & 7));
  } else {
    // Without a local table, the table flag, sort flag and size are cleared; the interlace bit and
    // the bits 0x10 and 0x08 stay.
    DescriptorRecord_.Packed &= 0x58;
  }
  DescriptorRecord_.Separator = 0x2C;
  stream.WriteBuffer(&DescriptorRecord_, sizeof DescriptorRecord_);
  LocalTable_.WriteColorTable(stream);

  int colorCount = LocalTable_.EntryCount();
  int bits;
  if (colorCount > 0) {
    bits = LocalTable_.TableBits();
  } else {
    // Without a local table the picture's bits per pixel are used (8 without a picture), and
    // colorCount is two to that power, e.g. 5 bits give 32.
    bits = OwnerImage_ ? OwnerImage_->ImageBitsPerPixel() : 8;
    colorCount = 1 << bits;
  }
  auto encoder = MakeGIFEncoder(OwnerImage_ ? OwnerImage_->FrameEncoding : 0);
  if (OwnerImage_) {
    TGIFPicture* picture = OwnerImage_;
    encoder->OnWarning = [picture](const void* sender, int severity, const std::string& message) {
      picture->ReportWarning(sender, severity, message);
    };
  }
  // Interlaced() is read after the packed byte was rebuilt, so a frame with a local table is
  // encoded non-interlaced.
  encoder->EncodeFrameData(stream, bits, Width(), Height(), Interlaced(), IndexBuffer(), colorCount);
}

void TGIFSubImage::LoadFromStream(Stream& stream) { LoadFromStream(stream, kMaxPicturePixels); }

void TGIFSubImage::LoadFromStream(Stream& stream, int64_t pixelBudget) {
  // Cleared first, so every early return leaves an empty frame.
  ClearFrame();
  ExtensionBlocks_.LoadFromStream(stream);
  uint8_t b = 0;
  if (!StreamTryGetByte(stream, b)) return;
  // The byte is only peeked; the descriptor read starts at the separator itself.
  stream.Seek(-1, SeekOrigin::Current);
  // Only an image separator starts an image; anything else is left to the block loop.
  if (b != 0x2C) return;
  ReadExact(stream, &DescriptorRecord_, sizeof DescriptorRecord_);
  // A zero-sized descriptor takes the logical screen's size, cut to 16 bits.
  if (Width() == 0 || Height() == 0) {
    if (OwnerImage_) {
      DescriptorRecord_.Width = static_cast<uint16_t>(OwnerImage_->Width());
      DescriptorRecord_.Height = static_cast<uint16_t>(OwnerImage_->Height());
    }
    Warn(1, "Image exceeds Logical Screen size");
  }
  // Checked before the colour table and buffer are allocated.
  if (int64_t{Width()} * Height() > pixelBudget) RaiseGIFError("Invalid image dimensions");
  // Two shifted by the size field: 3 gives 16 entries, 7 gives 256.
  if (DescriptorRecord_.Packed & 0x80) LocalTable_.ReadColorTable(stream, 2 << (DescriptorRecord_.Packed & 7));
  AllocateIndexBuffer();
  // Pixels the data never reach are transparent; the buffer is already zero.
  if (FrameTransparent_ && ControlExtension_ && ControlExtension_->TransparentIndex() != 0)
    std::fill(IndexBuffer_.data(), IndexBuffer_.data() + IndexBuffer_.size(), ControlExtension_->TransparentIndex());
  const TGIFSubImage* self = this;
  DecodeFrameData(stream, IndexBuffer(), Width(), Height(), Interlaced(),
                  [self](const void*, int severity, const std::string& message) { self->Warn(severity, message); });
}

// --- import

void TGIFSubImage::Assign(const TGIFSubImage& source) {
  // Without this guard ClearFrame would wipe the source before it is read.
  if (&source == this) return;
  ClearFrame();
  if (source.Empty()) return;
  DescriptorRecord_ = source.DescriptorRecord_;
  FrameTransparent_ = source.FrameTransparent_;
  IndexBuffer_ = source.IndexBuffer_;
  LocalTable_.Assign(source.LocalTable_);
  // Extension blocks are copied by saving them to a memory stream and loading them back, so this
  // frame gets objects of its own.
  if (const_cast<TGIFSubImage&>(source).ExtensionBlocks_.Count() > 0) {
    MemoryStream ms;
    const_cast<TGIFSubImage&>(source).ExtensionBlocks_.SaveToStream(ms);
    ms.SetPosition(0);
    ExtensionBlocks_.LoadFromStream(ms);
  }
  if (source.FrameBitmap_) FrameBitmap_ = std::make_unique<Bitmap>(*source.FrameBitmap_);
  ScreenChanged();  // this picture's screen may cut the frame elsewhere
}

void TGIFSubImage::Assign(const Graphic& source) {
  if (const auto* bitmap = dynamic_cast<const Bitmap*>(&source)) {
    AssignBitmap(*bitmap);
    return;
  }
  if (const auto* metafile = dynamic_cast<const TMetafile*>(&source)) {
    AssignMetafile(*metafile);
    return;
  }
  ClearFrame();
  if (source.Empty()) return;
  Bitmap temp;
  try {
    // A graphic Bitmap cannot take raises EConvertError and is drawn instead into a 24-bit bitmap
    // of its size.
    temp.Assign(source);
  } catch (const EConvertError&) {
    temp = Bitmap(source.Width(), source.Height(), PixelFormat::pf24bit);
    const_cast<Graphic&>(source).Draw(temp, Bounds(0, 0, source.Width(), source.Height()));
  }
  AssignBitmap(temp);
}

void TGIFSubImage::AssignMetafile(const TMetafile& metafile) {
  ClearFrame();
  if (metafile.Empty()) return;
  const Rect area = Bounds(0, 0, metafile.Width(), metafile.Height());
  TMetafile& source = const_cast<TMetafile&>(metafile);
  // Played once on black (the frame's pixels) and once on white: pixels the records cover
  // come out alike on both, the others differ and become transparent.
  Bitmap onBlack(area.Width(), area.Height(), PixelFormat::pf24bit);
  source.Draw(onBlack, area);
  Bitmap onWhite(area.Width(), area.Height(), PixelFormat::pf24bit);
  FillRect(onWhite, area, kColorWhite);
  source.Draw(onWhite, area);
  AssignBitmap(onBlack);
  if (!HasFrameData()) return;
  // A mask byte is non-zero where any channel differs: an untouched pixel is 0,0,0 on black and
  // 255,255,255 on white, so it turns transparent; a pixel drawn red is alike on both and stays.
  std::vector<uint8_t> mask(static_cast<size_t>(area.Width()) * static_cast<size_t>(area.Height()));
  for (int y = 0; y < area.Height(); ++y) {
    const uint8_t* b = onBlack.ScanLine(y);
    const uint8_t* w = onWhite.ScanLine(y);
    // Each pf24bit pixel is three bytes, so x steps by 3 and x / 3 is the pixel column.
    for (int x = 0; x < 3 * area.Width(); x += 3)
      mask[static_cast<size_t>(y) * static_cast<size_t>(area.Width()) + static_cast<size_t>(x / 3)] =
          (b[x] ^ w[x]) | (b[x + 1] ^ w[x + 1]) | (b[x + 2] ^ w[x + 2]);
  }
  ApplyMask(mask.data(), area.Width(), area.Height());
}

void TGIFSubImage::AssignIcon(const IconImage& icon) {
  AssignBitmap(icon.Image);
  // The icon's mask is applied only when its image gave the frame data.
  if (HasFrameData() && !icon.Mask.empty()) ApplyMask(icon.Mask.data(), icon.Image.Width(), icon.Image.Height());
}

void TGIFSubImage::AssignBitmap(const Bitmap& sourceBitmap) {
  ClearFrame();
  if (sourceBitmap.Empty()) return;
  if (sourceBitmap.Width() > 65535 || sourceBitmap.Height() > 65535) RaiseGIFError("Invalid image dimensions");
  SetWidth(sourceBitmap.Width());
  // Each setter goes through SetFrameBounds, so the picture's screen may grow here.
  SetHeight(sourceBitmap.Height());

  Bitmap source(sourceBitmap);
  PixelFormat pf = source.GetPixelFormat();
  std::unique_ptr<Bitmap> frameBitmap;
  if (IsIndexed(pf)) {
    frameBitmap = std::make_unique<Bitmap>(source);
  } else {
    TGIFPicture* p = OwnerImage_;
    // The picture's reduction options, or fixed defaults for a frame without a picture.
    frameBitmap = ReduceToPalette(source, p ? p->PaletteMethod : 6, p ? p->DitherMethod : 0,
                                  p ? p->QuantizeBits : 8);
    pf = frameBitmap->GetPixelFormat();
  }
  AllocateIndexBuffer();
  bool ok = false;
  Progress(0, 0, false);
  // Reports stage 2 on every exit, 100 after success and 0 after a failure; a handler's exception
  // is swallowed since this runs during unwinding.
  struct EndProgress {
    TGIFSubImage* f;
    bool& ok;
    ~EndProgress() {
      try {
        f->Progress(2, ok ? 100 : 0, f->OwnerImage_ && f->OwnerImage_->PaletteModified());
      } catch (...) {
      }
    }
  } endProgress{this, ok};

  // The reduced bitmap must keep the frame's size.
  if (frameBitmap->Width() != Width() || frameBitmap->Height() != Height()) RaiseGIFError("Image is empty");
  // Formats other than 1, 4 and 8 bits are read as 24-bit.
  if (pf != PixelFormat::pf1bit && pf != PixelFormat::pf4bit && pf != PixelFormat::pf8bit)
    pf = PixelFormat::pf24bit;
  {
    TDIBReader reader(*frameBitmap, pf);
    if (pf == PixelFormat::pf24bit)
      ImportTrueColor(*frameBitmap);
    else
      ImportIndexed(*frameBitmap);
  }
  FrameBitmap_ = std::move(frameBitmap);

  // The mask compares the original bitmap's pixels, not the reduced ones, with its transparent
  // colour.
  if (sourceBitmap.Transparent()) {
    const Color tc = sourceBitmap.TransparentColor();
    std::vector<uint8_t> mask(static_cast<size_t>(IndexSize()), 0);
    for (int y = 0; y < Height(); ++y)
      for (int x = 0; x < Width(); ++x)
        mask[static_cast<size_t>(y) * Width() + x] = sourceBitmap.GetPixel(x, y) == tc;
    ApplyMask(mask.data(), Width(), Height());
  }
  // Set last, so any exception above reports 0 percent.
  ok = true;
}

void TGIFSubImage::ImportIndexed(Bitmap& bitmap) {
  const PixelFormat pf = bitmap.GetPixelFormat();
  std::vector<RGBQuad> table = bitmap.Palette();
  // An indexed bitmap without a palette takes its format's default palette.
  if (table.empty()) table = Bitmap::DefaultPalette(pf);
  LocalTable_.ColorsFromRGBQuads(table.data(), static_cast<int>(table.size()));
  const int w = Width(), h = Height();
  for (int y = 0; y < h; ++y) {
    // Progress every 32 rows: with h 200, row 64 reports 32 percent.
    if (y % 32 == 0) Progress(1, MulDiv(y, 100, h), false);
    const uint8_t* src = bitmap.ScanLine(y);
    uint8_t* dst = IndexBuffer_.data() + static_cast<int64_t>(y) * w;
    switch (pf) {
      case PixelFormat::pf8bit: std::memcpy(dst, src, static_cast<size_t>(w)); break;
      case PixelFormat::pf4bit:
        // High nibble first: pixel 3 is the low nibble of byte 1.
        for (int x = 0; x < w; ++x) dst[x] = (x & 1) ? src[x >> 1] & 0x0F : src[x >> 1] >> 4;
        break;
      default:
        // Most significant bit first: pixel 10 is bit 5 of byte 1.
        for (int x = 0; x < w; ++x) dst[x] = (src[x >> 3] >> (7 - (x & 7))) & 1;
        break;
    }
  }
}

void TGIFSubImage::ImportTrueColor(Bitmap& bitmap) {
  struct CacheEntry {
    uint32_t key = 0;
    int index = -1;
  };
  // A ring of the eight colours seen last; p is the newest slot.
  CacheEntry cache[8];
  int p = 0;
  const int w = Width(), h = Height();
  for (int y = 0; y < h; ++y) {
    if (y % 32 == 0) Progress(1, MulDiv(y, 100, h), false);
    const uint8_t* src = bitmap.ScanLine(y);
    uint8_t* dst = IndexBuffer_.data() + static_cast<int64_t>(y) * w;
    for (int x = 0; x < w; ++x, src += 3) {
      const uint32_t key = src[0] | src[1] << 8 | static_cast<uint32_t>(src[2]) << 16;
      int found = -1;
      int i = p;
      // The search walks back from the newest slot; an empty slot ends it, as slots fill in order.
      do {
        if (cache[i].index == -1) break;
        if (cache[i].key == key) {
          found = cache[i].index;
          p = i;
          break;
        }
        i = (i + 7) & 7;
      } while (i != p);
      if (found < 0) {
        // A miss asks the table and stores the colour in the next slot, replacing the oldest once
        // all eight are used.
        found = LocalTable_.AddColorOnce(key);
        p = (p + 1) & 7;
        cache[p] = {key, found};
      }
      dst[x] = static_cast<uint8_t>(found);
    }
  }
  // Keys hold the scanline bytes in order; red and blue are swapped once for the whole table
  // instead of per pixel.
  LocalTable_.SwapRedBlue();
}

void TGIFSubImage::ApplyMask(const uint8_t* mask, int maskWidth, int maskHeight) {
  LocalTable_.SortByUse();
  // An empty table, or one already holding 256 colours, leaves the frame without transparency.
  if (LocalTable_.EntryCount() == 0 || LocalTable_.EntryCount() == 256) return;
  const int t = LocalTable_.AddColorChecked(kColorBlack);
  bool any = false;
  // Only the part covered by both frame and mask is marked.
  const int w = std::min(Width(), maskWidth), h = std::min(Height(), maskHeight);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (mask[static_cast<int64_t>(y) * maskWidth + x]) {
        IndexBuffer_.data()[static_cast<int64_t>(y) * Width() + x] = static_cast<uint8_t>(t);
        any = true;
      }
  if (!any) {
    // No pixel was masked, so the added colour is removed again.
    LocalTable_.RemoveColor(t);
    return;
  }
  // A graphic control extension names the new entry as the transparent index.
  auto ext = std::make_unique<TGIFGraphicControlExtension>(this);
  ext->SetTransparentFlag(true);
  ext->SetTransparentIndex(t);
  ExtensionBlocks_.Add(std::move(ext));
}

}  // namespace vexlo
