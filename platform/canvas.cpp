#include "platform/canvas.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/exceptions.h"
#include "platform/pixel_codec.h"

namespace vexlo {

namespace {

int TargetBytes(const Bitmap& target) {
  if (target.GetPixelFormat() == PixelFormat::pf24bit) return 3;
  if (target.GetPixelFormat() == PixelFormat::pf32bit) return 4;
  throw EInvalidGraphicOperation("Drawing needs a 24- or 32-bit target bitmap");
}

// Source coordinate of target offset i (0-based within Dest) along one axis, counted from the
// far end of the source's span when Mirrored.
int SourceCoord(int src_start, int src_len, int i, int dst_len, bool mirrored) {
  const int k = int(((2 * int64_t(i) + 1) * src_len) / (2 * int64_t(dst_len)));
  return src_start + (mirrored ? src_len - 1 - k : k);
}

enum class Mode { Copy, Key, Mask };

// CombineBytes with Op known only at run time.
void Combine(uint8_t* target, const uint8_t* source, size_t bytes, RasterOp op) {
  if (op == RasterOp::SrcAnd)
    CombineBytes<RasterOp::SrcAnd>(target, source, bytes);
  else if (op == RasterOp::SrcInvert)
    CombineBytes<RasterOp::SrcInvert>(target, source, bytes);
  else
    CombineBytes<RasterOp::SrcPaint>(target, source, bytes);
}

// Mode::Copy: each source row read is stretched once into a run of target pixels, which every
// target row that reads it is combined with.
void StretchRows(Bitmap& target, int tb, const Rect& dest, const Bitmap& source, const Rect& src, bool mirrorY,
                 const std::vector<int>& cols, const std::vector<int>& scols, RasterOp op) {
  const size_t bytes = cols.size() * size_t(tb);
  // A 3-byte pixel is stored as 4 bytes, the next pixel overwriting the fourth: one byte more.
  std::vector<uint8_t> row(size_t(source.Width()) * 4 + 4), run(bytes + 1);
  const int64_t offset = int64_t(cols.front()) * tb;
  int decoded = -1;
  for (int y = std::max(dest.Top, 0); y < std::min(dest.Bottom, target.Height()); ++y) {
    const int sy = SourceCoord(src.Top, src.Height(), y - dest.Top, dest.Height(), mirrorY);
    if (sy < 0 || sy >= source.Height()) continue;
    if (sy != decoded) {
      DecodeRow(source.ScanLine(sy), source.GetPixelFormat(), source.Width(), source.Palette(), row.data());
      for (size_t i = 0; i < scols.size(); ++i) std::memcpy(run.data() + i * size_t(tb), row.data() + 4 * scols[i], 4);
      if (op == RasterOp::NotSrcCopy)
        for (size_t i = 0; i < bytes; ++i) run[i] = uint8_t(~run[i]);
      decoded = sy;
    }
    uint8_t* const out = target.ScanLine(y) + offset;
    if (op == RasterOp::SrcCopy || op == RasterOp::NotSrcCopy)
      std::memcpy(out, run.data(), bytes);
    else
      Combine(out, run.data(), bytes, op);
  }
}

void Stretch(Bitmap& target, const Rect& dest, const Bitmap& source, const Rect& src, Mode mode, Color key,
             const Bitmap* mask, RasterOp op = RasterOp::SrcCopy, Mirror mirror = {}) {
  const int tb = TargetBytes(target);
  if (dest.IsEmpty() || src.IsEmpty() || source.Empty() || target.Empty()) return;
  const int dw = dest.Width(), dh = dest.Height();
  // Target columns that land inside both bitmaps, and where they read: a run of columns, as
  // the source column never falls (never rises, mirrored) as the target column grows.
  std::vector<int> cols;   // target x
  std::vector<int> scols;  // source x
  for (int x = std::max(dest.Left, 0); x < std::min(dest.Right, target.Width()); ++x) {
    int sx = SourceCoord(src.Left, src.Width(), x - dest.Left, dw, mirror.X);
    if (sx < 0 || sx >= source.Width()) continue;
    cols.push_back(x);
    scols.push_back(sx);
  }
  if (cols.empty()) return;
  if (mode == Mode::Copy) {
    StretchRows(target, tb, dest, source, src, mirror.Y, cols, scols, op);
    target.Changed(&target);
    return;
  }
  const int sw = source.Width();
  std::vector<uint8_t> row(size_t(sw) * 4 + 4);
  std::vector<uint8_t> mrow(mode == Mode::Mask ? size_t(mask->Width()) * 4 + 4 : 0);
  const uint8_t kb = ColorBlue(key), kg = ColorGreen(key), kr = ColorRed(key);
  int decoded = -1;
  for (int y = std::max(dest.Top, 0); y < std::min(dest.Bottom, target.Height()); ++y) {
    int sy = SourceCoord(src.Top, src.Height(), y - dest.Top, dh, mirror.Y);
    if (sy < 0 || sy >= source.Height()) continue;
    if (sy != decoded) {
      DecodeRow(source.ScanLine(sy), source.GetPixelFormat(), sw, source.Palette(), row.data());
      decoded = sy;
    }
    const uint8_t* mline = nullptr;
    if (mode == Mode::Mask) {
      if (sy >= mask->Height()) continue;
      mline = mask->ScanLine(sy);
    }
    uint8_t* out = target.ScanLine(y);
    for (size_t i = 0; i < cols.size(); ++i) {
      const uint8_t* p = row.data() + 4 * scols[i];
      if (mode == Mode::Key && p[0] == kb && p[1] == kg && p[2] == kr) continue;
      if (mode == Mode::Mask) {
        int mx = scols[i];
        if (mx >= mask->Width()) continue;
        unsigned bit;
        if (mask->GetPixelFormat() == PixelFormat::pf1bit)
          bit = (mline[mx >> 3] >> (7 - (mx & 7))) & 1;
        else
          bit = mask->GetPixel(mx, sy) != kColorBlack;  // any other format: non-black counts as 1
        if (bit) continue;
      }
      uint8_t* q = out + int64_t(cols[i]) * tb;
      for (int k = 0; k < tb; ++k) q[k] = p[k];
    }
  }
  target.Changed(&target);
}

}  // namespace

void FillRect(Bitmap& target, const Rect& r, Color colour) {
  const int tb = TargetBytes(target);
  int x0 = std::max(r.Left, 0), x1 = std::min(r.Right, target.Width());
  int y0 = std::max(r.Top, 0), y1 = std::min(r.Bottom, target.Height());
  if (x0 >= x1 || y0 >= y1) return;
  const uint8_t px[4] = {ColorBlue(colour), ColorGreen(colour), ColorRed(colour), 0};
  // The first row doubles what it holds until it is full; the other rows copy it.
  const size_t rowBytes = size_t(x1 - x0) * size_t(tb);
  uint8_t* const first = target.ScanLine(y0) + int64_t(x0) * tb;
  std::memcpy(first, px, size_t(tb));
  for (size_t done = size_t(tb); done < rowBytes; done *= 2)
    std::memcpy(first + done, first, std::min(done, rowBytes - done));
  for (int y = y0 + 1; y < y1; ++y) std::memcpy(target.ScanLine(y) + int64_t(x0) * tb, first, rowBytes);
  target.Changed(&target);
}

void StretchCopy(Bitmap& target, const Rect& dest, const Bitmap& source, const Rect& src) {
  Stretch(target, dest, source, src, Mode::Copy, 0, nullptr);
}

void StretchBlt(Bitmap& target, const Rect& dest, const Bitmap& source, const Rect& src, RasterOp op,
                Mirror mirror) {
  Stretch(target, dest, source, src, Mode::Copy, 0, nullptr, op, mirror);
}

void DrawBitmap(Bitmap& target, int x, int y, const Bitmap& source) {
  StretchCopy(target, Bounds(x, y, source.Width(), source.Height()), source,
              Bounds(0, 0, source.Width(), source.Height()));
}

void StretchDrawTransparent(Bitmap& target, const Rect& dest, const Bitmap& source, const Rect& src, Color key) {
  Stretch(target, dest, source, src, Mode::Key, key, nullptr);
}

void StretchDrawMasked(Bitmap& target, const Rect& dest, const Bitmap& source, const Rect& src,
                       const Bitmap& mask) {
  Stretch(target, dest, source, src, Mode::Mask, 0, &mask);
}

}  // namespace vexlo
