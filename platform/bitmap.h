#pragma once
// A device-independent bitmap: 1, 4, 8, 15, 16, 24 or 32 bits per pixel, a
// colour table of up to 256 entries, rows addressed from the top.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/color.h"
#include "platform/graphic.h"
#include "platform/pixel_buffer.h"
#include "platform/pixel_format.h"

namespace vexlo {

class Stream;

class Bitmap : public Graphic {
 public:
  Bitmap() = default;
  Bitmap(int width, int height, PixelFormat pf = PixelFormat::pf24bit);
  // Deep copies of pixels, palette and transparency (not the event handlers).
  Bitmap(const Bitmap& other);
  Bitmap& operator=(const Bitmap& other);
  Bitmap(Bitmap&& other) noexcept;
  Bitmap& operator=(Bitmap&& other) noexcept;

  const char* ClassName() const override { return "Bitmap"; }
  std::unique_ptr<Graphic> NewInstance() const override;

  int Width() const override { return width_; }
  int Height() const override { return height_; }
  void SetWidth(int width) override { SetSize(width, height_); }
  void SetHeight(int height) override { SetSize(width_, height); }
  // Keeps the pixels of the area both sizes share; new pixels are 0.
  // Sizes above kMaxImagePixels or negative throw EInvalidGraphic.
  void SetSize(int width, int height);
  bool Empty() const override { return width_ == 0 || height_ == 0; }

  PixelFormat GetPixelFormat() const { return pf_; }
  // Converts the pixels in place:
  //  - indexed to true colour through the palette (an index beyond the
  //    palette gives black);
  //  - 15/16 bits expand to 24/32 by bit replication; 24/32 reduce to
  //    15/16 by dropping low bits;
  //  - 24 to 32 adds a fourth byte of 0; 32 to 24 drops it;
  //  - indexed to a larger indexed format keeps indices and palette;
  //  - anything else to an indexed format maps each colour to the nearest
  //    entry (squared RGB distance, lowest index on ties) of the current
  //    palette when it fits the format, else of the format's default palette
  //    (DefaultPalette).
  // Leaves the palette empty for true-colour formats. pfCustom throws
  // EInvalidGraphicOperation and leaves the bitmap unchanged.
  void SetPixelFormat(PixelFormat pf);
  int BitsPerPixel() const { return vexlo::BitsPerPixel(pf_); }

  // Row Row of the picture, 0 = top. A row outside 0..Height-1 throws
  // EInvalidGraphicOperation "Scan line index out of range".
  uint8_t* ScanLine(int row);
  const uint8_t* ScanLine(int row) const;
  // Bytes per row: the DIB rule, Width x bits padded to a multiple of 4 bytes.
  int64_t RowBytes() const { return stride_; }
  int64_t ImageBytes() const { return int64_t(pixels_.size()); }

  // Colour table (up to 256 entries). Setting it does not touch the pixels.
  const std::vector<RGBQuad>& Palette() const { return palette_; }
  void SetPalette(const std::vector<RGBQuad>& palette) override;  // first 256 entries
  std::vector<RGBQuad> GetPalette() const override { return palette_; }
  // Palette used for indexed formats without one: black and white; the 16
  // VGA colours; a 6x6x6 colour cube plus 40 greys.
  static std::vector<RGBQuad> DefaultPalette(PixelFormat pf);

  // Colour of one pixel (0x00BBGGRR); an index beyond the palette gives black.
  // Coordinates outside the bitmap throw EInvalidGraphicOperation.
  Color GetPixel(int x, int y) const;
  // True-colour formats store the colour (15/16 bits truncated); indexed
  // formats store the nearest palette entry.
  void SetPixel(int x, int y, Color c);

  // Transparent colour: the fixed one when set, else the colour of the
  // bottom-left pixel (black for an empty bitmap).
  Color TransparentColor() const;
  void SetTransparentColor(Color c);
  void ClearTransparentColor() { fixed_transparent_ = false; }

  // Deep copy of a Bitmap; other graphics are asked to AssignTo this bitmap
  // (EConvertError when they cannot).
  void Assign(const Graphic& source) override;
  void AssignTo(Graphic& dest) const override;

  // Drops all pixels and the palette (0 x 0, format kept).
  void Clear();

  // BMP files: BITMAPFILEHEADER + BITMAPINFOHEADER (also V4/V5 and OS/2
  // core headers on reading); BI_RGB at 1/4/8/16/24/32 bits, BI_BITFIELDS
  // at 16/32 bits, RLE4 and RLE8; bottom-up and top-down rows. Offsets in the
  // file count from the stream's position at the call. Bad or truncated data
  // throws EInvalidGraphic or EReadError; the bitmap is unchanged then. So do
  // a width or height of 0, uncompressed rows the data do not hold, and
  // run-length data too short for the size (more than 64 Ki pixels beyond
  // 255 per two bytes of data), all before the pixels are allocated.
  void LoadFromStream(Stream& stream) override;
  // Writes BI_RGB bottom-up (15 bits as a 16-bit BI_RGB file, 16 bits with
  // 5-6-5 BI_BITFIELDS masks); an indexed bitmap without palette writes
  // DefaultPalette. A 24-bit W x H file is 54 + RowBytes x H bytes.
  void SaveToStream(Stream& stream) override;

  // Draws stretched (nearest neighbour, see canvas.h); when Transparent, pixels
  // of TransparentColor are not drawn.
  void Draw(Bitmap& target, const Rect& dest) override;

  // Clipboard format "DIB": a packed BITMAPINFOHEADER DIB.
  void SaveToClipboard(Clipboard& clipboard) override;
  void LoadFromClipboard(Clipboard& clipboard) override;

  // Packed DIB (info header, colour table, rows) without the file header.
  std::vector<uint8_t> SaveToPackedDib() const;
  void LoadFromPackedDib(const uint8_t* data, size_t size);

 private:
  void Allocate(int width, int height, PixelFormat pf);  // zeroed pixels
  void CopyFrom(const Bitmap& other);
  // Takes size, format, palette and pixels of Other; keeps the transparency settings.
  void TakeImage(Bitmap&& other);

  int width_ = 0;
  int height_ = 0;
  PixelFormat pf_ = PixelFormat::pf24bit;
  int64_t stride_ = 0;
  PixelBuffer pixels_;  // top row first
  std::vector<RGBQuad> palette_;
  bool fixed_transparent_ = false;
  Color transparent_color_ = 0;
};

}  // namespace vexlo
