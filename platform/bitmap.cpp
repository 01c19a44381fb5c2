/*
 * Implements Bitmap's in-memory side: sizing, copying, moving, pixel-format conversion, per-pixel
 * access, transparency and drawing. Fresh pixel buffers come from Allocate, which builds a zeroed
 * buffer of padded rows (stride_ bytes each, top row first) before changing any member. SetSize
 * and SetPixelFormat first copy the whole bitmap, reallocate, then copy or convert row by row from
 * that copy through ScanLine. Most mutators end by reporting through Changed(this).
 */
#include "platform/bitmap.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/canvas.h"
#include "platform/exceptions.h"
#include "platform/pixel_cap.h"
#include "platform/pixel_codec.h"

namespace vexlo {

Bitmap::Bitmap(int width, int height, PixelFormat pf) { Allocate(width, height, pf); }

Bitmap::Bitmap(const Bitmap& other) : Graphic() { CopyFrom(other); }

Bitmap& Bitmap::operator=(const Bitmap& other) {
  if (this != &other) {
    CopyFrom(other);
    Changed(this);
  }
  return *this;
}

// The source ends 0 x 0 with no pixels or palette (see TakeImage); the transparency settings are
// copied afterwards because TakeImage leaves them alone.
Bitmap::Bitmap(Bitmap&& other) noexcept : Graphic() {
  TakeImage(std::move(other));
  transparent_ = other.transparent_;
  fixed_transparent_ = other.fixed_transparent_;
  transparent_color_ = other.transparent_color_;
}

Bitmap& Bitmap::operator=(Bitmap&& other) noexcept {
  if (this != &other) {
    TakeImage(std::move(other));
    transparent_ = other.transparent_;
    fixed_transparent_ = other.fixed_transparent_;
    transparent_color_ = other.transparent_color_;
  }
  return *this;
}

std::unique_ptr<Graphic> Bitmap::NewInstance() const { return std::make_unique<Bitmap>(); }

// Pixels and palette are copied into locals first, so if a copy throws, no member of this bitmap
// has changed yet.
void Bitmap::CopyFrom(const Bitmap& other) {
  PixelBuffer pixels = other.pixels_;
  std::vector<RGBQuad> palette = other.palette_;
  width_ = other.width_;
  height_ = other.height_;
  pf_ = other.pf_;
  stride_ = other.stride_;
  pixels_ = std::move(pixels);
  palette_ = std::move(palette);
  transparent_ = other.transparent_;
  fixed_transparent_ = other.fixed_transparent_;
  transparent_color_ = other.transparent_color_;
}

void Bitmap::TakeImage(Bitmap&& other) {
  width_ = other.width_;
  height_ = other.height_;
  pf_ = other.pf_;
  stride_ = other.stride_;
  pixels_ = std::move(other.pixels_);
  palette_ = std::move(other.palette_);
  // The moved-from bitmap reads as Empty and its ScanLine rejects every row.
  other.width_ = other.height_ = 0;
  other.stride_ = 0;
  other.pixels_.clear();
  other.palette_.clear();
  Changed(this);
}

// The buffer is sized and built before any member changes, so a throw from sizing or allocation
// leaves the bitmap as it was; the palette is not touched.
void Bitmap::Allocate(int width, int height, PixelFormat pf) {
  if (pf == PixelFormat::pfCustom) throw EInvalidGraphicOperation("Unsupported pixel format");
  int64_t bytes = DibImageBytes(width, height, vexlo::BitsPerPixel(pf));
  PixelBuffer pixels(static_cast<size_t>(bytes));
  width_ = width;
  height_ = height;
  pf_ = pf;
  stride_ = *AlignedRowBytes(width, vexlo::BitsPerPixel(pf), 32);
  pixels_ = std::move(pixels);
}

void Bitmap::SetSize(int width, int height) {
  // Same size: nothing is reallocated and Changed is not called.
  if (width == width_ && height == height_) return;
  // The copy keeps the old pixels while Allocate replaces the buffer with zeros.
  Bitmap old(*this);
  Allocate(width, height, pf_);
  // Only the overlap of the old and new sizes is copied; pixels outside it stay 0.
  int rows = std::min(height_, old.height_);
  int64_t bits = int64_t(std::min(width_, old.width_)) * BitsPerPixel();
  for (int y = 0; y < rows; ++y) {
    uint8_t* d = ScanLine(y);
    const uint8_t* s = old.ScanLine(y);
    std::memcpy(d, s, size_t(bits / 8));
    // A shared width ending inside a byte copies only that byte's leading bits: at 4 bits and
    // width 3, bits is 12, so one whole byte is copied, then keep = 0xFF00 >> 4 truncated to 0xF0
    // takes the high nibble (pixel 2), and the low nibble stays 0.
    if (bits % 8) {
      uint8_t keep = uint8_t(0xFF00 >> (bits % 8));  // leading bits of the last byte
      d[bits / 8] = uint8_t((s[bits / 8] & keep));
    }
  }
  Changed(this);
}

void Bitmap::Clear() {
  width_ = height_ = 0;
  stride_ = 0;
  pixels_.clear();
  palette_.clear();
  Changed(this);
}

std::vector<RGBQuad> Bitmap::DefaultPalette(PixelFormat pf) {
  std::vector<RGBQuad> pal;
  switch (pf) {
    case PixelFormat::pf1bit:
      pal = {MakeQuad(0, 0, 0), MakeQuad(255, 255, 255)};
      break;
    case PixelFormat::pf4bit: {
      static const uint8_t vga[16][3] = {{0, 0, 0},     {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
                                         {0, 0, 128},   {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
                                         {128, 128, 128}, {255, 0, 0}, {0, 255, 0},   {255, 255, 0},
                                         {0, 0, 255},   {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
      for (auto& c : vga) pal.push_back(MakeQuad(c[0], c[1], c[2]));
      break;
    }
    case PixelFormat::pf8bit:
      // 216 entries of a 6x6x6 cube with levels 0, 51, ..., 255.
      for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
          for (int b = 0; b < 6; ++b) pal.push_back(MakeQuad(uint8_t(r * 51), uint8_t(g * 51), uint8_t(b * 51)));
      // 40 greys between the cube's grey steps.
      for (int i = 1; pal.size() < 256; ++i) {
        // i = 1..40 gives v from 6 up to 248; the loop stops at 216 + 40 = 256 entries.
        int v = (i * 255) / 41;
        pal.push_back(MakeQuad(uint8_t(v), uint8_t(v), uint8_t(v)));
      }
      break;
    default:
      // Other formats get an empty palette.
      break;
  }
  return pal;
}

void Bitmap::SetPixelFormat(PixelFormat pf) {
  if (pf == pf_) return;
  // src keeps the old pixels, format and palette, since Allocate replaces the buffer.
  Bitmap src(*this);
  const int w = width_, h = height_;
  if (IsIndexed(pf_) && IsIndexed(pf) && vexlo::BitsPerPixel(pf) > vexlo::BitsPerPixel(pf_)) {
    // Widening an indexed format keeps indices and palette.
    std::vector<RGBQuad> pal = palette_;
    Allocate(w, h, pf);
    palette_ = std::move(pal);
    for (int y = 0; y < h; ++y) {
      const uint8_t* s = src.ScanLine(y);
      uint8_t* d = ScanLine(y);
      for (int x = 0; x < w; ++x) {
        // Index of pixel x: in 1-bit rows the most significant bit is the leftmost pixel; in 4-bit
        // rows the high nibble holds the even pixel.
        unsigned v = src.pf_ == PixelFormat::pf1bit ? (s[x >> 3] >> (7 - (x & 7))) & 1
                                                    : ((x & 1) ? (s[x >> 1] & 15) : (s[x >> 1] >> 4));
        // The new buffer is zeroed, so OR-ing a nibble in is enough for a 4-bit target.
        if (pf == PixelFormat::pf8bit)
          d[x] = uint8_t(v);
        else
          d[x >> 1] |= uint8_t((x & 1) ? v : v << 4);
      }
    }
    Changed(this);
    return;
  }
  std::vector<RGBQuad> target_palette;
  // The current palette is reused only when it is non-empty and fits the target; 256 entries going
  // to 4 bits fall back to the 16-colour default.
  if (IsIndexed(pf)) {
    if (!palette_.empty() && int(palette_.size()) <= MaxPaletteSize(pf))
      target_palette = palette_;
    else
      target_palette = DefaultPalette(pf);
  }
  Allocate(w, h, pf);
  // Allocate does not touch palette_, so it is replaced here; a true-colour target gets an empty
  // palette.
  palette_ = target_palette;
  NearestColor mapper(palette_);
  // A row of 4 bytes per pixel, blue first (as GetPixel reads it), carries every conversion
  // between the source and target formats.
  std::vector<uint8_t> row(size_t(w) * 4 + 4);
  for (int y = 0; y < h; ++y) {
    DecodeRow(src.ScanLine(y), src.pf_, w, src.palette_, row.data());
    EncodeRow(row.data(), w, pf, &mapper, ScanLine(y));
  }
  Changed(this);
}

uint8_t* Bitmap::ScanLine(int row) {
  if (row < 0 || row >= height_) throw EInvalidGraphicOperation("Scan line index out of range");
  return pixels_.data() + int64_t(row) * stride_;
}

const uint8_t* Bitmap::ScanLine(int row) const {
  if (row < 0 || row >= height_) throw EInvalidGraphicOperation("Scan line index out of range");
  return pixels_.data() + int64_t(row) * stride_;
}

void Bitmap::SetPalette(const std::vector<RGBQuad>& palette) {
  palette_.assign(palette.begin(), palette.begin() + long(std::min<size_t>(palette.size(), 256)));
  SetPaletteModified(true);
  Changed(this);
}

Color Bitmap::GetPixel(int x, int y) const {
  if (x < 0 || x >= width_) throw EInvalidGraphicOperation("Pixel coordinates out of range");
  const uint8_t* row = ScanLine(y);
  uint8_t px[8];
  // Decode just the pixel: shift the row pointer to the byte holding x.
  int bits = BitsPerPixel();
  // For 4 bits and x = 5: bitpos is 20, p is byte 2 of the row, sub = 4 / 4 = 1, so two pixels are
  // decoded from p and the second one (bytes 4..7 of tmp) is taken.
  int64_t bitpos = int64_t(x) * bits;
  const uint8_t* p = row + bitpos / 8;
  // The max guards the division when BitsPerPixel is 0.
  int sub = int(bitpos % 8) / std::max(bits, 1);  // pixel index inside that byte
  uint8_t tmp[8 * 4];
  if (bits < 8) {
    DecodeRow(p, pf_, sub + 1, palette_, tmp);
    std::memcpy(px, tmp + 4 * sub, 4);
  } else {
    DecodeRow(p, pf_, 1, palette_, px);
  }
  // Decoded bytes are blue, green, red; MakeColor takes them red first.
  return MakeColor(px[2], px[1], px[0]);
}

void Bitmap::SetPixel(int x, int y, Color c) {
  if (x < 0 || x >= width_) throw EInvalidGraphicOperation("Pixel coordinates out of range");
  uint8_t* row = ScanLine(y);
  uint8_t px[4] = {ColorBlue(c), ColorGreen(c), ColorRed(c), 0};
  switch (pf_) {
    case PixelFormat::pf1bit:
    case PixelFormat::pf4bit:
    case PixelFormat::pf8bit: {
      // Without a palette the nearest entry of the format's default palette is used; only its
      // index is stored.
      const std::vector<RGBQuad>& pal = palette_.empty() ? DefaultPalette(pf_) : palette_;
      NearestColor m(pal);
      unsigned idx = m.Index(px[0], px[1], px[2]);
      if (pf_ == PixelFormat::pf8bit) {
        row[x] = uint8_t(idx);
      } else if (pf_ == PixelFormat::pf4bit) {
        uint8_t& b = row[x >> 1];
        b = (x & 1) ? uint8_t((b & 0xF0) | (idx & 15)) : uint8_t((b & 0x0F) | ((idx & 15) << 4));
      } else {
        // Bit 7 of a byte is its leftmost pixel: x = 10 uses mask 0x80 >> 2 = 0x20 in byte 1.
        uint8_t mask = uint8_t(0x80 >> (x & 7));
        row[x >> 3] = (idx & 1) ? uint8_t(row[x >> 3] | mask) : uint8_t(row[x >> 3] & ~mask);
      }
      break;
    }
    default: {
      // True colour: the colour is encoded as a one-pixel row written in place at x times the
      // bytes per pixel.
      int bytes = BitsPerPixel() / 8;
      EncodeRow(px, 1, pf_, nullptr, row + int64_t(x) * bytes);
      break;
    }
  }
}

Color Bitmap::TransparentColor() const {
  // Without a fixed colour the bottom-left pixel decides; rows are stored top first, so height_ -
  // 1 is the bottom row.
  if (fixed_transparent_) return transparent_color_;
  if (Empty()) return kColorBlack;
  return GetPixel(0, height_ - 1);
}

void Bitmap::SetTransparentColor(Color c) {
  fixed_transparent_ = true;
  // Only the low 24 bits are kept.
  transparent_color_ = c & 0xFFFFFF;
  Changed(this);
}

void Bitmap::Assign(const Graphic& source) {
  // A Bitmap source is deep-copied; assigning a bitmap to itself changes nothing and fires no
  // Changed.
  if (auto* b = dynamic_cast<const Bitmap*>(&source)) {
    if (b != this) {
      CopyFrom(*b);
      Changed(this);
    }
    return;
  }
  Graphic::Assign(source);
}

void Bitmap::AssignTo(Graphic& dest) const {
  // A Bitmap target copies from this through its own Assign; other targets go to the base class.
  if (auto* b = dynamic_cast<Bitmap*>(&dest)) {
    b->Assign(*this);
    return;
  }
  Graphic::AssignTo(dest);
}

void Bitmap::Draw(Bitmap& target, const Rect& dest) {
  if (Empty()) return;
  // The whole bitmap is the source rectangle; transparency only chooses the stretch routine and
  // its key colour.
  if (Transparent())
    StretchDrawTransparent(target, dest, *this, Bounds(0, 0, width_, height_), TransparentColor());
  else
    StretchCopy(target, dest, *this, Bounds(0, 0, width_, height_));
}

}  // namespace vexlo
