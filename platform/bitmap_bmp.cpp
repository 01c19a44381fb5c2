// Bitmap's BMP file reading and writing, and the packed DIB of the clipboard.
#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

#include "platform/bitmap.h"
#include "platform/clipboard.h"
#include "platform/exceptions.h"
#include "platform/pixel_cap.h"
#include "platform/pixel_codec.h"
#include "platform/stream.h"

namespace vexlo {

namespace {

constexpr uint32_t kBiRgb = 0, kBiRle8 = 1, kBiRle4 = 2, kBiBitfields = 3, kBiAlphaBitfields = 6;

[[noreturn]] void Invalid() { throw EInvalidGraphic("Bitmap image is not valid"); }

uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
int32_t I32(const uint8_t* p) { return int32_t(U32(p)); }
void Put16(uint8_t* p, uint32_t v) { p[0] = uint8_t(v); p[1] = uint8_t(v >> 8); }
void Put32(uint8_t* p, uint32_t v) { Put16(p, v); Put16(p + 2, v >> 16); }

struct DibInfo {
  int32_t width = 0, height = 0;  // height < 0: rows stored top-down
  int bpp = 0;
  uint32_t compression = kBiRgb;
  uint32_t size_image = 0;
  uint32_t clr_used = 0;
  uint32_t masks[4] = {0, 0, 0, 0};  // red, green, blue, alpha
  bool has_masks = false;
  std::vector<RGBQuad> palette;
  int entry_size = 4;      // bytes per colour-table entry (3 in core headers)
  int64_t header_end = 0;  // bytes consumed after the info header start: header, masks, palette
};

// One channel of a BI_BITFIELDS mask.
struct Channel {
  uint32_t mask = 0;
  int shift = 0;
  uint32_t max = 0;
  uint8_t Get(uint32_t px) const {
    if (mask == 0) return 0;
    uint32_t v = (px & mask) >> shift;
    return uint8_t((uint64_t(v) * 255 + max / 2) / max);
  }
};

Channel MakeChannel(uint32_t mask) {
  Channel c;
  if (mask == 0) return c;
  c.shift = std::countr_zero(mask);
  uint32_t m = mask >> c.shift;
  if ((m & (m + 1)) != 0) Invalid();  // not contiguous
  c.mask = mask;
  c.max = m;
  return c;
}

// Reads the info header (whose first field is at the stream position), the
// masks and the colour table.
DibInfo ReadInfo(Stream& s) {
  DibInfo info;
  uint32_t size = s.ReadU32LE();
  if (size == 12) {  // OS/2 core header
    uint8_t h[8];
    s.ReadBuffer(h, 8);
    info.width = U16(h);
    info.height = U16(h + 2);
    info.bpp = U16(h + 6);
  } else if (size >= 40 && size <= 124) {
    uint8_t h[124];
    s.ReadBuffer(h + 4, size - 4);
    info.width = I32(h + 4);
    info.height = I32(h + 8);
    info.bpp = U16(h + 14);
    info.compression = U32(h + 16);
    info.size_image = U32(h + 20);
    info.clr_used = U32(h + 32);
    if (size >= 52) {
      for (int i = 0; i < 3; ++i) info.masks[i] = U32(h + 40 + 4 * i);
      info.has_masks = true;
    }
    if (size >= 56) info.masks[3] = U32(h + 52);
  } else {
    Invalid();
  }
  int64_t consumed = size;
  if (size == 40 && (info.compression == kBiBitfields || info.compression == kBiAlphaBitfields)) {
    int n = info.compression == kBiBitfields ? 3 : 4;
    for (int i = 0; i < n; ++i) info.masks[i] = s.ReadU32LE();
    info.has_masks = true;
    consumed += 4 * n;
  }
  if (info.compression == kBiAlphaBitfields) info.compression = kBiBitfields;

  // A picture of no rows or no columns is no picture (and the cap passes any size whose
  // product is 0).
  if (info.width <= 0 || info.height == 0 || info.height == std::numeric_limits<int32_t>::min()) Invalid();
  switch (info.bpp) {
    case 1: case 4: case 8: case 16: case 24: case 32: break;
    default: Invalid();
  }
  switch (info.compression) {
    case kBiRgb: break;
    case kBiRle8: if (info.bpp != 8 || info.height < 0) Invalid(); break;
    case kBiRle4: if (info.bpp != 4 || info.height < 0) Invalid(); break;
    case kBiBitfields: if (info.bpp != 16 && info.bpp != 32) Invalid(); break;
    default: throw EInvalidGraphic("Unsupported bitmap compression");
  }
  CheckPixelCap(info.width, int64_t(info.height < 0 ? -int64_t(info.height) : info.height));

  if (info.bpp <= 8) {
    uint32_t count = info.clr_used ? info.clr_used : (1u << info.bpp);
    if (count > (1u << info.bpp)) count = 1u << info.bpp;  // entries beyond are never indexed
    const int entry = info.entry_size = size == 12 ? 3 : 4;
    if (count * entry > s.Remaining()) throw EReadError("Stream read error");
    std::vector<uint8_t> raw(size_t(count) * entry);
    s.ReadBuffer(raw.data(), int64_t(raw.size()));
    for (uint32_t i = 0; i < count; ++i) {
      const uint8_t* p = raw.data() + i * entry;
      info.palette.push_back(RGBQuad{p[0], p[1], p[2], 0});
    }
    consumed += int64_t(raw.size());
  }
  info.header_end = consumed;
  return info;
}

// Two bytes of run-length data write at most 255 pixels; the pixels that deltas and line or
// picture ends skip stay 0. A picture may name at most 64 Ki pixels more than its data can
// write, so that a few bytes cannot stand for a picture at the pixel cap.
bool RleDataCanFill(int64_t pixels, int64_t bytes) { return pixels <= 65536 + bytes / 2 * 255; }

void DecodeRle(const std::vector<uint8_t>& data, bool four_bit, Bitmap& bmp) {
  const int w = bmp.Width(), h = bmp.Height();
  size_t i = 0;
  // Row counts from the bottom and stays below h (a row past the top ends the picture); x
  // stays within [0, w] (pixels at or past the row's end are not drawn, and no move before the
  // next line brings x back).
  int x = 0, row = 0;
  uint8_t* line = bmp.ScanLine(h - 1);
  auto need = [&](size_t n) {
    if (i > data.size() || data.size() - i < n) throw EReadError("Stream read error");
  };
  auto put = [&](int at, unsigned v) {
    if (four_bit)
      line[at >> 1] = (at & 1) ? uint8_t((line[at >> 1] & 0xF0) | (v & 15)) : uint8_t((line[at >> 1] & 0x0F) | (v << 4));
    else
      line[at] = uint8_t(v);
  };
  for (;;) {
    need(2);
    const unsigned count = data[i], value = data[i + 1];
    i += 2;
    if (count > 0) {
      // Pixels in turn of the value's high and low nibbles (4 bits), or of the value: whole
      // bytes of them set at once.
      const int n = std::min(int(count), w - x);
      if (!four_bit) {
        std::memset(line + x, int(value), size_t(n));
      } else {
        unsigned a = value >> 4, b = value & 15;
        int k = 0;
        if ((x & 1) && n > 0) {
          put(x, a);
          std::swap(a, b);
          k = 1;
        }
        const int pairs = (n - k) / 2;
        std::memset(line + ((x + k) >> 1), int(a << 4 | b), size_t(pairs));
        k += 2 * pairs;
        if (k < n) put(x + k, a);
      }
      x += n;
      continue;
    }
    if (value == 0) {  // end of line
      x = 0;
      ++row;
    } else if (value == 1) {  // end of bitmap
      return;
    } else if (value == 2) {  // delta
      need(2);
      x = std::min(x + int(data[i]), w);
      row += data[i + 1];
      i += 2;
    } else {  // absolute run of value pixels, padded to 16 bits
      const size_t bytes = four_bit ? (value + 1) / 2 : value;
      need(bytes);
      const int n = std::min(int(value), w - x);
      if (!four_bit)
        std::memcpy(line + x, data.data() + i, size_t(n));
      else
        for (int k = 0; k < n; ++k) put(x + k, (k & 1) ? (data[i + size_t(k) / 2] & 15) : (data[i + size_t(k) / 2] >> 4));
      x += n;
      i += bytes + (bytes & 1);
    }
    if (row >= h) return;
    line = bmp.ScanLine(h - 1 - row);
  }
}

// Reads a DIB whose info header starts at the stream position; PixelStart,
// when not negative, is the absolute position of the pixel data.
Bitmap ReadDib(Stream& s, int64_t info_start, int64_t pixel_start) {
  DibInfo info = ReadInfo(s);
  const int64_t end = info_start + info.header_end;
  if (pixel_start < 0) pixel_start = end;
  if (pixel_start < end) {
    // Pixels said to start inside the colour table: keep the entries before them.
    const int64_t entry = info.entry_size;
    const int64_t table_start = end - entry * int64_t(info.palette.size());
    if (pixel_start < table_start) Invalid();
    info.palette.resize(size_t((pixel_start - table_start) / entry));
  }
  if (pixel_start > s.Size()) Invalid();
  const int w = info.width;
  const bool top_down = info.height < 0;
  const int h = top_down ? -info.height : info.height;

  Channel ch[4];
  PixelFormat pf;
  bool generic = false;
  switch (info.bpp) {
    case 1: pf = PixelFormat::pf1bit; break;
    case 4: pf = PixelFormat::pf4bit; break;
    case 8: pf = PixelFormat::pf8bit; break;
    case 24: pf = PixelFormat::pf24bit; break;
    case 16:
      pf = PixelFormat::pf15bit;
      if (info.compression == kBiBitfields) {
        if (info.masks[0] == 0xF800 && info.masks[1] == 0x07E0 && info.masks[2] == 0x001F)
          pf = PixelFormat::pf16bit;
        else if (!(info.masks[0] == 0x7C00 && info.masks[1] == 0x03E0 && info.masks[2] == 0x001F))
          generic = true;
      }
      break;
    default:  // 32
      pf = PixelFormat::pf32bit;
      if (info.compression == kBiBitfields &&
          !(info.masks[0] == 0xFF0000 && info.masks[1] == 0xFF00 && info.masks[2] == 0xFF))
        generic = true;
      break;
  }
  if (generic) {
    for (int i = 0; i < 4; ++i) ch[i] = MakeChannel(info.masks[i]);
  }

  Bitmap bmp;
  s.SetPosition(pixel_start);
  if (info.compression == kBiRle8 || info.compression == kBiRle4) {
    int64_t avail = s.Size() - pixel_start;
    int64_t n = info.size_image ? std::min<int64_t>(info.size_image, avail) : avail;
    if (!RleDataCanFill(int64_t{w} * h, n)) Invalid();
    std::vector<uint8_t> data(size_t(std::max<int64_t>(n, 0)));
    s.ReadBuffer(data.data(), int64_t(data.size()));
    bmp = Bitmap(w, h, pf);
    bmp.SetPalette(info.palette);
    DecodeRle(data, info.compression == kBiRle4, bmp);
  } else {
    const int64_t stride = *AlignedRowBytes(w, info.bpp, 32);
    const int64_t total = DibImageBytes(w, h, info.bpp);
    if (s.Size() - pixel_start < total) throw EReadError("Stream read error");
    Bitmap tmp(w, h, generic ? PixelFormat::pf32bit : pf);
    std::vector<uint8_t> line(static_cast<size_t>(stride));
    for (int i = 0; i < h; ++i) {
      s.ReadBuffer(line.data(), stride);
      uint8_t* d = tmp.ScanLine(top_down ? i : h - 1 - i);
      if (!generic) {
        std::memcpy(d, line.data(), size_t(stride));
        continue;
      }
      for (int x = 0; x < w; ++x) {
        uint32_t px = info.bpp == 16 ? U16(line.data() + 2 * x) : U32(line.data() + 4 * x);
        d[4 * x] = ch[2].Get(px);
        d[4 * x + 1] = ch[1].Get(px);
        d[4 * x + 2] = ch[0].Get(px);
        d[4 * x + 3] = ch[3].Get(px);
      }
    }
    bmp = std::move(tmp);
    bmp.SetPalette(info.palette);
  }
  return bmp;
}

std::vector<uint8_t> BuildInfo(const Bitmap& b, std::vector<RGBQuad>& pal, int& bpp) {
  const PixelFormat pf = b.GetPixelFormat();
  bpp = BitsPerPixel(pf);
  if (IsIndexed(pf)) {
    pal = b.Palette().empty() ? Bitmap::DefaultPalette(pf) : b.Palette();
    if (int(pal.size()) > MaxPaletteSize(pf)) pal.resize(size_t(MaxPaletteSize(pf)));
  } else {
    pal.clear();
  }
  const bool fields = pf == PixelFormat::pf16bit;
  std::vector<uint8_t> h(40 + (fields ? 12 : 0) + pal.size() * 4, 0);
  Put32(&h[0], 40);
  Put32(&h[4], uint32_t(b.Width()));
  Put32(&h[8], uint32_t(b.Height()));
  Put16(&h[12], 1);
  Put16(&h[14], uint32_t(bpp));
  Put32(&h[16], fields ? kBiBitfields : kBiRgb);
  Put32(&h[20], uint32_t(b.ImageBytes()));
  Put32(&h[32], uint32_t(pal.size()));
  size_t o = 40;
  if (fields) {
    Put32(&h[40], 0xF800);
    Put32(&h[44], 0x07E0);
    Put32(&h[48], 0x001F);
    o = 52;
  }
  for (const auto& q : pal) {
    h[o++] = q.Blue;
    h[o++] = q.Green;
    h[o++] = q.Red;
    h[o++] = 0;
  }
  return h;
}

// Bottom row first, gathered into blocks of about 256 KiB per write.
void WriteRows(const Bitmap& b, Stream& s) {
  const int64_t stride = b.RowBytes();
  if (stride == 0 || b.Height() == 0) return;
  const int64_t rows_per_block = std::max<int64_t>(1, (int64_t{256} << 10) / stride);
  std::vector<uint8_t> block(static_cast<size_t>(std::min<int64_t>(rows_per_block, b.Height()) * stride));
  int y = b.Height() - 1;
  while (y >= 0) {
    size_t used = 0;
    for (int64_t n = 0; n < rows_per_block && y >= 0; ++n, --y) {
      std::memcpy(block.data() + used, b.ScanLine(y), static_cast<size_t>(stride));
      used += static_cast<size_t>(stride);
    }
    s.WriteBuffer(block.data(), int64_t(used));
  }
}

}  // namespace

void Bitmap::LoadFromStream(Stream& stream) {
  const int64_t base = stream.Position();
  uint8_t fh[14];
  stream.ReadBuffer(fh, 14);
  if (fh[0] != 'B' || fh[1] != 'M') Invalid();
  const int64_t off = U32(fh + 10);
  TakeImage(ReadDib(stream, base + 14, base + off));
}

void Bitmap::SaveToStream(Stream& stream) {
  std::vector<RGBQuad> pal;
  int bpp = 0;
  std::vector<uint8_t> info = BuildInfo(*this, pal, bpp);
  const int64_t off = 14 + int64_t(info.size());
  const int64_t size = off + ImageBytes();
  uint8_t fh[14] = {'B', 'M'};
  Put32(fh + 2, size > 0xFFFFFFFF ? 0 : uint32_t(size));
  Put32(fh + 10, uint32_t(off));
  stream.WriteBuffer(fh, 14);
  stream.WriteBuffer(info.data(), int64_t(info.size()));
  WriteRows(*this, stream);
}

std::vector<uint8_t> Bitmap::SaveToPackedDib() const {
  std::vector<RGBQuad> pal;
  int bpp = 0;
  std::vector<uint8_t> info = BuildInfo(*this, pal, bpp);
  MemoryStream ms;
  ms.WriteBuffer(info.data(), int64_t(info.size()));
  WriteRows(*this, ms);
  return std::move(ms.Data());
}

void Bitmap::LoadFromPackedDib(const uint8_t* data, size_t size) {
  MemoryStream ms(std::vector<uint8_t>(data, data + size));
  TakeImage(ReadDib(ms, 0, -1));
}

void Bitmap::SaveToClipboard(Clipboard& clipboard) {
  if (!clipboard.SetData(kClipboardFormatDib, SaveToPackedDib()))
    throw EInvalidGraphicOperation("Cannot put the bitmap on the clipboard");
}

void Bitmap::LoadFromClipboard(Clipboard& clipboard) {
  auto data = clipboard.GetData(kClipboardFormatDib);
  if (!data) throw EInvalidGraphic("Unsupported clipboard format");
  LoadFromPackedDib(data->data(), data->size());
}

}  // namespace vexlo
