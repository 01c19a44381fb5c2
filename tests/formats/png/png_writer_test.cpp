/*
 * Tests the PNG writer through the bytes it produces. Files are split with SplitChunks, the IDAT
 * data is joined and inflated with zlib, and rows are unfiltered with UnfilterRow and compared
 * with the source bitmap. Other tests check that different inputs holding one picture give
 * identical files: the true-colour formats, and BMP rows stored either way. Others check that
 * palettes and key colours give PLTE and tRNS, and that bad input raises EPngError or
 * EPngInvalidIHDR. The rest check that IDAT chunks are cut at the writer's limit.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "formats/png/chunk_ihdr.h"
#include "formats/png/idat_writer.h"
#include "formats/png/png_errors.h"
#include "formats/png/png_object.h"
#include "formats/png/row_filters.h"
#include "platform/stream.h"
#include "png_test_util.h"
#include "support/file_io.h"
#include "support/temp_dir.h"

namespace vexlo {
namespace {

using pngtest::EncodeBitmap;
using pngtest::IdatData;
using pngtest::RandomBitmap;
using pngtest::SplitChunks;

// Inflates a whole zlib stream through a 64 KiB buffer, keeping what each call produced. The loop
// ends on the first code other than Z_OK. The test fails unless that code is Z_STREAM_END, but the
// bytes gathered so far are still returned.
std::vector<uint8_t> Inflate(const std::vector<uint8_t>& z) {
  std::vector<uint8_t> out(1 << 16);
  z_stream s{};
  inflateInit(&s);
  s.next_in = const_cast<Bytef*>(z.data());
  s.avail_in = static_cast<uInt>(z.size());
  std::vector<uint8_t> all;
  int rc;
  do {
    s.next_out = out.data();
    s.avail_out = static_cast<uInt>(out.size());
    rc = inflate(&s, Z_NO_FLUSH);
    // out.size() - avail_out is the number of bytes this call wrote.
    all.insert(all.end(), out.data(), out.data() + (out.size() - s.avail_out));
  } while (rc == Z_OK);
  inflateEnd(&s);
  EXPECT_EQ(rc, Z_STREAM_END);
  return all;
}

std::vector<std::string> Types(const std::vector<pngtest::RawChunk>& chunks) {
  std::vector<std::string> t;
  for (const auto& c : chunks) t.push_back(c.Type);
  return t;
}

TEST(PngWriter, TwoByOneExampleFile) {
  Bitmap b(2, 1, PixelFormat::pf24bit);
  b.SetPixel(0, 0, MakeColor(30, 20, 10));
  b.SetPixel(1, 0, MakeColor(40, 25, 5));
  const std::vector<uint8_t> file = EncodeBitmap(b);
  // 72 bytes are 8 of signature, 25 of IHDR (12 of framing plus 13 of data) and 12 of IEND,
  // leaving 27 for the IDAT chunk, which is 15 bytes of zlib data.
  ASSERT_EQ(file.size(), 72u);
  EXPECT_EQ(std::vector<uint8_t>(file.begin(), file.begin() + 8),
            (std::vector<uint8_t>{0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A}));
  const auto chunks = SplitChunks(file);
  ASSERT_EQ(Types(chunks), (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
  // The IHDR data is width 2 and height 1 big-endian, depth 8, colour type 2, then compression,
  // filter and interlace, all 0.
  EXPECT_EQ(chunks[0].Data, (std::vector<uint8_t>{0, 0, 0, 2, 0, 0, 0, 1, 8, 2, 0, 0, 0}));
  EXPECT_EQ(chunks[0].Crc, 0x7B40E8DDu);
  ASSERT_GE(chunks[1].Data.size(), 2u);
  EXPECT_EQ(chunks[1].Data[0], 0x78);
  EXPECT_EQ(chunks[1].Data[1], 0xDA);
  // The one row is filter byte 1, then the first pixel unchanged as 30, 20, 10. The second pixel
  // follows as its difference from the first: 40 - 30 = 10, 25 - 20 = 5, and 5 - 10 wraps to 0xFB.
  EXPECT_EQ(Inflate(chunks[1].Data), (std::vector<uint8_t>{0x01, 0x1E, 0x14, 0x0A, 0x0A, 0x05, 0xFB}));
  EXPECT_TRUE(chunks[2].Data.empty());
  EXPECT_EQ(chunks[2].Crc, 0xAE426082u);
  EXPECT_EQ(std::vector<uint8_t>(file.end() - 12, file.end()),
            (std::vector<uint8_t>{0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82}));
}

TEST(PngWriter, OneByOneHeader) {
  const auto chunks = SplitChunks(EncodeBitmap(RandomBitmap(1, 1, 2)));
  EXPECT_EQ(chunks[0].Data, (std::vector<uint8_t>{0, 0, 0, 1, 0, 0, 0, 1, 8, 2, 0, 0, 0}));
  EXPECT_EQ(chunks[0].Crc, 0x907753DEu);
}

TEST(PngWriter, TrueColourFormatsGiveTheSameFile) {
  // 16-bit colours are the ones that survive 5-6-5, so all four formats hold the same picture.
  Bitmap b24 = RandomBitmap(37, 11, 31);
  b24.SetPixelFormat(PixelFormat::pf16bit);
  b24.SetPixelFormat(PixelFormat::pf24bit);
  const std::vector<uint8_t> expect = EncodeBitmap(b24);
  // IHDR byte 9 is the colour type, and 2 means RGB with no alpha channel.
  EXPECT_EQ(SplitChunks(expect)[0].Data[9], 2);
  for (PixelFormat pf : {PixelFormat::pf32bit, PixelFormat::pf16bit}) {
    Bitmap other = b24;
    other.SetPixelFormat(pf);
    if (pf == PixelFormat::pf32bit)  // the fourth byte is not written
      for (int y = 0; y < other.Height(); ++y)
        for (int x = 0; x < other.Width(); ++x) other.ScanLine(y)[x * 4 + 3] = static_cast<uint8_t>(x * 7 + y);
    // The 32- and 16-bit copies must encode byte for byte like the 24-bit file.
    EXPECT_EQ(EncodeBitmap(other), expect) << BitsPerPixel(pf);
  }
}

TEST(PngWriter, TopDownAndBottomUpBmpGiveTheSameFile) {
  const Bitmap src = RandomBitmap(9, 5, 17);
  MemoryStream bmp;
  Bitmap(src).SaveToStream(bmp);
  // The same file with the rows stored top first: negative height, rows reversed.
  std::vector<uint8_t> bottomUp = bmp.Data();
  std::vector<uint8_t> topDown = bottomUp;
  // The offset of the pixel data is read little-endian from BMP bytes 10 to 13, and the height
  // field is at byte 22.
  const uint32_t offset = bottomUp[10] | bottomUp[11] << 8 | bottomUp[12] << 16 | uint32_t(bottomUp[13]) << 24;
  const int32_t height = 5;
  const int32_t negative = -height;
  std::memcpy(&topDown[22], &negative, 4);
  const size_t stride = static_cast<size_t>(src.RowBytes());
  // Row r of the top-down copy is row height - 1 - r of the bottom-up one.
  for (int r = 0; r < height; ++r)
    std::memcpy(&topDown[offset + r * stride], &bottomUp[offset + (height - 1 - r) * stride], stride);

  Bitmap a, b;
  MemoryStream sa(bottomUp), sb(topDown);
  a.LoadFromStream(sa);
  b.LoadFromStream(sb);
  EXPECT_EQ(EncodeBitmap(a), EncodeBitmap(b));
  // Both loaded copies must also match the file encoded from the bitmap that was saved.
  EXPECT_EQ(EncodeBitmap(a), EncodeBitmap(src));
}

TEST(PngWriter, PaletteBitmaps) {
  struct Case {
    PixelFormat pf;
    uint8_t depth;
    size_t entries;
  };
  for (const Case& c : {Case{PixelFormat::pf1bit, 1, 2}, Case{PixelFormat::pf4bit, 4, 16}, Case{PixelFormat::pf8bit, 8, 256}}) {
    Bitmap b = RandomBitmap(19, 6, 23, c.pf);
    // Fewer colours in the table than the depth allows: the PLTE still has all the entries.
    std::vector<RGBQuad> pal(b.Palette().begin(), b.Palette().begin() + 2);
    static_cast<Graphic&>(b).SetPalette(pal);
    const auto chunks = SplitChunks(EncodeBitmap(b));
    ASSERT_EQ(Types(chunks), (std::vector<std::string>{"IHDR", "PLTE", "IDAT", "IEND"}));
    EXPECT_EQ(chunks[0].Data[8], c.depth);
    EXPECT_EQ(chunks[0].Data[9], 3);
    ASSERT_EQ(chunks[1].Data.size(), c.entries * 3);
    EXPECT_EQ(chunks[1].Data[0], pal[0].Red);
    EXPECT_EQ(chunks[1].Data[1], pal[0].Green);
    EXPECT_EQ(chunks[1].Data[2], pal[0].Blue);
    EXPECT_EQ(chunks[1].Data[3], pal[1].Red);
    // Rows: filter byte 1, then the DIB row filtered with a step of one byte.
    const std::vector<uint8_t> rows = Inflate(IdatData(chunks));
    // Bytes per packed row: 19 pixels at 4 bits give (76 + 7) / 8 = 10, at 1 bit 3, and at 8 bits
    // 19.
    const size_t line = (19 * c.depth + 7) / 8;
    ASSERT_EQ(rows.size(), 6 * (line + 1));
    for (int y = 0; y < 6; ++y) {
      // Each stored row is one filter byte followed by line data bytes.
      std::vector<uint8_t> row(rows.begin() + y * (line + 1) + 1, rows.begin() + (y + 1) * (line + 1));
      EXPECT_EQ(rows[y * (line + 1)], 1);
      const std::vector<uint8_t> zero(line, 0);
      // Sub needs no previous row, so a zero row stands in, and the step is one byte whatever the
      // depth.
      UnfilterRow(1, row.data(), zero.data(), line, 1);
      EXPECT_EQ(row, std::vector<uint8_t>(b.ScanLine(y), b.ScanLine(y) + line)) << "row " << y;
    }
  }
}

TEST(PngWriter, TransparentColour) {
  Bitmap b = RandomBitmap(4, 4, 8);
  b.SetTransparentColor(MakeColor(255, 0, 255));
  b.SetTransparent(true);
  auto chunks = SplitChunks(EncodeBitmap(b));
  ASSERT_EQ(Types(chunks), (std::vector<std::string>{"IHDR", "tRNS", "IDAT", "IEND"}));
  EXPECT_EQ(chunks[1].Data, (std::vector<uint8_t>{0x00, 0xFF, 0x00, 0x00, 0x00, 0xFF}));

  Bitmap p = RandomBitmap(4, 4, 8, PixelFormat::pf4bit);
  std::vector<RGBQuad> pal(16, MakeQuad(1, 2, 3));
  pal[5] = MakeQuad(255, 0, 255);
  pal[9] = MakeQuad(255, 0, 255);
  static_cast<Graphic&>(p).SetPalette(pal);
  p.SetTransparentColor(MakeColor(255, 0, 255));
  p.SetTransparent(true);
  chunks = SplitChunks(EncodeBitmap(p));
  ASSERT_EQ(Types(chunks), (std::vector<std::string>{"IHDR", "PLTE", "tRNS", "IDAT", "IEND"}));
  EXPECT_EQ(chunks[2].Data, (std::vector<uint8_t>{255, 255, 255, 255, 255, 0}));

  // A key that is in no palette entry marks nothing: no tRNS.
  p.SetTransparentColor(MakeColor(7, 7, 7));
  TPNGObject png;
  png.Assign(p);
  // Assign leaves the picture opaque when the key matches no palette entry.
  EXPECT_FALSE(png.Transparent());
  EXPECT_EQ(Types(SplitChunks(pngtest::SaveToBytes(png))), (std::vector<std::string>{"IHDR", "PLTE", "IDAT", "IEND"}));
}

TEST(PngWriter, EmptyBitmapIsRefused) {
  TPNGObject png;
  png.Assign(RandomBitmap(2, 2, 4));
  // Each empty size must throw and leave the 2x2 picture from before in place, so a failed Assign
  // changes nothing.
  for (auto [w, h] : {std::pair{0, 0}, std::pair{5, 0}, std::pair{0, 5}}) {
    Bitmap empty(w, h);
    EXPECT_THROW(png.Assign(empty), EPngError) << w << "x" << h;
    EXPECT_EQ(png.Width(), 2);
  }
}

TEST(PngWriter, DeflateFailureRaisesAndWritesNoFile) {
  TPNGObject png;
  png.Assign(RandomBitmap(8, 8, 4));
  png.DeflateLevel = 42;  // zlib refuses the level
  MemoryStream ms;
  EXPECT_THROW(png.SaveToStream(ms), EPngError);
  // The directory must stay empty, so a failed save leaves no partial file behind.
  const test::TempDir dir;
  const std::string path = dir.File("png_deflate_failure.png");
  EXPECT_THROW(png.SaveToFile(path), EPngError);
  EXPECT_FALSE(test::FileExists(path));
  EXPECT_TRUE(dir.Entries().empty());
}

TEST(PngWriter, BrokenHeaderIsRefusedOnSave) {
  TPNGObject png;
  png.Assign(RandomBitmap(8, 8, 4));
  // The width no longer matches the buffers made for 8x8, and saving must throw the header error
  // instead of writing.
  png.HeaderChunk().Width = 100000;  // buffers no longer match
  MemoryStream ms;
  EXPECT_THROW(png.SaveToStream(ms), EPngInvalidIHDR);
}

// Every filter set and both interlace kinds: the rows inflate and unfilter back to the pixels.
TEST(PngWriter, RowsDecodeBackForEveryFilterSetAndInterlace) {
  const Bitmap src = RandomBitmap(23, 13, 99);
  Bitmap smooth(23, 13);
  for (int y = 0; y < 13; ++y)
    for (int x = 0; x < 23; ++x) smooth.SetPixel(x, y, MakeColor(uint8_t(x * 3), uint8_t(y * 5), uint8_t(x + y)));
  for (const Bitmap* b : std::array<const Bitmap*, 2>{&src, &smooth}) {
    // Single bits 0x02 to 0x10 force one filter type. 0x1F allows all five types and 0x1E all but
    // type 0. Sets 0 and 1 are run as well.
    for (RowFilterSet set : {RowFilterSet(0), RowFilterSet(1), RowFilterSet(0x02), RowFilterSet(0x04), RowFilterSet(0x08),
                             RowFilterSet(0x10), RowFilterSet(0x1F), RowFilterSet(0x1E)}) {
      for (uint8_t interlace : {0, 1}) {
        TPNGObject png;
        png.Assign(*b);
        png.FilterSet = set;
        png.InterlaceKind = interlace;
        const auto chunks = SplitChunks(pngtest::SaveToBytes(png));
        EXPECT_EQ(chunks[0].Data[12], interlace);
        const std::vector<uint8_t> rows = Inflate(IdatData(chunks));
        // Walk the passes (one pass of the whole picture when not interlaced).
        struct P { int r0, rs, c0, cs; };
        // Adam7 passes as start row, row step, start column and column step.
        const std::vector<P> passes = interlace ? std::vector<P>{{0, 8, 0, 8}, {0, 8, 4, 8}, {4, 8, 0, 4}, {0, 4, 2, 4},
                                                                 {2, 4, 0, 2}, {0, 2, 1, 2}, {1, 2, 0, 1}}
                                                : std::vector<P>{{0, 1, 0, 1}};
        size_t pos = 0;
        for (const P& p : passes) {
          // The pass width is a ceiling division. For 23 columns with c0 = 4 and cs = 8: (23 - 4 +
          // 7) / 8 = 3, which is columns 4, 12 and 20.
          const int pw = (23 - p.c0 + p.cs - 1) / p.cs;
          if (pw <= 0) continue;
          // Each pass starts against a zero previous row, as the first row of a picture does.
          std::vector<uint8_t> prev(pw * 3, 0);
          for (int y = p.r0; y < 13; y += p.rs) {
            ASSERT_LT(pos + pw * 3, rows.size() + 0);
            const uint8_t t = rows[pos];
            // When the set has exactly one bit and that bit is not bit 0, every row must use the
            // filter type of that bit.
            if (set != 0 && (set & (set - 1)) == 0 && set != 1) {
              ASSERT_EQ(1u << t, set);
            }
            std::vector<uint8_t> row(rows.begin() + pos + 1, rows.begin() + pos + 1 + pw * 3);
            UnfilterRow(t, row.data(), prev.data(), row.size(), 3);
            for (int i = 0; i < pw; ++i) {
              const Color c = b->GetPixel(p.c0 + i * p.cs, y);
              ASSERT_EQ(MakeColor(row[i * 3], row[i * 3 + 1], row[i * 3 + 2]), c)
                  << "set " << int(set) << " interlace " << int(interlace) << " at " << p.c0 + i * p.cs << "," << y;
            }
            prev = row;
            pos += 1 + pw * 3;
          }
        }
        // Every inflated byte must be used, so the stream holds no extra rows.
        EXPECT_EQ(pos, rows.size());
      }
    }
  }
}

// The chunk splitter at the boundary: zlib streams of 65534, 65535, 65536 and 131070 bytes give a
// chunk of 65535 data bytes for each whole share and a shorter last one, never an empty one. At
// level 0 deflate stores the input, adding 5 bytes per stored block and 6 for the zlib header and
// check value, so the input of each size is one of a few lengths.
TEST(PngWriter, IdatChunksAreFullButTheLastAtTheBoundary) {
  std::mt19937 rng(7);
  std::vector<uint8_t> input(140000);
  for (uint8_t& byte : input) byte = static_cast<uint8_t>(rng());
  auto split = [&](size_t n) {
    // SplitChunks starts at offset 8, so eight placeholder bytes come first and the writer appends
    // after them.
    MemoryStream out(std::vector<uint8_t>(8));  // where a file has its signature
    out.Seek(0, SeekOrigin::End);
    IdatWriter writer;
    // Level 0 makes the stream size predictable, and 65535 is the largest number of data bytes per
    // chunk.
    writer.DeflateBegin(out, 0, 65535);
    writer.DeflateToIdat(input.data(), n);
    writer.FlushIdat();
    writer.DeflateClose();
    return SplitChunks(out.Data());
  };
  for (size_t target : {size_t{65534}, size_t{65535}, size_t{65536}, size_t{131070}}) {
    SCOPED_TRACE(target);
    std::vector<pngtest::RawChunk> chunks;
    size_t n = 0;
    // Tries 1 to 6 stored blocks until the stream is exactly target bytes. For 65534, one block
    // gives an input of 65534 - 6 - 5 = 65523.
    for (size_t blocks = 1; blocks <= 6 && IdatData(chunks).size() != target; ++blocks) chunks = split(n = target - 6 - 5 * blocks);
    ASSERT_EQ(IdatData(chunks).size(), target) << "no input length gives a stream of this size";
    std::vector<size_t> sizes;
    for (const pngtest::RawChunk& c : chunks) {
      EXPECT_EQ(c.Type, "IDAT");
      sizes.push_back(c.Data.size());
    }
    // 131070 is 2 x 65535, which gives two full chunks and no rest. 65536 gives 65535 and then 1.
    const size_t full = target / 65535, rest = target % 65535;
    std::vector<size_t> want(full, 65535);
    if (rest) want.push_back(rest);
    EXPECT_EQ(sizes, want);
    EXPECT_EQ(Inflate(IdatData(chunks)), std::vector<uint8_t>(input.begin(), input.begin() + std::ptrdiff_t(n)));
  }
  // The picture writer cuts at 65535 bytes unless told otherwise.
  const auto chunks = SplitChunks(EncodeBitmap(RandomBitmap(200, 200, 3)));
  ASSERT_EQ(Types(chunks), (std::vector<std::string>{"IHDR", "IDAT", "IDAT", "IEND"}));
  EXPECT_EQ(chunks[1].Data.size(), 65535u);
}

TEST(PngWriter, LargerIdatLimit) {
  const Bitmap b = RandomBitmap(200, 200, 3);
  TPNGObject png;
  png.Assign(b);
  // The first chunk grows to 70000 bytes. The joined IDAT data still equals the default file's, so
  // the limit moves only the cuts.
  png.SetIdatLimit(70000);
  const auto chunks = SplitChunks(pngtest::SaveToBytes(png));
  ASSERT_EQ(Types(chunks), (std::vector<std::string>{"IHDR", "IDAT", "IDAT", "IEND"}));
  EXPECT_EQ(chunks[1].Data.size(), 70000u);
  EXPECT_EQ(IdatData(chunks), IdatData(SplitChunks(EncodeBitmap(b))));
}

}  // namespace
}  // namespace vexlo
