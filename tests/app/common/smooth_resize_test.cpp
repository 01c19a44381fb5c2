/*
 * Tests SmoothResize, which fills a destination bitmap from a source by blending each output
 * pixel's four nearest source pixels with 15-bit fixed-point weights. A hand-traced 2x2 to 3x3
 * case pins exact bytes. The other cases check that a uniform colour comes out unchanged, that
 * every output channel lies between its four source neighbours, that a same-size resize still
 * blends, that very wide sources keep a correct step, and how empty and 32-bit sources are
 * handled. Sources are written byte by byte through ScanLine, three bytes per pixel in 24-bit.
 */
#include "app/common/smooth_resize.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>

namespace vexlo {
namespace {

// Every byte comes from a Mersenne twister seeded with a fixed value, so each run builds the same
// picture; only the low byte of each draw is kept.
Bitmap RandomBitmap(int w, int h, uint32_t seed) {
  Bitmap b(w, h, PixelFormat::pf24bit);
  std::mt19937 rng(seed);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w * 3; ++x) b.ScanLine(y)[x] = static_cast<uint8_t>(rng());
  return b;
}

TEST(SmoothResize, HandComputedTwoByTwoToThreeByThree) {
  // Source 2x2, one channel pattern per pixel: TL 0, TR 100, BL 200, BR 40 (blue),
  // green and red are the blue plus 1 and plus 2.
  Bitmap src(2, 2, PixelFormat::pf24bit);
  // v gives the blue byte; green and red add c = 1 and 2, so the top-left red byte is 0 + 2 = 2,
  // as the last case expects.
  const uint8_t v[2][2] = {{0, 100}, {200, 40}};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x)
      for (int c = 0; c < 3; ++c) src.ScanLine(y)[x * 3 + c] = static_cast<uint8_t>(v[y][x] + c);
  Bitmap dst(3, 3, PixelFormat::pf24bit);
  SmoothResize(src, dst);
  // StepX = StepY = (1 << 15) div 3 = 10922; positions 0, 10922, 21844.
  //   FX = FY = 10922: WTR = 10922 * 21846 >> 15 = 7281, WTL = 21846 - 7281 = 14565,
  //   WBR = 10922 * 10922 >> 15 = 3640, WBL = 10922 - 3640 = 7282.
  // Pixel (1, 1), blue: (0*14565 + 100*7281 + 200*7282 + 40*3640) >> 15 = 71.
  //   green: (1*14565 + 101*7281 + 201*7282 + 41*3640) >> 15 = 72 (1 + 71.x).
  // Pixel (1, 0), FY = 0: WTR = 10922 * 32768 >> 15 = 10922, WTL = 21846 -> 100*10922 >> 15 = 33.
  // Pixel (0, 1), FX = 0: WTL = 21846, WBL = 10922 -> 200*10922 >> 15 = 66.
  // Pixel (2, 2): FX = FY = 21844: WTR = 21844 * 10924 >> 15 = 7282, WTL = 3642,
  //   WBR = 21844 * 21844 >> 15 = 14561, WBL = 7283:
  //   (0*3642 + 100*7282 + 200*7282 + 40*14562) >> 15 = 84.
  struct Case {
    int x, y, c;
    int value;
  };
  // (0, 0) sits at position 0 with zero fractions, so it copies the top-left source pixel exactly:
  // blue 0, red 2.
  const Case cases[] = {{0, 0, 0, 0}, {1, 1, 0, 71}, {1, 1, 1, 72}, {1, 0, 0, 33},
                        {0, 1, 0, 66}, {2, 2, 0, 84}, {0, 0, 2, 2}};
  for (const auto& k : cases) EXPECT_EQ(dst.ScanLine(k.y)[k.x * 3 + k.c], k.value) << k.x << "," << k.y;
}

TEST(SmoothResize, UniformColourStaysExact) {
  // The last two shapes have a single source column or row, so the horizontal or vertical step, (1
  // - 1) << 15 divided by 5, is zero.
  for (auto [sw, sh, dw, dh] : {std::array{720, 480, 198, 132}, std::array{3, 5, 17, 2},
                                std::array{1, 1, 4, 4}, std::array{1, 9, 5, 5}, std::array{9, 1, 5, 5}}) {
    Bitmap src(sw, sh, PixelFormat::pf24bit);
    for (int y = 0; y < sh; ++y)
      for (int x = 0; x < sw; ++x) {
        src.ScanLine(y)[x * 3] = 12;
        src.ScanLine(y)[x * 3 + 1] = 200;
        src.ScanLine(y)[x * 3 + 2] = 255;
      }
    Bitmap dst(dw, dh, PixelFormat::pf24bit);
    SmoothResize(src, dst);
    // Exact output needs the four weights to add up to 1 << 15, as they do in the hand-traced case
    // (14565 + 7281 + 7282 + 3640 = 32768); then 255 stays 255 rather than rounding down.
    for (int y = 0; y < dh; ++y)
      for (int x = 0; x < dw; ++x) {
        ASSERT_EQ(dst.ScanLine(y)[x * 3], 12);
        ASSERT_EQ(dst.ScanLine(y)[x * 3 + 1], 200);
        ASSERT_EQ(dst.ScanLine(y)[x * 3 + 2], 255);
      }
  }
}

TEST(SmoothResize, OutputLiesWithinItsFourNeighbours) {
  const Bitmap src = RandomBitmap(720, 480, 11);
  Bitmap dst(198, 132, PixelFormat::pf24bit);
  SmoothResize(src, dst);
  // Uses the step the hand-traced comment gives: (source size - 1) << 15 divided by the
  // destination size, computed in 64 bits.
  const int64_t stepX = (int64_t{719} << 15) / 198, stepY = (int64_t{479} << 15) / 132;
  for (int i = 0; i < 132; ++i)
    for (int j = 0; j < 198; ++j) {
      // Top-left source pixel of output (j, i); for the last j, 197 times the step, shifted right
      // by 15, gives column 715, so x + 1 and y + 1 stay inside the source.
      const int x = static_cast<int>((j * stepX) >> 15), y = static_cast<int>((i * stepY) >> 15);
      for (int c = 0; c < 3; ++c) {
        // The weights are never negative, so a blend can't leave the range of the four bytes it
        // mixes.
        int lo = 255, hi = 0;
        for (int dy = 0; dy < 2; ++dy)
          for (int dx = 0; dx < 2; ++dx) {
            const int v = src.ScanLine(y + dy)[(x + dx) * 3 + c];
            lo = std::min(lo, v);
            hi = std::max(hi, v);
          }
        const int out = dst.ScanLine(i)[j * 3 + c];
        ASSERT_GE(out, lo) << j << "," << i;
        ASSERT_LE(out, hi) << j << "," << i;
      }
    }
}

// At its own size the step is 15 << 15 divided by 16 = 30720, less than one pixel, so later pixels
// fall between source pixels and blend; only (0, 0), with zero fractions, copies exactly.
TEST(SmoothResize, OwnSizeIsNotReproducedExactly) {
  const Bitmap src = RandomBitmap(16, 8, 5);
  Bitmap dst(16, 8, PixelFormat::pf24bit);
  SmoothResize(src, dst);
  EXPECT_EQ(dst.ScanLine(0)[0], src.ScanLine(0)[0]);
  bool differs = false;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 48; ++x) differs |= dst.ScanLine(y)[x] != src.ScanLine(y)[x];
  EXPECT_TRUE(differs);
}

// The step is 69999 << 15 divided by 4, so the four outputs sample columns 0, 17499, 34999 and
// 52499 together with their right neighbours, which all lie on the same side of column 20000.
TEST(SmoothResize, WidePicturesDoNotOverflow) {
  // (sw - 1) << 15 passes 32 bits from 65537 columns on.
  Bitmap src(70000, 1, PixelFormat::pf24bit);
  for (int x = 0; x < 70000; ++x) src.ScanLine(0)[x * 3] = x < 20000 ? 0 : 255;
  Bitmap dst(4, 1, PixelFormat::pf24bit);
  SmoothResize(src, dst);
  EXPECT_EQ(dst.ScanLine(0)[0], 0);
  EXPECT_EQ(dst.ScanLine(0)[3], 0);
  EXPECT_EQ(dst.ScanLine(0)[6], 255);
  EXPECT_EQ(dst.ScanLine(0)[9], 255);
}

TEST(SmoothResize, EmptySourceAndOtherFormats) {
  // A default-constructed Bitmap has no pixels; SmoothResize then leaves the destination as it
  // was, 32-bit format included.
  Bitmap empty;
  Bitmap dst(4, 4, PixelFormat::pf32bit);
  SmoothResize(empty, dst);
  EXPECT_EQ(dst.GetPixelFormat(), PixelFormat::pf32bit);  // untouched

  // A 32-bit source keeps its format and its fourth bytes.
  Bitmap src32(2, 2, PixelFormat::pf32bit);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) {
      uint8_t* p = src32.ScanLine(y) + x * 4;
      p[0] = 10;
      p[1] = 20;
      p[2] = 30;
      p[3] = 77;
    }
  // The source is uniform, so every destination pixel gets exactly its colour bytes; the
  // destination comes back as 24-bit, while the source still reads as 32-bit with its fourth byte
  // intact.
  SmoothResize(src32, dst);
  EXPECT_EQ(src32.GetPixelFormat(), PixelFormat::pf32bit);
  EXPECT_EQ(src32.ScanLine(1)[7], 77);
  EXPECT_EQ(dst.GetPixelFormat(), PixelFormat::pf24bit);
  EXPECT_EQ(dst.ScanLine(3)[9], 10);
  EXPECT_EQ(dst.ScanLine(3)[10], 20);
  EXPECT_EQ(dst.ScanLine(3)[11], 30);
}

}  // namespace
}  // namespace vexlo
