#pragma once
// Drawing operations on bitmaps. Targets must be 24 or 32 bits per pixel
// (EInvalidGraphicOperation otherwise); sources may be of any format and are
// read through their palette. A 32-bit target's fourth byte gets the source's
// fourth byte (0 from sources without one); fills set it to 0.
//
// Stretching is nearest neighbour, sampling pixel centres: target column x of
// Dest reads source column
//     Src.Left + k,  k = floor((2 * (x - Dest.Left) + 1) * Src.Width / (2 * Dest.Width))
// and rows alike; a mirrored axis reads Src from its far side, column
// Src.Right - 1 - k (row Src.Bottom - 1 - k). Target pixels outside the target
// bitmap and samples outside the source bitmap are skipped (those target
// pixels keep their value). Rectangles of zero or negative size draw nothing.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/bitmap.h"
#include "platform/color.h"
#include "platform/rect.h"

namespace vexlo {

// How a source pixel combines with the target pixel, byte by byte.
enum class RasterOp {
  SrcCopy,     // t = s
  SrcAnd,      // t = t AND s
  SrcInvert,   // t = t XOR s
  SrcPaint,    // t = t OR s
  NotSrcCopy,  // t = NOT s
};

// Bytes bytes from Target combined by Op (SrcAnd, SrcInvert or SrcPaint) with as many from
// Source, which must not overlap them: 8 bytes at a time (a few operations even at -O1), then
// byte by byte.
template <RasterOp Op>
inline void CombineBytes(uint8_t* target, const uint8_t* source, size_t bytes) {
  static_assert(Op == RasterOp::SrcAnd || Op == RasterOp::SrcInvert || Op == RasterOp::SrcPaint);
  const auto combine = [](auto& t, auto s) {
    if constexpr (Op == RasterOp::SrcAnd) t &= s;
    if constexpr (Op == RasterOp::SrcInvert) t ^= s;
    if constexpr (Op == RasterOp::SrcPaint) t |= s;
  };
  size_t i = 0;
  for (; i + 8 <= bytes; i += 8) {
    uint64_t t, s;
    std::memcpy(&t, target + i, 8);
    std::memcpy(&s, source + i, 8);
    combine(t, s);
    std::memcpy(target + i, &t, 8);
  }
  for (; i < bytes; ++i) combine(target[i], source[i]);
}

// The axes along which a stretch reads its source mirrored: what a copy of Src
// flipped would give, read in place.
struct Mirror {
  bool X = false, Y = false;
};

// Fills R (clipped to the bitmap) with Colour.
void FillRect(Bitmap& target, const Rect& r, Color colour);

// Copies Src of Source stretched onto Dest of Target.
void StretchCopy(Bitmap& target, const Rect& dest, const Bitmap& source, const Rect& src);

// StretchCopy combining through Op. A 1-bit source reads through its palette,
// so a black-and-white mask gives 0x00 and 0xFF bytes. Each source row read is
// stretched once; target rows that read it again are combined with it as a
// whole, so an enlarged bitmap costs little more than a fill of its rows, and
// a mirrored one no more than the same unmirrored.
void StretchBlt(Bitmap& target, const Rect& dest, const Bitmap& source, const Rect& src, RasterOp op,
                Mirror mirror = {});

// Copies Source at its own size with its top-left corner at (X, Y).
void DrawBitmap(Bitmap& target, int x, int y, const Bitmap& source);

// Like StretchCopy, but pixels whose colour equals Key (0x00BBGGRR) are not drawn.
void StretchDrawTransparent(Bitmap& target, const Rect& dest, const Bitmap& source, const Rect& src, Color key);

// Like StretchCopy through a 1-bit Mask aligned with Source: where the mask's
// bit is 1 the target stays, where it is 0 the source pixel is copied. The
// mask is sampled at the same source coordinates; samples outside the mask
// count as 1 (target stays).
void StretchDrawMasked(Bitmap& target, const Rect& dest, const Bitmap& source, const Rect& src,
                       const Bitmap& mask);

}  // namespace vexlo
