/*
 * Checks the drawing routines on Bitmap targets: filling, same-size copies, stretched copies,
 * masked stretches, raster operations, mirroring and key-colour transparency. Most sources come
 * from Coordinates, which stores each pixel's own column in red and its row in green, so reading a
 * target pixel back shows which source pixel reached it. Stretches sample at pixel centres: offset
 * i of a target span D wide reads offset (2i+1)*S/(2D) of a source span S wide, using integer
 * division. Target pixels that map outside the target or outside the source keep their bytes, and
 * a seeded random test holds StretchBlt to this rule byte for byte.
 */
#include "platform/canvas.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/exceptions.h"
#include "support/test_seed.h"

namespace vexlo {
namespace {

// A w x h 24-bit bitmap whose pixel (x, y) has red x, green y, blue 7.
Bitmap Coordinates(int w, int h, PixelFormat pf = PixelFormat::pf24bit) {
  Bitmap b(w, h, pf);
  // Red and green are truncated to uint8_t, so they equal the position only while both sides stay
  // at most 256; these tests use at most 5.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b.SetPixel(x, y, MakeColor(uint8_t(x), uint8_t(y), 7));
  return b;
}

TEST(Canvas, FillRectClipsToTheBitmap) {
  Bitmap b(4, 3, PixelFormat::pf32bit);
  // The rectangle runs left, top, right, bottom, so it spans columns -5..1 and rows 1..9, and
  // clips to columns 0..1 and rows 1..2 of the 4 x 3 bitmap.
  FillRect(b, MakeRect(-5, 1, 2, 10), MakeColor(9, 8, 7));
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x)
      EXPECT_EQ(b.GetPixel(x, y), (y >= 1 && x < 2) ? MakeColor(9, 8, 7) : kColorBlack) << x << "," << y;
  // Byte 3 is the fourth byte of the 32-bit pixel at (0,1); it reads 0 after the fill.
  EXPECT_EQ(b.ScanLine(1)[3], 0);
  Bitmap eight(2, 2, PixelFormat::pf8bit);
  // An 8-bit indexed target is refused with an exception rather than filled.
  EXPECT_THROW(FillRect(eight, MakeRect(0, 0, 1, 1), 0), EInvalidGraphicOperation);
}

TEST(Canvas, SameSizeCopyIsExactAndClipped) {
  Bitmap src = Coordinates(5, 4);
  Bitmap dst(4, 4, PixelFormat::pf24bit);
  // The source lands with its origin at (-1, 2), so target (x, y) takes source (x + 1, y - 2), and
  // the source's first column falls off the left edge.
  DrawBitmap(dst, -1, 2, src);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      // Example: target (0,2) takes source (1,0) and must read red 1, green 0; rows 0 and 1 stay
      // the initial black.
      Color want = (y >= 2 && x + 1 < 5) ? MakeColor(uint8_t(x + 1), uint8_t(y - 2), 7) : kColorBlack;
      EXPECT_EQ(dst.GetPixel(x, y), want) << x << "," << y;
    }
}

TEST(Canvas, StretchSamplesPixelCentres) {
  struct Case {
    int src_len, dst_len;
    std::vector<int> columns;  // source column of each target column
  };
  // Each expected column is (2i+1)*src/(2*dst) with integer division; for 3 -> 7, column 4 gives
  // 9*3/14 = 1 and column 5 gives 11*3/14 = 2.
  const Case cases[] = {
      {2, 4, {0, 0, 1, 1}},        // doubling
      {4, 2, {1, 3}},              // halving takes the second of each pair
      {3, 2, {0, 2}},              // (2i+1)*3/4 = 0, 2
      {3, 7, {0, 0, 1, 1, 1, 2, 2}},
      {5, 1, {2}},                 // one column: the centre
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.src_len) + " -> " + std::to_string(c.dst_len));
    Bitmap src = Coordinates(c.src_len, 1);
    Bitmap dst(c.dst_len, 1, PixelFormat::pf24bit);
    StretchCopy(dst, MakeRect(0, 0, c.dst_len, 1), src, MakeRect(0, 0, c.src_len, 1));
    // Red holds the source column, so it names the column that was sampled.
    for (int x = 0; x < c.dst_len; ++x) EXPECT_EQ(ColorRed(dst.GetPixel(x, 0)), c.columns[size_t(x)]) << x;
  }
}

TEST(Canvas, StretchFromIndexedAndToThirtyTwoBits) {
  Bitmap src(2, 2, PixelFormat::pf4bit);
  src.SetPalette({MakeQuad(10, 20, 30), MakeQuad(40, 50, 60)});
  // The high nibble is pixel 0, so 0x01 gives (0,1) entry 0 and (1,1) entry 1; all other bytes are
  // 0, so the other pixels use entry 0.
  src.ScanLine(1)[0] = 0x01;  // (1,1) = entry 1
  Bitmap dst(4, 4, PixelFormat::pf32bit);
  StretchCopy(dst, MakeRect(0, 0, 4, 4), src, MakeRect(0, 0, 2, 2));
  EXPECT_EQ(dst.GetPixel(0, 0), MakeColor(10, 20, 30));
  EXPECT_EQ(dst.GetPixel(3, 3), MakeColor(40, 50, 60));
  // With a 2x stretch, target (2,2) to (3,3) sample source (1,1), while (1,2) samples source
  // (0,1), which is entry 0.
  EXPECT_EQ(dst.GetPixel(2, 2), MakeColor(40, 50, 60));
  EXPECT_EQ(dst.GetPixel(1, 2), MakeColor(10, 20, 30));
}

TEST(Canvas, SourceRectOutsideTheSourceLeavesTargetPixels) {
  Bitmap src = Coordinates(2, 2);
  Bitmap dst(4, 1, PixelFormat::pf24bit);
  FillRect(dst, MakeRect(0, 0, 4, 1), kColorWhite);
  StretchCopy(dst, MakeRect(0, 0, 4, 1), src, MakeRect(0, 0, 4, 1));  // columns 2, 3 do not exist
  // Target column 1 samples source column 1 of row 0: red 1, green 0.
  EXPECT_EQ(dst.GetPixel(1, 0), MakeColor(1, 0, 7));
  EXPECT_EQ(dst.GetPixel(2, 0), kColorWhite);
  EXPECT_EQ(dst.GetPixel(3, 0), kColorWhite);
  // Empty or inverted rectangles draw nothing.
  StretchCopy(dst, MakeRect(3, 0, 1, 1), src, MakeRect(0, 0, 2, 2));
  // Right 1 lies left of Left 3, so the target rectangle is inverted and pixel 3 keeps its white.
  EXPECT_EQ(dst.GetPixel(3, 0), kColorWhite);
}

TEST(Canvas, MaskedStretchKeepsTargetWhereMaskIsOne) {
  Bitmap src = Coordinates(2, 2);
  Bitmap mask(2, 2, PixelFormat::pf1bit);
  // 0x40 is bit 6, the second pixel of the row; 0x80 is the first.
  mask.ScanLine(0)[0] = 0x40;  // (1,0) masked
  mask.ScanLine(1)[0] = 0x80;  // (0,1) masked
  Bitmap dst(4, 4, PixelFormat::pf24bit);
  FillRect(dst, MakeRect(0, 0, 4, 4), kColorWhite);
  StretchDrawMasked(dst, MakeRect(0, 0, 4, 4), src, MakeRect(0, 0, 2, 2), mask);
  EXPECT_EQ(dst.GetPixel(0, 0), MakeColor(0, 0, 7));
  // Target (3,0) samples source (1,0), which the mask marks, so the white fill stays; (0,3)
  // likewise samples the masked (0,1).
  EXPECT_EQ(dst.GetPixel(3, 0), kColorWhite);
  EXPECT_EQ(dst.GetPixel(0, 3), kColorWhite);
  EXPECT_EQ(dst.GetPixel(3, 3), MakeColor(1, 1, 7));
}

TEST(Canvas, RasterOps) {
  const struct {
    RasterOp op;
    // Per byte: 0x0F AND 0x3C = 0x0C, XOR = 0x33, OR = 0x3F, and NOT 0x3C = 0xC3 regardless of the
    // target.
    uint8_t expected;  // target 0x0F combined with source 0x3C
  } cases[] = {{RasterOp::SrcCopy, 0x3C},   {RasterOp::SrcAnd, 0x0C},    {RasterOp::SrcInvert, 0x33},
               {RasterOp::SrcPaint, 0x3F},  {RasterOp::NotSrcCopy, 0xC3}};
  for (const auto& c : cases) {
    Bitmap src(1, 1, PixelFormat::pf24bit);
    src.SetPixel(0, 0, MakeColor(0x3C, 0x3C, 0x3C));
    Bitmap dst(1, 1, PixelFormat::pf32bit);
    FillRect(dst, MakeRect(0, 0, 1, 1), MakeColor(0x0F, 0x0F, 0x0F));
    StretchBlt(dst, MakeRect(0, 0, 1, 1), src, MakeRect(0, 0, 1, 1), c.op);
    EXPECT_EQ(dst.GetPixel(0, 0), MakeColor(c.expected, c.expected, c.expected)) << int(c.op);
  }
  // Icon composition: white, AND the mask, XOR the colour image.
  Bitmap mask(2, 1, PixelFormat::pf1bit);
  mask.SetPalette({MakeQuad(0, 0, 0), MakeQuad(255, 255, 255)});
  // Mask pixel 0 takes palette entry 1, white; pixel 1 takes entry 0, black.
  mask.ScanLine(0)[0] = 0x80;  // pixel 0 transparent
  Bitmap colour(2, 1, PixelFormat::pf24bit);
  colour.SetPixel(1, 0, MakeColor(10, 20, 30));
  Bitmap icon(2, 1, PixelFormat::pf24bit);
  FillRect(icon, MakeRect(0, 0, 2, 1), kColorWhite);
  StretchBlt(icon, MakeRect(0, 0, 2, 1), mask, MakeRect(0, 0, 2, 1), RasterOp::SrcAnd);
  StretchBlt(icon, MakeRect(0, 0, 2, 1), colour, MakeRect(0, 0, 2, 1), RasterOp::SrcInvert);
  // Pixel 0: white AND white stays white, then XOR with the colour image's untouched black leaves
  // white.
  EXPECT_EQ(icon.GetPixel(0, 0), kColorWhite);
  // Pixel 1: white AND black gives black, then XOR with (10,20,30) gives that colour.
  EXPECT_EQ(icon.GetPixel(1, 0), MakeColor(10, 20, 30));
}

// Random sources of every depth stretched by every operation onto random targets, mirrored
// along either axis or both or not at all, against the sampling rule of canvas.h applied pixel
// by pixel: every byte of every row, those left alone included.
TEST(Canvas, StretchBltFollowsItsSamplingRuleByteForByte) {
  // The seed is printed on failure so a failing round can be replayed.
  const uint32_t seed = test::TestSeed();
  std::mt19937 rng(seed);
  auto in = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const PixelFormat sources[] = {PixelFormat::pf1bit,  PixelFormat::pf4bit,  PixelFormat::pf8bit, PixelFormat::pf15bit,
                                 PixelFormat::pf16bit, PixelFormat::pf24bit, PixelFormat::pf32bit};
  const RasterOp ops[] = {RasterOp::SrcCopy, RasterOp::SrcAnd, RasterOp::SrcInvert, RasterOp::SrcPaint,
                          RasterOp::NotSrcCopy};
  for (int round = 0; round < 2000; ++round) {
    Bitmap source(in(1, 40), in(1, 40), sources[in(0, 6)]);
    if (IsIndexed(source.GetPixelFormat())) {
      // A full-size palette covers every index the random bytes can form.
      std::vector<RGBQuad> palette(size_t(MaxPaletteSize(source.GetPixelFormat())));
      for (RGBQuad& q : palette) q = MakeQuad(uint8_t(rng()), uint8_t(rng()), uint8_t(rng()));
      source.SetPalette(palette);
    }
    for (int y = 0; y < source.Height(); ++y)
      for (int64_t i = 0; i < source.RowBytes(); ++i) source.ScanLine(y)[i] = uint8_t(rng());
    Bitmap target(in(1, 40), in(1, 40), in(0, 1) ? PixelFormat::pf24bit : PixelFormat::pf32bit);
    // Bytes per target pixel; the model touches only these bytes, never row padding.
    const int tb = target.GetPixelFormat() == PixelFormat::pf24bit ? 3 : 4;
    for (int y = 0; y < target.Height(); ++y)
      for (int64_t i = 0; i < target.RowBytes(); ++i) target.ScanLine(y)[i] = uint8_t(rng());
    // Ranges reach below zero and past the bitmaps, so the rectangles can be clipped, empty or
    // inverted.
    const Rect dest = MakeRect(in(-30, 50), in(-30, 50), in(-30, 90), in(-30, 90));
    const Rect src = MakeRect(in(-10, 30), in(-10, 30), in(-10, 60), in(-10, 60));
    const RasterOp op = ops[in(0, 4)];
    // The first flag mirrors across the X axis, the second down the Y axis.
    const Mirror mirror{in(0, 1) == 1, in(0, 1) == 1};

    // The model starts as a copy of the target, so pixels it skips must match the untouched
    // target.
    Bitmap expected(target);
    if (!dest.IsEmpty() && !src.IsEmpty())
      for (int y = std::max(dest.Top, 0); y < std::min(dest.Bottom, target.Height()); ++y)
        for (int x = std::max(dest.Left, 0); x < std::min(dest.Right, target.Width()); ++x) {
          // Offsets are worked in 64 bits; for a span 4 wide onto 2 source columns, offset 3 gives
          // 7*2/8 = 1.
          const int kx = int((2 * int64_t(x - dest.Left) + 1) * src.Width() / (2 * int64_t(dest.Width())));
          const int ky = int((2 * int64_t(y - dest.Top) + 1) * src.Height() / (2 * int64_t(dest.Height())));
          // Mirroring counts the offset back from the source rectangle's right edge, so offset 0
          // reads column Right - 1.
          const int sx = mirror.X ? src.Right - 1 - kx : src.Left + kx;
          const int sy = mirror.Y ? src.Bottom - 1 - ky : src.Top + ky;
          // Samples outside the source bitmap leave the target pixel as it was.
          if (sx < 0 || sy < 0 || sx >= source.Width() || sy >= source.Height()) continue;
          const Color c = source.GetPixel(sx, sy);
          // Only a 32-bit source carries a fourth byte; other depths contribute 0 there, and a
          // 24-bit target never uses it.
          const uint8_t fourth = source.GetPixelFormat() == PixelFormat::pf32bit ? source.ScanLine(sy)[4 * sx + 3] : 0;
          // Ordered as the pixel's bytes lie in memory: blue, green, red, then the fourth byte.
          const uint8_t s[4] = {ColorBlue(c), ColorGreen(c), ColorRed(c), fourth};
          uint8_t* t = expected.ScanLine(y) + int64_t(x) * tb;
          for (int k = 0; k < tb; ++k) {
            switch (op) {
              case RasterOp::SrcCopy: t[k] = s[k]; break;
              case RasterOp::SrcAnd: t[k] &= s[k]; break;
              case RasterOp::SrcInvert: t[k] ^= s[k]; break;
              case RasterOp::SrcPaint: t[k] |= s[k]; break;
              case RasterOp::NotSrcCopy: t[k] = uint8_t(~s[k]); break;
            }
          }
        }
    StretchBlt(target, dest, source, src, op, mirror);
    int wrong = 0;
    for (int y = 0; y < target.Height(); ++y)
      for (int64_t i = 0; i < int64_t(target.Width()) * tb; ++i) wrong += target.ScanLine(y)[i] != expected.ScanLine(y)[i];
    // Round, mirroring and seed together reproduce the failing case.
    ASSERT_EQ(wrong, 0) << "round " << round << (mirror.X ? ", mirrored across" : "")
                        << (mirror.Y ? ", mirrored down" : "") << ", seed " << seed;
  }
}

TEST(Canvas, TransparentBitmapDrawSkipsItsKeyColour) {
  Bitmap src = Coordinates(3, 1);
  // (1,0,7) is exactly source pixel 1, so only that pixel should be skipped.
  src.SetTransparentColor(MakeColor(1, 0, 7));
  src.SetTransparent(true);
  Bitmap dst(3, 1, PixelFormat::pf24bit);
  FillRect(dst, MakeRect(0, 0, 3, 1), kColorWhite);
  src.Draw(dst, MakeRect(0, 0, 3, 1));
  EXPECT_EQ(dst.GetPixel(0, 0), MakeColor(0, 0, 7));
  EXPECT_EQ(dst.GetPixel(1, 0), kColorWhite);
  EXPECT_EQ(dst.GetPixel(2, 0), MakeColor(2, 0, 7));
}

}  // namespace
}  // namespace vexlo
