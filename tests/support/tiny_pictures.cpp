/*
 * Builds small image files byte by byte for decoder tests. It makes PNGs from chunk lists, TIFFs
 * of one strip or of deflated strips, WBMP headers, an animated GIF with a huge screen, BMPs
 * around caller data, and patterned PNGs and GIFs whose pixels PatternRgb and PatternGrey let
 * tests predict. PNG fields go through Be32 and the little-endian formats through Le16 or Le32;
 * zlib supplies the CRCs and deflate streams.
 */
#include "support/tiny_pictures.h"

#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <stdexcept>

namespace vexlo::test {

namespace {

// Most significant byte first: 13 gives 00 00 00 0D.
void Be32(Bytes& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}
void Le16(Bytes& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void Le32(Bytes& out, uint32_t v) {
  Le16(out, v);
  Le16(out, v >> 16);
}

}  // namespace

Bytes PngFile(const std::vector<std::pair<std::string, Bytes>>& chunks) {
  Bytes file = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  for (const auto& [type, data] : chunks) {
    Be32(file, static_cast<uint32_t>(data.size()));
    const size_t start = file.size();
    // Only the first four characters of type are used, so type needs at least four.
    file.insert(file.end(), type.begin(), type.begin() + 4);
    file.insert(file.end(), data.begin(), data.end());
    // The CRC covers type and data but not the length; a chunk with 13 bytes of data takes 4 + 4 +
    // 13 + 4 = 25 bytes.
    Be32(file, static_cast<uint32_t>(crc32(0, file.data() + start, static_cast<uInt>(file.size() - start))));
  }
  return file;
}

Bytes PngHeader(uint32_t width, uint32_t height, uint8_t depth, uint8_t colorType, uint8_t interlace) {
  Bytes d;
  Be32(d, width);
  Be32(d, height);
  // After the two sizes come bit depth, colour type, compression 0, filter 0 and interlace: the 13
  // bytes of IHDR data.
  d.insert(d.end(), {depth, colorType, 0, 0, interlace});
  return d;
}

Bytes Deflated(const Bytes& raw) {
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  Bytes out(size);
  // compress2 writes a zlib stream at level 9 and sets size to its real length, to which out is
  // trimmed.
  if (compress2(out.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 9) != Z_OK)
    throw std::runtime_error("zlib cannot compress");
  out.resize(size);
  return out;
}

Bytes TiffOfOneStrip(uint32_t width, uint32_t height, uint32_t stripBytes, uint16_t compression) {
  Bytes t = {'I', 'I', 42, 0};
  Le32(t, 8);
  auto entry = [&](uint16_t tag, uint16_t type, uint32_t count, uint32_t value) {
    Le16(t, tag);
    Le16(t, type);
    Le32(t, count);
    Le32(t, value);
  };
  // The directory starts at 8. Its 2-byte count, nine 12-byte entries and 4-byte next offset end
  // at 122, where the three BitsPerSample values sit, so the strip starts at 128.
  const uint32_t bits = 8 + 2 + 9 * 12 + 4, data = bits + 6;
  Le16(t, 9);
  entry(256, 4, 1, width);
  entry(257, 4, 1, height);
  entry(258, 3, 3, bits);  // BitsPerSample 8, 8, 8
  entry(259, 3, 1, compression);
  entry(262, 3, 1, 2);     // RGB
  entry(273, 4, 1, data);
  entry(277, 3, 1, 3);
  entry(278, 4, 1, height);
  entry(279, 4, 1, stripBytes);
  Le32(t, 0);
  for (int i = 0; i < 3; ++i) Le16(t, 8);
  t.resize(t.size() + stripBytes, 0x80);
  return t;
}

Bytes TiffOfDeflateStrips(uint32_t width, uint32_t height, uint32_t rowsPerStrip, uint8_t red, uint8_t green,
                          uint8_t blue) {
  Bytes strip;
  strip.reserve(size_t{width} * rowsPerStrip * 3);
  for (size_t i = 0; i < size_t{width} * rowsPerStrip; ++i) strip.insert(strip.end(), {red, green, blue});
  const Bytes packed = Deflated(strip);
  // Integer division: height 10 with 4 rows per strip gives 2 strips.
  const uint32_t strips = height / rowsPerStrip;
  Bytes t = {'I', 'I', 42, 0};
  Le32(t, 8);
  auto entry = [&](uint16_t tag, uint16_t type, uint32_t count, uint32_t value) {
    Le16(t, tag);
    Le16(t, type);
    Le32(t, count);
    Le32(t, value);
  };
  // After the 6 bytes of BitsPerSample at 122 come the strip offsets, then the byte counts, then
  // the one deflated strip that every offset points to; with 4 strips these sit at 128, 144 and
  // 160.
  const uint32_t bits = 8 + 2 + 9 * 12 + 4, offsets = bits + 6, counts = offsets + 4 * strips, data = counts + 4 * strips;
  Le16(t, 9);
  entry(256, 4, 1, width);
  entry(257, 4, 1, height);
  entry(258, 3, 3, bits);
  entry(259, 3, 1, 8);  // Deflate
  entry(262, 3, 1, 2);
  entry(273, 4, strips, offsets);
  entry(277, 3, 1, 3);
  entry(278, 4, 1, rowsPerStrip);
  entry(279, 4, strips, counts);
  Le32(t, 0);
  for (int i = 0; i < 3; ++i) Le16(t, 8);
  for (uint32_t i = 0; i < strips; ++i) Le32(t, data);
  for (uint32_t i = 0; i < strips; ++i) Le32(t, static_cast<uint32_t>(packed.size()));
  t.insert(t.end(), packed.begin(), packed.end());
  return t;
}

Bytes WbmpHeader(uint32_t width, uint32_t height) {
  Bytes d = {0, 0};
  for (uint32_t v : {width, height}) {
    uint8_t groups[5];
    int n = 0;
    // The value is split into 7-bit groups, least significant first, then written most significant
    // first with the high bit set on all but the last: 200 becomes 81 48.
    do {
      groups[n++] = static_cast<uint8_t>(v & 0x7F);
      v >>= 7;
    } while (v != 0);
    for (int i = n - 1; i >= 0; --i) d.push_back(static_cast<uint8_t>(groups[i] | (i > 0 ? 0x80 : 0)));
  }
  return d;
}

Bytes HugeScreenGif() {
  // A 65535 by 2048 screen with a two-entry global table, black then white.
  Bytes g = {'G', 'I', 'F', '8', '9', 'a', 0xFF, 0xFF, 0x00, 0x08, 0x80, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF};
  const uint8_t loop[] = {0x21, 0xFF, 0x0B, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 0x03, 0x01, 0, 0, 0};
  g.insert(g.end(), std::begin(loop), std::end(loop));
  for (uint8_t disposal : {2, 3}) {
    // Disposal sits in bits 2 to 4 of the packed byte; the delay is 10 hundredths of a second.
    const uint8_t frame[] = {0x21, 0xF9, 0x04, static_cast<uint8_t>(disposal << 2), 0x0A, 0, 0, 0,  // graphic control
                             0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0,                                         // 1 x 1 at (0, 0)
                             0x02, 0x02, 0x44, 0x01, 0};                                               // LZW of one pixel
    g.insert(g.end(), std::begin(frame), std::end(frame));
  }
  g.push_back(0x3B);
  return g;
}

// Red comes from the low byte of x, green from y, and blue from x xor y: (3, 5) gives 0x030506.
uint32_t PatternRgb(uint32_t x, uint32_t y) { return (x & 255) << 16 | (y & 255) << 8 | ((x ^ y) & 255); }

Bytes PatternPng(uint32_t width, uint32_t height, uint8_t colorType, bool interlaced) {
  // Colour type 6 adds an opaque alpha byte to each pixel; any other type gets three bytes.
  const size_t channels = colorType == 6 ? 4 : 3;
  Bytes raw;
  raw.reserve((size_t{width} * channels + 2) * height);  // an interlaced one has more filter bytes
  // Rows of pass (x0, y0, dx, dy): columns x0, x0 + dx, ... of rows y0, y0 + dy, ...
  auto pass = [&](uint32_t x0, uint32_t y0, uint32_t dx, uint32_t dy) {
    // A pass with no columns adds no rows and so no filter bytes; with width 3 the pass starting
    // at column 4 is skipped.
    if (x0 >= width) return;
    for (uint32_t y = y0; y < height; y += dy) {
      raw.push_back(0);
      for (uint32_t x = x0; x < width; x += dx) {
        const uint32_t rgb = PatternRgb(x, y);
        raw.insert(raw.end(), {static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8), static_cast<uint8_t>(rgb)});
        if (channels == 4) raw.push_back(255);
      }
    }
  };
  if (interlaced) {
    const uint32_t adam7[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                  {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    for (const auto& p : adam7) pass(p[0], p[1], p[2], p[3]);
  } else {
    pass(0, 0, 1, 1);
  }
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  Bytes idat(size);
  if (compress2(idat.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 1) != Z_OK)
    throw std::runtime_error("zlib cannot compress");
  idat.resize(size);
  raw = Bytes();
  return PngFile({{"IHDR", PngHeader(width, height, 8, colorType, interlaced ? 1 : 0)}, {"IDAT", idat}, {"IEND", {}}});
}

// Steps by 16-pixel blocks: (40, 20) gives 2 + 1 = 3.
uint8_t PatternGrey(uint32_t x, uint32_t y) { return static_cast<uint8_t>((x / 16 + y / 16) & 255); }

Bytes PatternGif(uint16_t width, uint16_t height) {
  Bytes g = {'G', 'I', 'F', '8', '9', 'a'};
  Le16(g, width);
  Le16(g, height);
  // 0xF7 flags a global table with 8 bits of colour resolution and 256 entries, entry i being grey
  // (i, i, i).
  g.insert(g.end(), {0xF7, 0, 0});  // a global table of 256 entries
  for (int i = 0; i < 256; ++i) g.insert(g.end(), 3, static_cast<uint8_t>(i));
  g.push_back(0x2C);
  // Writes the left and top positions, both 0.
  Le32(g, 0);
  Le16(g, width);
  Le16(g, height);
  g.insert(g.end(), {0, 8});  // no local table; LZW minimum code size 8
  // LZW: codes of 9 to 12 bits; the table starts afresh (a clear code) before it reaches 4000.
  constexpr uint32_t kClear = 256, kEnd = 257;
  // Indexed by prefix * 256 + byte; 0 never names an entry, since new codes start at 258.
  std::vector<uint16_t> table(4096 * 256, 0);  // (prefix code, byte) -> code; 0 for none
  Bytes data;
  uint32_t bits = 0, pending = 0, width_bits = 9, next = 258;
  auto emit = [&](uint32_t code) {
    // Codes are packed from the least significant bit, and each byte leaves once 8 bits are full.
    pending |= code << bits;
    for (bits += width_bits; bits >= 8; bits -= 8, pending >>= 8) data.push_back(static_cast<uint8_t>(pending));
  };
  // A data code, then the wider codes once the table reaches the width's limit (as decoders
  // widen after adding the entry the code implies).
  auto emitData = [&](uint32_t code) {
    emit(code);
    if (next >= (1u << width_bits)) ++width_bits;
  };
  emit(kClear);
  const uint64_t count = uint64_t{width} * height;
  uint32_t prefix = count ? PatternGrey(0, 0) : 0;
  for (uint64_t i = 1; i < count; ++i) {
    const uint8_t k = PatternGrey(static_cast<uint32_t>(i % width), static_cast<uint32_t>(i / width));
    const uint32_t slot = prefix * 256 + k;
    if (table[slot] != 0) {
      prefix = table[slot];
      continue;
    }
    emitData(prefix);
    table[slot] = static_cast<uint16_t>(next++);
    // Clearing at 4000 keeps codes below the 4096 that 12 bits can hold.
    if (next == 4000) {
      emit(kClear);
      std::fill(table.begin(), table.end(), 0);
      next = 258;
      width_bits = 9;
    }
    prefix = k;
  }
  if (count) emitData(prefix);
  emit(kEnd);
  if (bits > 0) data.push_back(static_cast<uint8_t>(pending));
  // Sub-blocks of at most 255 bytes, each preceded by its length: 600 bytes give 255, 255 and 90.
  for (size_t at = 0; at < data.size(); at += 255) {
    const size_t n = std::min<size_t>(255, data.size() - at);
    g.push_back(static_cast<uint8_t>(n));
    g.insert(g.end(), data.begin() + static_cast<ptrdiff_t>(at), data.begin() + static_cast<ptrdiff_t>(at + n));
  }
  g.insert(g.end(), {0, 0x3B});
  return g;
}

Bytes BmpFile(int32_t width, int32_t height, uint16_t bits, uint32_t compression, const Bytes& data) {
  // Two BGRA entries, black then white, for depths up to 8.
  const Bytes palette = bits <= 8 ? Bytes{0, 0, 0, 0, 255, 255, 255, 0} : Bytes{};
  // 14 bytes of file header and 40 of info header give 62 with the palette and 54 without.
  const uint32_t offset = 14 + 40 + static_cast<uint32_t>(palette.size());
  Bytes d = {'B', 'M'};
  Le32(d, offset + static_cast<uint32_t>(data.size()));
  Le32(d, 0);
  Le32(d, offset);
  Le32(d, 40);
  Le32(d, static_cast<uint32_t>(width));
  Le32(d, static_cast<uint32_t>(height));
  Le16(d, 1);
  Le16(d, bits);
  Le32(d, compression);
  Le32(d, static_cast<uint32_t>(data.size()));
  Le32(d, 0);
  Le32(d, 0);
  Le32(d, palette.empty() ? 0 : 2);
  Le32(d, 0);
  d.insert(d.end(), palette.begin(), palette.end());
  d.insert(d.end(), data.begin(), data.end());
  return d;
}

}  // namespace vexlo::test
