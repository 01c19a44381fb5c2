/*
 * Parses ICO files into per-image colour, mask and alpha bitmaps and draws them. TInternalIcon
 * reads the six-byte header and the 16-byte directory entries, then reads each image from its
 * offset relative to where the file began. ReadIconImage hands PNG-signed images to the PNG reader
 * and rebuilds the others as two packed DIBs, the colour half and the 1-bit AND mask. TIconImage
 * stretches its bitmaps to its Width x Height when drawing or building a transparency mask, and
 * blends by alpha or by AND-then-XOR raster operations.
 */
#include "formats/icon/internal_icon.h"

#include <algorithm>
#include <cstring>

#include "common/checked_size.h"
#include "formats/png/png_alpha_plane.h"
#include "formats/png/png_object.h"
#include "platform/buffered_read_stream.h"
#include "platform/canvas.h"
#include "platform/exceptions.h"
#include "platform/stream.h"

namespace vexlo {

namespace {

uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
// Little-endian reads; the top byte is cast before the shift so that bit 31 stays unsigned.
uint32_t U32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
uint32_t U32BE(const uint8_t* p) { return static_cast<uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]; }
void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

[[noreturn]] void Invalid() { throw EInvalidGraphic("Invalid icon image"); }

constexpr size_t kInfoHeaderSize = 40;

bool IconDepth(int bits) { return bits == 1 || bits == 4 || bits == 8 || bits == 24 || bits == 32; }

// (a x s + (255 - a) x d + 255) shr 8: alpha 0 keeps d, alpha 255 gives s.
uint8_t Blend(unsigned a, unsigned s, unsigned d) { return static_cast<uint8_t>((a * s + (255 - a) * d + 255) >> 8); }

// A packed DIB of the header (height replaced, colour table entries given) followed by bytes.
Bitmap PackedDib(const uint8_t* header, int height, int bits, uint32_t tableEntries, const uint8_t* table,
                 const uint8_t* rows, size_t rowBytes) {
  // The buffer is header, then table, then rows. The copied header is rewritten to describe only
  // this half: the height not doubled, the given depth, no compression, the size fields 0 and the
  // stated table count.
  std::vector<uint8_t> dib(kInfoHeaderSize + tableEntries * 4 + rowBytes);
  std::memcpy(dib.data(), header, kInfoHeaderSize);
  Put32(&dib[8], static_cast<uint32_t>(height));
  dib[14] = static_cast<uint8_t>(bits);
  dib[15] = 0;
  Put32(&dib[16], 0);
  Put32(&dib[20], 0);
  Put32(&dib[32], tableEntries);
  Put32(&dib[36], 0);
  if (tableEntries > 0) std::memcpy(&dib[kInfoHeaderSize], table, tableEntries * 4);
  std::memcpy(&dib[kInfoHeaderSize + tableEntries * 4], rows, rowBytes);
  Bitmap result;
  result.LoadFromPackedDib(dib.data(), dib.size());
  return result;
}

TIconImage ReadPngImage(const uint8_t* data, size_t size) {
  // The header's size is checked before anything is inflated.
  if (size < 24) Invalid();
  // Width and height are the IHDR fields at bytes 16 and 20; their product is checked for overflow
  // and against the limit.
  const auto pixels = CheckedMul(U32BE(data + 16), U32BE(data + 20));
  if (!pixels || *pixels > TInternalIcon::kMaxImagePixels) Invalid();
  TPNGObject png;
  MemoryStream ms(std::vector<uint8_t>(data, data + size));
  png.LoadFromStream(ms);
  if (png.Width() <= 0 || png.Height() <= 0) Invalid();
  TIconImage image;
  png.AssignTo(image.Colors);
  // Forced to 32 bits so that byte 3 of each pixel can hold the alpha plane copied in below.
  image.Colors.SetPixelFormat(PixelFormat::pf32bit);
  const std::vector<uint8_t> alpha = PixelAlphaPlane(png);
  for (int y = 0; y < png.Height(); ++y) {
    uint8_t* row = image.Colors.ScanLine(y);
    const uint8_t* a = alpha.data() + static_cast<size_t>(y) * static_cast<size_t>(png.Width());
    for (int x = 0; x < png.Width(); ++x) row[4 * x + 3] = a[x];
  }
  image.Width = png.Width();
  image.Height = png.Height();
  image.HasAlpha = true;
  image.PaletteSize = 0;
  return image;
}

}  // namespace

int64_t DibRowBytes(int64_t width, int bitsPerPixel) {
  // DIB rows are padded to 32 bits: width 10 at 24 bits needs 30 bytes, padded to 32.
  const auto bytes = AlignedRowBytes(width, bitsPerPixel, 32);
  if (!bytes) throw EInvalidGraphic("Invalid icon image");
  return *bytes;
}

int PaletteSizeOf(int bitsPerPixel) {
  switch (bitsPerPixel) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
  }
}

TIconImage ReadIconImage(const uint8_t* data, size_t size, int entryWidth, int entryHeight) {
  if (size >= sizeof(kPngSignature) && std::memcmp(data, kPngSignature, sizeof(kPngSignature)) == 0)
    return ReadPngImage(data, size);
  if (size < kInfoHeaderSize || U32(data) != kInfoHeaderSize) Invalid();
  const int32_t width = static_cast<int32_t>(U32(data + 4));
  const int32_t doubleHeight = static_cast<int32_t>(U32(data + 8));
  const int bits = U16(data + 14);
  const uint32_t compression = U32(data + 16);
  const uint32_t colorsUsed = U32(data + 32);
  // The stored height covers the colour rows and the mask rows together, so it must be even; a 32
  // x 32 icon stores 64.
  if (width <= 0 || doubleHeight <= 0 || doubleHeight % 2 != 0 || !IconDepth(bits) || compression != 0) Invalid();
  if (entryWidth <= 0 || entryHeight <= 0) Invalid();
  const int height = doubleHeight / 2;
  const auto pixels = CheckedMul(width, height);
  if (!pixels || *pixels > TInternalIcon::kMaxImagePixels) Invalid();

  const int paletteSize = PaletteSizeOf(bits);
  // A smaller table named by the header (biClrUsed) is the one stored.
  const uint32_t tableEntries =
      colorsUsed > 0 && colorsUsed < static_cast<uint32_t>(paletteSize) ? colorsUsed : static_cast<uint32_t>(paletteSize);
  // Colour rows and then mask rows follow the table, and both must fit in the entry. For 32 x 32
  // at 4 bits: 40 + 64 + 512 + 128 = 744 bytes.
  const int64_t colorBytes = DibRowBytes(width, bits) * height;
  const int64_t maskBytes = DibRowBytes(width, 1) * height;
  const int64_t colorStart = static_cast<int64_t>(kInfoHeaderSize) + int64_t{tableEntries} * 4;
  const auto end = CheckedAdd(colorStart + colorBytes, maskBytes);
  if (!end || *end > static_cast<int64_t>(size)) Invalid();

  TIconImage image;
  // Width and Height come from the directory, not the DIB, so drawing stretches the bitmaps to the
  // directory's size.
  image.Width = entryWidth;
  image.Height = entryHeight;
  image.PaletteSize = paletteSize;
  image.Colors = PackedDib(data, height, bits, tableEntries, data + kInfoHeaderSize, data + colorStart,
                           static_cast<size_t>(colorBytes));
  // The mask gets a black-and-white table, so a set AND bit reads as white and a clear one as
  // black.
  const uint8_t blackWhite[8] = {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0};
  image.Mask = PackedDib(data, height, 1, 2, blackWhite, data + colorStart + colorBytes, static_cast<size_t>(maskBytes));
  if (bits == 32) {
    // The image counts as having alpha once any pixel's fourth byte is non-zero; otherwise the AND
    // mask is used.
    image.Colors.SetPixelFormat(PixelFormat::pf32bit);
    for (int y = 0; y < height && !image.HasAlpha; ++y) {
      const uint8_t* row = image.Colors.ScanLine(y);
      for (int x = 0; x < width; ++x)
        if (row[4 * x + 3] != 0) {
          image.HasAlpha = true;
          break;
        }
    }
  }
  return image;
}

void TIconImage::Draw(Bitmap& target, int x, int y) const {
  if (Colors.Empty() || Width <= 0 || Height <= 0) return;
  const Rect src = Bounds(0, 0, Colors.Width(), Colors.Height());
  if (!HasAlpha) {
    // Without alpha, ANDing with the mask keeps the target where the mask is white and blacks it
    // out elsewhere; XOR with the colours then paints into the blacked-out area.
    StretchBlt(target, Bounds(x, y, Width, Height), Mask, src, RasterOp::SrcAnd);
    StretchBlt(target, Bounds(x, y, Width, Height), Colors, src, RasterOp::SrcInvert);
    return;
  }
  const int tb = target.GetPixelFormat() == PixelFormat::pf32bit ? 4 : 3;
  if (target.GetPixelFormat() != PixelFormat::pf32bit && target.GetPixelFormat() != PixelFormat::pf24bit)
    throw EInvalidGraphicOperation("Drawing needs a 24- or 32-bit target bitmap");
  Bitmap stretched(Width, Height, PixelFormat::pf32bit);
  StretchCopy(stretched, Bounds(0, 0, Width, Height), Colors, src);
  // Rows and columns start past a negative y or x and stop at the target's edge, which clips the
  // image.
  for (int row = std::max(0, -y); row < Height && y + row < target.Height(); ++row) {
    const uint8_t* s = stretched.ScanLine(row);
    uint8_t* d = target.ScanLine(y + row);
    for (int col = std::max(0, -x); col < Width && x + col < target.Width(); ++col) {
      const uint8_t* sp = s + 4 * col;
      uint8_t* dp = d + static_cast<int64_t>(x + col) * tb;
      // Blends per channel: alpha 128 of white over black gives (32640 + 255) >> 8 = 128. A 32-bit
      // target's fourth byte is left as it was.
      for (int c = 0; c < 3; ++c) dp[c] = Blend(sp[3], sp[c], dp[c]);
    }
  }
}

std::vector<uint8_t> TIconImage::TransparencyMask() const {
  std::vector<uint8_t> mask(static_cast<size_t>(std::max(Width, 0)) * static_cast<size_t>(std::max(Height, 0)), 0);
  if (Colors.Empty() || mask.empty()) return mask;
  Bitmap stretched(Width, Height, PixelFormat::pf32bit);
  StretchCopy(stretched, Bounds(0, 0, Width, Height), HasAlpha ? Colors : Mask, Bounds(0, 0, Colors.Width(), Colors.Height()));
  for (int y = 0; y < Height; ++y) {
    const uint8_t* row = stretched.ScanLine(y);
    for (int x = 0; x < Width; ++x)
      mask[static_cast<size_t>(y) * static_cast<size_t>(Width) + static_cast<size_t>(x)] =
          HasAlpha ? row[4 * x + 3] < 128 : row[4 * x] != 0;
  }
  return mask;
}

void TInternalIcon::Clear() {
  Images_.clear();
  std::fill(Colors_.begin(), Colors_.end(), -1);
}

int TInternalIcon::Colors(int index) const {
  if (index < 0 || index >= static_cast<int>(Colors_.size())) return -1;
  return Colors_[static_cast<size_t>(index)];
}

const TIconImage* TInternalIcon::IconImageAt(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return Images_[static_cast<size_t>(index)].get();
}

void TInternalIcon::LoadFromFile(const std::string& fileName) {
  FromFile_ = true;
  FileStream fs(fileName, FileMode::OpenRead);
  BufferedReadStream in(fs);
  LoadFromStream(in);
}

void TInternalIcon::LoadFromStream(Stream& stream) {
  // Directory offsets are added to this position, so an icon that starts inside a larger stream
  // still loads.
  BasePosition_ = stream.Position();
  stream.ReadBuffer(Header_, sizeof(Header_));
  Clear();
  Colors_.clear();
  FirstWidth_ = 0;
  BestIndex_ = 0;
  ImageCount_ = U16(Header_ + 4);
  ReadIconDirectory(stream);
}

void TInternalIcon::ReadIconDirectory(Stream& stream) {
  const int64_t size = stream.Size();
  // The whole directory must lie in the stream before it is read.
  const int64_t directoryBytes = int64_t{ImageCount_} * 16;
  // A count of 65535 asks for about 1 MB of directory, which is refused when the stream is shorter
  // instead of being allocated.
  if (stream.Position() + directoryBytes > size) throw EReadError("Stream read error");
  std::vector<uint8_t> directory(static_cast<size_t>(directoryBytes));
  stream.ReadBuffer(directory.data(), directoryBytes);
  int64_t totalPixels = 0;
  const int n = std::min(ImageCount_, kMaxImages);
  for (int i = 0; i < n; ++i) {
    const uint8_t* entry = &directory[static_cast<size_t>(i) * 16];
    const int width = entry[0] ? entry[0] : 256;
    const int height = entry[1] ? entry[1] : 256;
    const uint32_t dataSize = U32(entry + 8);
    const int64_t start = BasePosition_ + U32(entry + 12);
    if (dataSize == 0 || start + dataSize > size) Invalid();
    std::vector<uint8_t> data(dataSize);
    stream.SetPosition(start);
    stream.ReadBuffer(data.data(), dataSize);
    auto image = std::make_unique<TIconImage>(ReadIconImage(data.data(), data.size(), width, height));
    totalPixels += int64_t{image->Colors.Width()} * image->Colors.Height();
    // The decoded pixels are summed over all images and the total is capped, so a file full of
    // large images is refused.
    if (totalPixels > kMaxTotalPixels) Invalid();
    const int colors = image->PaletteSize;
    Images_.push_back(std::move(image));
    Colors_.push_back(colors);
    if (i == 0) {
      FirstWidth_ = width;
    } else if (width > FirstWidth_ && (colors == 0 || Colors_[static_cast<size_t>(i) - 1] < colors)) {
      BestIndex_ = i;
    }
  }
}

}  // namespace vexlo
