// Drawing a PNG picture on a bitmap, handing it to a bitmap and the clipboard.
#include <algorithm>
#include <cstring>
#include <vector>

#include "formats/png/chunk_ihdr.h"
#include "formats/png/chunk_plte.h"
#include "formats/png/chunk_trns.h"
#include "formats/png/png_errors.h"
#include "formats/png/png_object.h"
#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "platform/clipboard.h"
#include "platform/exceptions.h"

namespace vexlo {

namespace {

PixelFormat DibPixelFormat(int bitsPerPixel) {
  switch (bitsPerPixel) {
    case 1: return PixelFormat::pf1bit;
    case 4: return PixelFormat::pf4bit;
    case 8: return PixelFormat::pf8bit;
    case 24: return PixelFormat::pf24bit;
    default: return PixelFormat::pf32bit;
  }
}

// Rows first .. first + count - 1 of the DIB as a bitmap of the same depth, colour table and
// pixels.
Bitmap DibBitmap(const TChunkIHDR& header, uint32_t first, uint32_t count) {
  const PixelFormat pf = DibPixelFormat(header.Dib.Header.BitCount);
  Bitmap result(static_cast<int>(header.Width), static_cast<int>(count), pf);
  if (IsIndexed(pf)) {
    const std::vector<RGBQuad> palette(header.Dib.Colors.begin(), header.Dib.Colors.begin() + MaxPaletteSize(pf));
    static_cast<Graphic&>(result).SetPalette(palette);
  }
  const auto rowBytes = static_cast<size_t>(std::min<uint64_t>(static_cast<uint64_t>(result.RowBytes()), header.DibStride));
  for (uint32_t y = 0; y < count; ++y)
    std::memcpy(result.ScanLine(static_cast<int>(y)), header.PixelRow(first + y), rowBytes);
  return result;
}

Bitmap DibBitmap(const TChunkIHDR& header) { return DibBitmap(header, 0, header.Height); }

// Draws the DIB onto dest with Stretch (StretchCopy or StretchDrawTransparent with the key). At
// the picture's own size only the rows landing inside the target are copied out of the DIB, so a
// band of a large picture costs a band.
template <typename StretchFn>
void DrawDib(const TChunkIHDR& header, Bitmap& target, const Rect& dest, StretchFn stretch) {
  const int width = static_cast<int>(header.Width), height = static_cast<int>(header.Height);
  if (dest.Width() != width || dest.Height() != height) {
    stretch(target, dest, DibBitmap(header), Bounds(0, 0, width, height));
    return;
  }
  const int y0 = std::max(0, -dest.Top), y1 = std::min(height, target.Height() - dest.Top);
  if (y0 >= y1) return;
  const Bitmap rows = DibBitmap(header, static_cast<uint32_t>(y0), static_cast<uint32_t>(y1 - y0));
  stretch(target, Bounds(dest.Left, dest.Top + y0, width, y1 - y0), rows, Bounds(0, 0, width, y1 - y0));
}

int TargetBytes(const Bitmap& target) {
  if (target.GetPixelFormat() == PixelFormat::pf24bit) return 3;
  if (target.GetPixelFormat() == PixelFormat::pf32bit) return 4;
  throw EInvalidGraphicOperation("Drawing needs a 24- or 32-bit target bitmap");
}

// (a x s + (255 - a) x d + 255) shr 8: alpha 0 keeps d, alpha 255 gives s.
inline uint8_t Blend(unsigned a, unsigned s, unsigned d) { return static_cast<uint8_t>((a * s + (255 - a) * d + 255) >> 8); }

}  // namespace

void TPNGObject::AssignTo(Graphic& dest) const {
  if (auto* png = dynamic_cast<TPNGObject*>(&dest)) {
    png->CopyFromPng(*this);
    return;
  }
  auto* bitmap = dynamic_cast<Bitmap*>(&dest);
  if (bitmap == nullptr || !HasHeader() || !HeaderChunk().HasImage()) {
    Graphic::AssignTo(dest);
    return;
  }
  Bitmap result = DibBitmap(HeaderChunk());
  if (AlphaKind() == 1) {
    result.SetTransparentColor(KeyColor());
    result.SetTransparent(true);
  }
  bitmap->Assign(result);
}

void TPNGObject::Draw(Bitmap& target, const Rect& dest) {
  if (!HasHeader() || !HeaderChunk().HasImage()) return;
  switch (AlphaKind()) {
    case 0: DrawDib(HeaderChunk(), target, dest, StretchCopy); break;
    case 1: DrawKeyed(target, dest, KeyColor()); break;
    default: DrawWithAlpha(target, dest); break;
  }
}

void TPNGObject::DrawKeyed(Bitmap& target, const Rect& dest, Color key) const {
  if (!HasHeader() || !HeaderChunk().HasImage()) return;
  DrawDib(HeaderChunk(), target, dest, [key](Bitmap& t, const Rect& d, const Bitmap& source, const Rect& src) {
    StretchDrawTransparent(t, d, source, src, key);
  });
}

void TPNGObject::DrawWithAlpha(Bitmap& target, const Rect& dest) const {
  const int tb = TargetBytes(target);
  if (!HasHeader() || !HeaderChunk().HasImage()) return;
  const TChunkIHDR& header = HeaderChunk();
  const auto* trns = Chunks.FirstOfClass<TChunktRNS>();
  const auto* plte = Chunks.FirstOfClass<TChunkPLTE>();
  const int width = Width(), height = Height();
  // The part of the picture that lands inside the target.
  const int x0 = std::max(0, -dest.Left), x1 = std::min(width, target.Width() - dest.Left);
  const int y0 = std::max(0, -dest.Top), y1 = std::min(height, target.Height() - dest.Top);
  if (x0 >= x1 || y0 >= y1) return;

  // Blended into a copy of the target's pixels first, so that a fault leaves the target as it was.
  const size_t span = static_cast<size_t>(x1 - x0) * static_cast<size_t>(tb);
  std::vector<uint8_t> buffer(span * static_cast<size_t>(y1 - y0));
  const int bits = header.Dib.Header.BitCount;
  for (int y = y0; y < y1; ++y) {
    uint8_t* out = buffer.data() + span * static_cast<size_t>(y - y0);
    std::memcpy(out, target.ScanLine(dest.Top + y) + static_cast<int64_t>(dest.Left + x0) * tb, span);
    const uint8_t* row = header.PixelRow(static_cast<uint32_t>(y));
    const uint8_t* alpha = header.AlphaRow(static_cast<uint32_t>(y));
    for (int x = x0; x < x1; ++x, out += tb) {
      unsigned a;
      RGBQuad s;
      if (bits == 24) {
        const uint8_t* p = row + x * 3;
        s = RGBQuad{p[0], p[1], p[2], 0};
        a = alpha ? alpha[x] : 255;
      } else {
        unsigned index;
        if (bits == 1)
          index = (row[x >> 3] >> (7 - (x & 7))) & 1;
        else if (bits == 4)
          index = (x & 1) ? row[x >> 1] & 0x0F : row[x >> 1] >> 4;
        else
          index = row[x];
        if (header.ColorType == 4) {
          // Grey levels are ramp indices; the ramp carries the load curve.
          s = header.Dib.Colors[index];
          a = alpha[x];
        } else {
          if (plte == nullptr) RaisePngError<EPngError>(kPngNoSuchPaletteEntry);
          s = plte->PaletteEntry(index);
          a = trns ? trns->AlphaValues[index] : 255;
        }
      }
      out[0] = Blend(a, s.Blue, out[0]);
      out[1] = Blend(a, s.Green, out[1]);
      out[2] = Blend(a, s.Red, out[2]);
    }
  }
  for (int y = y0; y < y1; ++y)
    std::memcpy(target.ScanLine(dest.Top + y) + static_cast<int64_t>(dest.Left + x0) * tb,
                buffer.data() + span * static_cast<size_t>(y - y0), span);
}

void TPNGObject::SaveToClipboard(Clipboard& clipboard) {
  if (!HasHeader() || !HeaderChunk().HasImage()) return;
  Bitmap bitmap(Width(), Height(), PixelFormat::pf24bit);
  Draw(bitmap, Bounds(0, 0, Width(), Height()));
  bitmap.SaveToClipboard(clipboard);
}

void TPNGObject::LoadFromClipboard(Clipboard& clipboard) {
  Bitmap bitmap;
  bitmap.LoadFromClipboard(clipboard);
  AssignFromBitmap(bitmap, false, 0);
}

}  // namespace vexlo
