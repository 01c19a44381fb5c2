#include "formats/tiff/tiff_decoder.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

#include "formats/colour/color_manager.h"
#include "formats/colour/pixel_scheme.h"
#include "formats/tiff/tiff_image.h"
#include "platform/exceptions.h"
#include "platform/pixel_cap.h"

namespace vexlo {

namespace {

[[noreturn]] void Invalid() { throw EInvalidGraphic("Invalid TIFF image"); }

struct Layout {
  uint32_t width = 0, height = 0;
  uint16_t orientation = ORIENTATION_TOPLEFT;
  uint16_t photometric = 0, samples = 1, bits = 1, planar = PLANARCONFIG_CONTIG, compression = COMPRESSION_NONE;
  uint16_t inkSet = INKSET_CMYK;
  uint16_t alpha = EXTRASAMPLE_UNSPECIFIED;  // the kind of the first extra sample, if any
  bool hasExtra = false;
  bool tiled = false;
  uint32_t tileWidth = 0;
  uint32_t bandRows = 0;  // rows of a strip or of a row of tiles
};

Layout ReadLayout(TIFF* tif) {
  Layout l;
  if (!TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &l.width) || !TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &l.height)) Invalid();
  if (l.width == 0 || l.height == 0) Invalid();
  CheckPixelCap(l.width, l.height);
  TIFFGetFieldDefaulted(tif, TIFFTAG_ORIENTATION, &l.orientation);
  if (l.orientation < ORIENTATION_TOPLEFT || l.orientation > ORIENTATION_LEFTBOT) l.orientation = ORIENTATION_TOPLEFT;
  if (!TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &l.photometric)) l.photometric = 0xFFFF;
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &l.samples);
  TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &l.bits);
  TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &l.planar);
  TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &l.compression);
  TIFFGetFieldDefaulted(tif, TIFFTAG_INKSET, &l.inkSet);
  uint16_t extraCount = 0;
  uint16_t* extra = nullptr;
  if (TIFFGetField(tif, TIFFTAG_EXTRASAMPLES, &extraCount, &extra) && extraCount > 0 && extra != nullptr) {
    l.hasExtra = true;
    l.alpha = extra[0];
  }
  l.tiled = TIFFIsTiled(tif);
  if (l.tiled) {
    uint32_t tileLength = 0;
    if (!TIFFGetField(tif, TIFFTAG_TILEWIDTH, &l.tileWidth) || !TIFFGetField(tif, TIFFTAG_TILELENGTH, &tileLength) ||
        l.tileWidth == 0 || tileLength == 0)
      Invalid();
    l.bandRows = std::min(tileLength, l.height);
  } else {
    uint32_t rowsPerStrip = 0;
    TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
    l.bandRows = std::clamp<uint32_t>(rowsPerStrip, 1, l.height);
  }
  return l;
}

// The most bytes one byte of data decodes to, for the codecs that have such a bound: PackBits
// repeats a byte at most 128 times for 2 bytes; Deflate codes 258 bytes in no fewer than 2 bits
// (1032); TIFF's LZW codes a string of at most 4096 bytes in a code of 9 to 12 bits. 0: no bound
// known (the strip buffers libtiff allocates are then bounded by its allocation limit only).
uint64_t MaxExpansion(uint16_t compression) {
  switch (compression) {
    case COMPRESSION_NONE: return 1;
    case COMPRESSION_PACKBITS: return 64;
    case COMPRESSION_ADOBE_DEFLATE:
    case COMPRESSION_DEFLATE: return 1032;
    case COMPRESSION_LZW: return 4096;
    default: return 0;
  }
}

// Every strip or tile holds at least one byte inside the file, and enough bytes for what it
// decodes to where the codec bounds that (an uncompressed one all of its bytes): checked before
// the picture is allocated, so that a few bytes cannot make libtiff allocate a large strip.
void CheckStripsHoldTheData(TIFF* tif, const Layout& l, uint64_t fileSize) {
  // Nothing could decode the data: refused before a strip or tile buffer is sized.
  if (!TIFFIsCODECConfigured(l.compression)) Invalid();
  const uint32_t count = l.tiled ? TIFFNumberOfTiles(tif) : TIFFNumberOfStrips(tif);
  if (count == 0) Invalid();
  const uint32_t perPlane = l.tiled ? count : TIFFNumberOfStrips(tif) / (l.planar == PLANARCONFIG_SEPARATE ? l.samples : 1);
  for (uint32_t i = 0; i < count; ++i) {
    int error = 0;
    const uint64_t offset = TIFFGetStrileOffsetWithErr(tif, i, &error);
    const uint64_t bytes = TIFFGetStrileByteCountWithErr(tif, i, &error);
    if (error || bytes == 0 || offset > fileSize || bytes > fileSize - offset) Invalid();
    const uint64_t expansion = MaxExpansion(l.compression);
    if (expansion == 0) continue;
    uint64_t needed;
    if (l.tiled) {
      needed = TIFFTileSize64(tif);
    } else {
      const uint64_t first = uint64_t{i % std::max<uint32_t>(perPlane, 1)} * l.bandRows;
      if (first >= l.height) continue;
      needed = TIFFVStripSize64(tif, static_cast<uint32_t>(std::min<uint64_t>(l.bandRows, l.height - first)));
    }
    if (needed == 0 || bytes < (needed + expansion - 1) / expansion) Invalid();
  }
}

// Where the pixels of the file's rows go in the upright picture.
class Placement {
 public:
  Placement(const Layout& l) : o_(l.orientation), w_(l.width), h_(l.height) {}
  bool Transposed() const { return o_ >= ORIENTATION_LEFTTOP; }
  bool FlipsRows() const { return o_ == ORIENTATION_BOTRIGHT || o_ == ORIENTATION_BOTLEFT; }
  bool FlipsColumns() const { return o_ == ORIENTATION_TOPRIGHT || o_ == ORIENTATION_BOTRIGHT; }
  uint32_t Width() const { return Transposed() ? h_ : w_; }
  uint32_t Height() const { return Transposed() ? w_ : h_; }

  // File row y, Width() pixels of B, G, R, A, into the picture.
  void PutRow(Bitmap& dest, const uint32_t* row, uint32_t y) const {
    if (!Transposed()) {
      auto* out = reinterpret_cast<uint32_t*>(dest.ScanLine(static_cast<int>(FlipsRows() ? h_ - 1 - y : y)));
      if (FlipsColumns())
        std::reverse_copy(row, row + w_, out);
      else
        std::copy(row, row + w_, out);
      return;
    }
    // Row y of the file is a column of the picture: LEFTTOP and LEFTBOT from the left,
    // RIGHTTOP and RIGHTBOT from the right; its first pixel at the top for LEFTTOP and RIGHTTOP.
    const uint32_t x = (o_ == ORIENTATION_LEFTTOP || o_ == ORIENTATION_LEFTBOT) ? y : h_ - 1 - y;
    const bool down = o_ == ORIENTATION_LEFTTOP || o_ == ORIENTATION_RIGHTTOP;
    for (uint32_t i = 0; i < w_; ++i)
      reinterpret_cast<uint32_t*>(dest.ScanLine(static_cast<int>(down ? i : w_ - 1 - i)))[x] = row[i];
  }

 private:
  uint16_t o_;
  uint32_t w_, h_;
};

// libtiff's packed A, B, G, R words (red in the low byte) as B, G, R, A bytes; true when some
// pixel is not opaque.
bool ToBgra(uint32_t* pixels, size_t count) {
  bool alpha = false;
  auto* p = reinterpret_cast<uint8_t*>(pixels);
  for (size_t i = 0; i < count; ++i, p += 4) {
    const uint32_t v = pixels[i];
    p[0] = static_cast<uint8_t>(TIFFGetB(v));
    p[1] = static_cast<uint8_t>(TIFFGetG(v));
    p[2] = static_cast<uint8_t>(TIFFGetR(v));
    p[3] = static_cast<uint8_t>(TIFFGetA(v));
    alpha |= p[3] != 0xFF;
  }
  return alpha;
}

struct RgbaImageEnd {
  void operator()(TIFFRGBAImage* img) const { TIFFRGBAImageEnd(img); }
};

// Through libtiff's RGBA interface, which decodes a strip (or a row of tiles) at a time into one
// buffer it keeps for the whole call. Pictures that keep the file's rows as rows are decoded
// straight into the picture, libtiff flipping them; transposed ones a strip at a time through a
// band (libtiff's interface only flips).
bool DecodeRgba(TIFF* tif, const Layout& l, const Placement& place, Bitmap& dest) {
  char message[1024];
  TIFFRGBAImage img{};
  if (!TIFFRGBAImageOK(tif, message) || !TIFFRGBAImageBegin(&img, tif, 1, message)) Invalid();
  std::unique_ptr<TIFFRGBAImage, RgbaImageEnd> end(&img);
  if (!place.Transposed()) {
    img.req_orientation = ORIENTATION_TOPLEFT;
    auto* raster = reinterpret_cast<uint32_t*>(dest.ScanLine(0));
    if (!TIFFRGBAImageGet(&img, raster, l.width, l.height)) Invalid();
    return ToBgra(raster, size_t{l.width} * l.height);
  }
  img.req_orientation = img.orientation;  // the file's own order: Placement turns it upright
  std::vector<uint32_t> band(size_t{l.width} * l.bandRows);
  bool alpha = false;
  for (uint32_t row = 0; row < l.height; row += l.bandRows) {
    const uint32_t rows = std::min(l.bandRows, l.height - row);
    img.row_offset = static_cast<int>(row);
    img.col_offset = 0;
    if (!TIFFRGBAImageGet(&img, band.data(), l.width, rows)) Invalid();
    alpha |= ToBgra(band.data(), size_t{l.width} * rows);
    for (uint32_t i = 0; i < rows; ++i) place.PutRow(dest, band.data() + size_t{l.width} * i, row + i);
  }
  return alpha;
}

// A buffer sized by libtiff's count of a scan line's, strip's or tile's bytes, refused above
// kMaxSingleAllocation (extra samples multiply it).
std::vector<uint8_t> BufferOf(uint64_t bytes) {
  if (bytes == 0 || bytes > static_cast<uint64_t>(TTIFFImage::kMaxSingleAllocation)) Invalid();
  return std::vector<uint8_t>(static_cast<size_t>(bytes));
}

// The file's rows in order as interleaved samples, the first `kept` samples of each pixel
// together, from strips or tiles, interleaved or in planes; the pixel's further samples are
// dropped (their planes not read). Contiguous strips are read a row at a time; other layouts a
// strip or a row of tiles at a time.
class SampleRows {
 public:
  SampleRows(TIFF* tif, const Layout& l, uint16_t kept) : tif_(tif), l_(l), sampleBytes_(l.bits / 8), kept_(kept) {
    filePixelBytes_ = size_t{l.samples} * sampleBytes_;
    pixelBytes_ = size_t{kept} * sampleBytes_;
    rowBytes_ = pixelBytes_ * l.width;
    if (!l.tiled && l.planar == PLANARCONFIG_CONTIG) {
      if (TIFFScanlineSize64(tif) < filePixelBytes_ * l.width) Invalid();
      line_ = BufferOf(TIFFScanlineSize64(tif));
      return;
    }
    piece_ = BufferOf(l.tiled ? TIFFTileSize64(tif) : TIFFStripSize64(tif));
    band_.resize(rowBytes_ * l.bandRows);
  }

  // Row y; rows are asked for in increasing order.
  const uint8_t* Row(uint32_t y) {
    if (!line_.empty()) {
      if (TIFFReadScanline(tif_, line_.data(), y, 0) < 0) Invalid();
      // In place: each pixel moves to the left of where it was read, or stays.
      if (filePixelBytes_ != pixelBytes_)
        for (uint32_t x = 1; x < l_.width; ++x)
          std::memmove(line_.data() + x * pixelBytes_, line_.data() + x * filePixelBytes_, pixelBytes_);
      return line_.data();
    }
    if (y % l_.bandRows == 0) ReadBand(y);
    return band_.data() + rowBytes_ * (y % l_.bandRows);
  }

 private:
  void ReadBand(uint32_t row) {
    const uint32_t rows = std::min(l_.bandRows, l_.height - row);
    const bool planes = l_.planar == PLANARCONFIG_SEPARATE;
    const uint16_t pieces = planes ? kept_ : 1;
    // Per piece: the bytes of a pixel in it, and the bytes it gives each pixel of the band.
    const size_t inPixel = planes ? sampleBytes_ : filePixelBytes_, bytes = planes ? sampleBytes_ : pixelBytes_;
    for (uint16_t s = 0; s < pieces; ++s) {
      const size_t at = planes ? s * sampleBytes_ : 0;
      if (!l_.tiled) {
        if (TIFFReadEncodedStrip(tif_, TIFFComputeStrip(tif_, row, s), piece_.data(), -1) < 0) Invalid();
        Spread(piece_.data(), l_.width, rows, 0, inPixel, at, bytes);
        continue;
      }
      for (uint32_t x = 0; x < l_.width; x += l_.tileWidth) {
        if (TIFFReadTile(tif_, piece_.data(), x, row, 0, s) < 0) Invalid();
        Spread(piece_.data(), l_.tileWidth, rows, x, inPixel, at, bytes);
      }
    }
  }

  // Copies rows of a piece (width pixels a row, inPixel bytes each) into the band from column x:
  // the first `bytes` of each pixel to byte `at` of the band's pixel.
  void Spread(const uint8_t* piece, uint32_t width, uint32_t rows, uint32_t x, size_t inPixel, size_t at,
              size_t bytes) {
    const uint32_t count = std::min(width, l_.width - x);
    for (uint32_t r = 0; r < rows; ++r) {
      const uint8_t* in = piece + size_t{r} * width * inPixel;
      uint8_t* out = band_.data() + rowBytes_ * r + size_t{x} * pixelBytes_;
      if (inPixel == pixelBytes_ && bytes == pixelBytes_) {
        std::memcpy(out, in, size_t{count} * pixelBytes_);
        continue;
      }
      for (uint32_t i = 0; i < count; ++i) std::memcpy(out + i * pixelBytes_ + at, in + i * inPixel, bytes);
    }
  }

  TIFF* tif_;
  const Layout& l_;
  size_t sampleBytes_, filePixelBytes_ = 0, pixelBytes_ = 0, rowBytes_ = 0;
  uint16_t kept_;
  std::vector<uint8_t> line_, band_, piece_;
};

// A 16-bit sample on the 8-bit scale, rounded.
inline unsigned To8(unsigned v) { return (v + 128) / 257; }

bool HasAlphaSample(const Layout& l) {
  return l.hasExtra && (l.alpha == EXTRASAMPLE_ASSOCALPHA || l.alpha == EXTRASAMPLE_UNASSALPHA);
}

bool IsGreyWithAlpha(const Layout& l) {
  return (l.photometric == PHOTOMETRIC_MINISBLACK || l.photometric == PHOTOMETRIC_MINISWHITE) && l.samples == 2 &&
         (l.bits == 8 || l.bits == 16) && HasAlphaSample(l);
}

// 16-bit CMYK, and CMYK with extra samples at 8 and 16 bits.
bool IsCmykThroughColours(const Layout& l) {
  if (l.photometric != PHOTOMETRIC_SEPARATED || l.inkSet != INKSET_CMYK || (l.bits != 8 && l.bits != 16)) return false;
  return l.samples >= 4 && (l.bits == 16 || l.samples > 4);
}

bool DecodeGreyWithAlpha(TIFF* tif, const Layout& l, const Placement& place, Bitmap& dest) {
  SampleRows rows(tif, l, 2);
  std::vector<uint32_t> out(l.width);
  const bool wide = l.bits == 16, white = l.photometric == PHOTOMETRIC_MINISWHITE;
  const bool associated = l.alpha == EXTRASAMPLE_ASSOCALPHA;
  bool alpha = false;
  for (uint32_t y = 0; y < l.height; ++y) {
    const uint8_t* in = rows.Row(y);
    auto* p = reinterpret_cast<uint8_t*>(out.data());
    for (uint32_t x = 0; x < l.width; ++x, p += 4) {
      unsigned g, a;
      if (wide) {
        const auto* s = reinterpret_cast<const uint16_t*>(in) + 2 * size_t{x};
        g = To8(s[0]);
        a = To8(s[1]);
      } else {
        g = in[2 * size_t{x}];
        a = in[2 * size_t{x} + 1];
      }
      if (white) g = 255 - g;
      const unsigned c = associated ? std::min(g, a) : (g * a + 127) / 255;
      p[0] = p[1] = p[2] = static_cast<uint8_t>(c);
      p[3] = static_cast<uint8_t>(a);
      alpha |= a != 255;
    }
    place.PutRow(dest, out.data(), y);
  }
  return alpha;
}

// Sample: uint8_t or uint16_t, the file's depth. The first extra sample is alpha when it says so;
// other extra samples are dropped. Associated inks are divided by their alpha first: inks do not
// mix linearly into red, green and blue, so the colours are premultiplied after the conversion,
// at the file's depth and rounded to 8 bits once.
template <typename Sample>
bool DecodeCmyk(TIFF* tif, const Layout& l, const Placement& place, Bitmap& dest) {
  constexpr uint64_t top = (uint64_t{1} << (8 * sizeof(Sample))) - 1;
  TQXColorManager colours;
  colours.SetInputScheme(PixelScheme::CMYK);
  colours.SetInputSampleBits(l.bits);
  colours.SetInputSampleCount(4);
  colours.SetOutputScheme(PixelScheme::BGR);
  colours.SetOutputSampleBits(l.bits);
  colours.SetOutputSampleCount(3);
  const bool withAlpha = l.samples > 4 && HasAlphaSample(l);
  const bool associated = withAlpha && l.alpha == EXTRASAMPLE_ASSOCALPHA;
  const uint16_t kept = withAlpha ? 5 : 4;
  SampleRows rows(tif, l, kept);
  std::vector<Sample> inks(size_t{l.width} * 4), bgr(size_t{l.width} * 3), alpha(l.width);
  std::vector<uint32_t> out(l.width);
  bool someAlpha = false;
  for (uint32_t y = 0; y < l.height; ++y) {
    const uint8_t* in = rows.Row(y);
    for (uint32_t x = 0; x < l.width; ++x) {
      Sample pixel[5];
      std::memcpy(pixel, in + sizeof(Sample) * kept * x, sizeof(Sample) * kept);
      const uint64_t a = withAlpha ? pixel[4] : top;
      for (int i = 0; i < 4; ++i) {
        const uint64_t ink = !associated ? pixel[i] : a == 0 ? 0 : std::min(top, (pixel[i] * top + a / 2) / a);
        inks[4 * x + i] = static_cast<Sample>(ink);
      }
      alpha[x] = static_cast<Sample>(a);
    }
    const uint8_t* source[] = {reinterpret_cast<const uint8_t*>(inks.data())};
    colours.ConvertSampleRow(std::span<const uint8_t* const>(source, 1), 255, static_cast<int>(l.width),
                             reinterpret_cast<uint8_t*>(bgr.data()));
    auto* p = reinterpret_cast<uint8_t*>(out.data());
    for (uint32_t x = 0; x < l.width; ++x, p += 4) {
      const uint64_t a = alpha[x];
      for (int i = 0; i < 3; ++i) p[i] = static_cast<uint8_t>((bgr[3 * x + i] * a * 255 + top * top / 2) / (top * top));
      p[3] = static_cast<uint8_t>((a * 255 + top / 2) / top);
      someAlpha |= p[3] != 255;
    }
    place.PutRow(dest, out.data(), y);
  }
  return someAlpha;
}

}  // namespace

TiffPicture DecodeTiff(TIFF* tif, uint64_t fileSize) {
  const Layout l = ReadLayout(tif);
  const bool greyAlpha = IsGreyWithAlpha(l), cmyk = IsCmykThroughColours(l);
  if (!greyAlpha && !cmyk) {
    char message[1024];
    if (!TIFFRGBAImageOK(tif, message)) Invalid();
  }
  CheckStripsHoldTheData(tif, l, fileSize);
  const Placement place(l);
  TiffPicture picture;
  // Zero pages until rows are written.
  picture.Pixels = Bitmap(static_cast<int>(place.Width()), static_cast<int>(place.Height()), PixelFormat::pf32bit);
  if (greyAlpha)
    picture.HasAlpha = DecodeGreyWithAlpha(tif, l, place, picture.Pixels);
  else if (cmyk)
    picture.HasAlpha = l.bits == 8 ? DecodeCmyk<uint8_t>(tif, l, place, picture.Pixels)
                                   : DecodeCmyk<uint16_t>(tif, l, place, picture.Pixels);
  else
    picture.HasAlpha = DecodeRgba(tif, l, place, picture.Pixels);
  return picture;
}

}  // namespace vexlo
