/*
 * Checks how many bytes a PNG row takes and how far apart its pixels start for each colour type
 * and depth, then that the seven Adam7 passes tile every picture size from 1x1 to 17x17. Each case
 * is traced against LineGeometryOf, BytesForPixels and the kAdam7Passes table.
 */
#include <gtest/gtest.h>

#include <vector>

#include "formats/png/adam7_passes.h"
#include "formats/png/png_geometry.h"

namespace vexlo {
namespace {

TEST(PngGeometry, BytesForPixelsAndLineGeometry) {
  struct Case {
    uint32_t width;
    uint8_t type, depth;
    uint64_t lineSize;
    uint32_t step;
  };
  // Width 10 at grey depth 1 is 10 bits, rounded up to 2 bytes with step 1; 720 RGB8 pixels take
  // 720 * 3 = 2160 bytes. Colour type 5 yields zero size and step, while zero width keeps its step
  // of 3.
  const Case cases[] = {
      {10, 0, 1, 2, 1},  {9, 0, 1, 2, 1},   {8, 0, 1, 1, 1},   {3, 0, 2, 1, 1},  {5, 0, 4, 3, 1},
      {7, 0, 8, 7, 1},   {7, 0, 16, 14, 2}, {5, 3, 1, 1, 1},   {5, 3, 4, 3, 1},  {5, 3, 8, 5, 1},
      {720, 2, 8, 2160, 3}, {4, 2, 16, 24, 6}, {4, 4, 8, 8, 2}, {4, 4, 16, 16, 4}, {4, 6, 8, 16, 4},
      {4, 6, 16, 32, 8}, {4, 5, 8, 0, 0},   {0, 2, 8, 0, 3},
  };
  for (const Case& c : cases) {
    const LineGeometry g = LineGeometryOf(c.width, c.type, c.depth);
    EXPECT_EQ(g.LineSize, c.lineSize) << c.width << " type " << int(c.type) << " depth " << int(c.depth);
    EXPECT_EQ(g.PixelStep, c.step) << c.width << " type " << int(c.type) << " depth " << int(c.depth);
  }
  // The widest header: no overflow in 64 bits.
  EXPECT_EQ(BytesForPixels(0xFFFFFFFFu, 6, 16), uint64_t{0xFFFFFFFFu} * 8);
}

TEST(PngGeometry, Adam7PassesCoverEveryPixelOnce) {
  for (uint32_t w = 1; w <= 17; ++w) {
    for (uint32_t h = 1; h <= 17; ++h) {
      std::vector<int> hits(w * h, 0);
      for (int pass = 0; pass < 7; ++pass) {
        const Adam7Pass& p = kAdam7Passes[pass];
        const uint32_t pw = Adam7PassWidth(w, pass);
        uint32_t counted = 0;
        // The expected pass width is found by walking the pass's columns directly, independent of
        // Adam7PassWidth's arithmetic.
        for (uint32_t x = p.FirstColumn; x < w; x += p.ColumnStep) ++counted;
        ASSERT_EQ(pw, counted) << "width " << w << " pass " << pass;
        for (uint32_t y = p.FirstRow; y < h; y += p.RowStep)
          for (uint32_t i = 0; i < pw; ++i) ++hits[y * w + p.FirstColumn + i * p.ColumnStep];
      }
      // Any count above one means two passes overlap, and a zero means a pixel no pass reaches.
      for (int n : hits) ASSERT_EQ(n, 1) << w << "x" << h;
    }
  }
  // The last pass spans every column, so the full 32-bit width must come back without wrapping.
  EXPECT_EQ(Adam7PassWidth(0xFFFFFFFFu, 6), 0xFFFFFFFFu);
  // Pass 1 starts at column 4, so a 4-wide picture has no pixel in it and a 5-wide one has a
  // single pixel.
  EXPECT_EQ(Adam7PassWidth(4, 1), 0u);
  EXPECT_EQ(Adam7PassWidth(5, 1), 1u);
}

}  // namespace
}  // namespace vexlo
