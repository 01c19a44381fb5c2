#pragma once
// Icon files (ICO; cursor files read alike): every image of the file, in directory order, with
// the image the tools show chosen by BestIndex.
//
// Layout: a 6-byte header (reserved, type, image count; 16-bit little-endian, not checked),
// then one 16-byte directory entry per image: byte 0 width and byte 1 height (0 meaning 256),
// bytes 8-11 the size of the image data, bytes 12-15 its offset from the start of the header.
// An image is a 40-byte BITMAPINFOHEADER whose height counts the colour (XOR) and mask (AND)
// images together, the colour table, the colour rows and the mask rows at 1 bit per pixel
// (rows of both padded to 32 bits, bottom-up); or a whole PNG file.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/bitmap.h"
#include "platform/color.h"

namespace vexlo {

class Stream;

// Bytes of one DIB row: width x bits padded to a multiple of 4 bytes. EInvalidGraphic on
// overflow or a negative width.
int64_t DibRowBytes(int64_t width, int bitsPerPixel);
// Colour-table size of a depth: 2, 16 or 256 for 1, 4 or 8 bits; 0 otherwise.
int PaletteSizeOf(int bitsPerPixel);

// One image of an icon file, shown at Width x Height (the directory's size for bitmap images,
// the picture's own for PNG images).
struct TIconImage {
  int Width = 0;
  int Height = 0;
  // The colour image at the size its header gives: B, G, R and, when HasAlpha, the alpha byte.
  Bitmap Colors;
  // The AND mask (1 bit per pixel, palette black and white), the size of Colors; white where
  // the icon is transparent. Empty for PNG images.
  Bitmap Mask;
  // A 32-bit image with an alpha channel, or a PNG image: drawn by alpha, not by the mask.
  bool HasAlpha = false;
  // Colour-table size by the header's depth (PaletteSizeOf); 0 for PNG images.
  int PaletteSize = 0;

  // Draws the image stretched to Width x Height with its top-left corner at (x, y) onto a 24-
  // or 32-bit target, the way an icon shows on a background: where the mask is set the
  // target's pixel stays (XORed with the colour, which is black there in ordinary icons),
  // elsewhere the colour replaces it; images with alpha are blended over the target,
  // (a x s + (255 - a) x d + 255) shr 8.
  void Draw(Bitmap& target, int x, int y) const;
  // Width x Height bytes, rows from the top: 1 where the image is transparent (the mask's bit,
  // or alpha below 128 for images with alpha), else 0.
  std::vector<uint8_t> TransparencyMask() const;
};

class TInternalIcon {
 public:
  // At most this many images are read; further directory entries are ignored.
  static constexpr int kMaxImages = 101;
  // The most pixels one image may hold, and all images of a file together.
  static constexpr int64_t kMaxImagePixels = int64_t{1} << 20;
  static constexpr int64_t kMaxTotalPixels = int64_t{1} << 24;

  TInternalIcon() = default;
  virtual ~TInternalIcon() = default;
  TInternalIcon(const TInternalIcon&) = delete;
  TInternalIcon& operator=(const TInternalIcon&) = delete;

  // Frees every image (their palette sizes become -1); Count 0.
  virtual void Clear();
  // Reads the header, the directory and every image from the stream's position; image offsets
  // count from there. Raises the stream's EReadError when the header or the directory is cut
  // short, and EInvalidGraphic when an image lies outside the stream, its header is not a
  // 40-byte BITMAPINFOHEADER of 1, 4, 8, 24 or 32 bits without compression, its doubled height
  // is zero or odd, its data are shorter than its rows, or it is too large. On an error the
  // images read before stay.
  virtual void LoadFromStream(Stream& stream);
  // Opens the file read-only and reads it through a buffer.
  virtual void LoadFromFile(const std::string& fileName);

  int ImageCount() const { return ImageCount_; }
  int Count() const { return static_cast<int>(Images_.size()); }
  int64_t BasePosition() const { return BasePosition_; }
  bool FromFile() const { return FromFile_; }
  int FirstWidth() const { return FirstWidth_; }
  // The image the tools show: the last one wider than the first image whose palette size is 0
  // or above that of the image before it; 0 when none is.
  int BestIndex() const { return BestIndex_; }
  // Palette size of image Index: 2, 16, 256 or 0 while read; -1 after Clear.
  int Colors(int index) const;
  // Image Index; nullptr when Index is outside 0 .. Count - 1.
  const TIconImage* IconImageAt(int index) const;

 private:
  void ReadIconDirectory(Stream& stream);

  uint8_t Header_[6] = {};
  int ImageCount_ = 0;
  int64_t BasePosition_ = 0;
  std::vector<std::unique_ptr<TIconImage>> Images_;
  std::vector<int> Colors_;
  bool FromFile_ = false;
  int FirstWidth_ = 0;
  int BestIndex_ = 0;
};

// Reads one image from its data (a bitmap image or a PNG file) for a directory entry of the
// given size (already resolved: 0 means 256). EInvalidGraphic when it cannot be read.
TIconImage ReadIconImage(const uint8_t* data, size_t size, int entryWidth, int entryHeight);

}  // namespace vexlo
