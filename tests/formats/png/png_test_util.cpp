/*
 * Builds and checks PNG test data. AppendChunk writes a chunk as its big-endian length, type, data
 * and a CRC from ChunkCrc. FillRandomHeader rebuilds a picture's chunk list as IHDR, IDAT and
 * IEND, then fills the header's pixel rows and alpha plane from a seeded generator. LoadExpected
 * reads a reference file: big-endian width and height in its first eight bytes, then RGBA rows.
 * ExpectDrawnAsExpected draws a picture onto filled bitmaps and compares every pixel with a colour
 * worked out from that RGBA data and the picture's AlphaKind.
 */
#include "png_test_util.h"

#include <gtest/gtest.h>

#include <memory>

#include "formats/png/chunk_idat.h"
#include "formats/png/chunk_iend.h"
#include "formats/png/chunk_ihdr.h"
#include "formats/png/png_crc.h"
#include "platform/canvas.h"
#include "support/file_io.h"
#include "support/fixture_path.h"

namespace vexlo::pngtest {

// The length field counts only the data, while the CRC covers type and data but not the length.
// Each field goes out most significant byte first, so a 13-byte payload writes the length as 00 00
// 00 0D.
void AppendChunk(std::vector<uint8_t>& file, const std::string& type, const std::vector<uint8_t>& data) {
  const auto n = static_cast<uint32_t>(data.size());
  for (int shift = 24; shift >= 0; shift -= 8) file.push_back(static_cast<uint8_t>(n >> shift));
  file.insert(file.end(), type.begin(), type.end());
  file.insert(file.end(), data.begin(), data.end());
  const uint32_t crc = ChunkCrc(reinterpret_cast<const uint8_t*>(type.data()), data.data(), data.size());
  for (int shift = 24; shift >= 0; shift -= 8) file.push_back(static_cast<uint8_t>(crc >> shift));
}

void FillRandomHeader(TPNGObject& png, uint8_t colorType, uint8_t bitDepth, uint32_t width, uint32_t height,
                      uint32_t seed) {
  // A fixed seed gives the same bytes on every run, so a test can read its expected samples back
  // from the filled header.
  std::mt19937 rng(seed);
  png.DropChunks();
  auto header = std::make_unique<TChunkIHDR>(&png);
  // The raw pointer is taken before the move, because the unique_ptr is empty once the list owns
  // the header.
  TChunkIHDR* h = header.get();
  png.Chunks.Add(std::move(header));
  png.Chunks.Add(std::make_unique<TChunkIDAT>(&png));
  png.Chunks.Add(std::make_unique<TChunkIEND>(&png));
  h->Width = width;
  h->Height = height;
  h->BitDepth = bitDepth;
  h->ColorType = colorType;
  // PrepareImageBuffers sizes the buffers from the fields set above, so the fields must be set
  // first and PixelRow and AlphaRow used only after it.
  h->PrepareImageBuffers();
  for (uint32_t y = 0; y < height; ++y) {
    uint8_t* row = h->PixelRow(y);
    // Only the bytes of the row's pixels: the padding of a DIB row is not saved.
    const uint64_t used = (uint64_t{h->Dib.Header.BitCount} * width + 7) / 8;
    for (uint64_t i = 0; i < used; ++i) row[i] = static_cast<uint8_t>(rng());
    // When the last byte holds fewer than 8 pixel bits, its unused low bits are cleared. For
    // example, width 11 at 4 bits is 44 bits, so used is 6 and 44 % 8 = 4. The mask is then 0xFF00
    // >> 4, which narrows to 0xF0 and keeps the high nibble.
    if (h->Dib.Header.BitCount < 8 && width * h->Dib.Header.BitCount % 8 != 0)
      row[used - 1] &= static_cast<uint8_t>(0xFF00 >> (width * h->Dib.Header.BitCount % 8));
  }
  // The alpha bytes come from the same generator after every pixel row, one byte per pixel for
  // AlphaPlane.Count() rows.
  for (uint32_t y = 0; y < h->AlphaPlane.Count(); ++y) {
    uint8_t* row = h->AlphaRow(y);
    for (uint32_t x = 0; x < width; ++x) row[x] = static_cast<uint8_t>(rng());
  }
}

Color Expected::ColorAt(int x, int y) const {
  // Rgba holds four bytes per pixel, rows from the top, so pixel (x, y) starts at (y * Width + x)
  // * 4. With Width 3, pixel (1, 2) starts at byte 28. The size_t cast keeps the product out of
  // int range, and ColorAt ignores the alpha byte.
  const uint8_t* p = &Rgba[(static_cast<size_t>(y) * Width + x) * 4];
  return MakeColor(p[0], p[1], p[2]);
}

uint8_t Expected::AlphaAt(int x, int y) const { return Rgba[(static_cast<size_t>(y) * Width + x) * 4 + 3]; }

std::string ReaderFile(const std::string& name) { return test::FixturePath("png_reader/" + name); }

Expected LoadExpected(const std::string& path) {
  const std::vector<uint8_t> d = test::ReadBytes(path);
  Expected e;
  // A file under 8 bytes gives an empty Expected with zero size and no check.
  if (d.size() < 8) return e;
  e.Width = static_cast<int>(Be32(d.data()));
  e.Height = static_cast<int>(Be32(d.data() + 4));
  e.Rgba.assign(d.begin() + 8, d.end());
  // A size mismatch is reported with the path, but the data is still returned.
  EXPECT_EQ(e.Rgba.size(), static_cast<size_t>(e.Width) * e.Height * 4) << path;
  return e;
}

void ExpectDrawnAsExpected(TPNGObject& png, const Expected& expect) {
  // AlphaKind picks the rule. Kind 1 shows the background where alpha is 0, kind 2 blends, and any
  // other kind requires every expected alpha to be 255.
  const int kind = png.AlphaKind();
  const Color backgrounds[] = {kColorBlack, kColorWhite, MakeColor(90, 160, 30)};
  for (PixelFormat pf : {PixelFormat::pf24bit, PixelFormat::pf32bit}) {
    for (Color d : backgrounds) {
      // Each format and background pair gets a fresh bitmap filled with the background, so no
      // earlier draw carries over.
      Bitmap target(expect.Width, expect.Height, pf);
      FillRect(target, Bounds(0, 0, expect.Width, expect.Height), d);
      png.Draw(target, Bounds(0, 0, expect.Width, expect.Height));
      for (int y = 0; y < expect.Height; ++y) {
        for (int x = 0; x < expect.Width; ++x) {
          const Color s = expect.ColorAt(x, y);
          const unsigned a = expect.AlphaAt(x, y);
          Color want = s;
          if (kind == 1) {
            want = a == 0 ? d : s;
          } else if (kind == 2) {
            // The blend rounds with +255 and divides by 256. With a = 128, s = 200 and d = 0:
            // (25600 + 0 + 255) >> 8 = 100. With a = 255 and d = 0, the source value comes back
            // unchanged.
            auto blend = [a](unsigned sv, unsigned dv) { return static_cast<uint8_t>((a * sv + (255 - a) * dv + 255) >> 8); };
            want = MakeColor(blend(ColorRed(s), ColorRed(d)), blend(ColorGreen(s), ColorGreen(d)),
                             blend(ColorBlue(s), ColorBlue(d)));
          } else {
            // ASSERT returns from the whole function on the first bad pixel, so later pixels go
            // unchecked.
            ASSERT_EQ(a, 255u) << "an opaque picture with transparent pixels at " << x << "," << y;
          }
          ASSERT_EQ(target.GetPixel(x, y), want) << "kind " << kind << " at " << x << "," << y << " on " << d;
        }
      }
    }
  }
}

}  // namespace vexlo::pngtest
