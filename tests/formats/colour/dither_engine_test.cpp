/*
 * Tests the dither engines through their public steps. DitherGrey and DitherRows push whole rows
 * through an engine, while other tests call DitherPixel, Column and EndRow by hand to follow the
 * serpentine walk. The checks cover exact Floyd-Steinberg error rows, agreement between two
 * lookups, grey averages, and coverage of every pixel by each method that MakeDitherEngine
 * accepts.
 */
#include "formats/colour/dither_engine.h"

#include <gtest/gtest.h>

#include <random>

#include "formats/colour/fixed_palettes.h"
#include "formats/colour/palette_reduction.h"

namespace vexlo {
namespace {

// Runs an engine over a uniform grey picture and returns the indices.
std::vector<std::vector<int>> DitherGrey(TDitherEngine& engine, int grey, int width, int height) {
  // Each source row holds 3 bytes per pixel, all set to the same grey.
  std::vector<std::vector<uint8_t>> src(height, std::vector<uint8_t>(3 * width, grey));
  // 0xEE is a marker: it is above any index these palettes give, so a pixel the engine skips stays
  // visible.
  std::vector<std::vector<uint8_t>> dst(height, std::vector<uint8_t>(width, 0xEE));
  std::vector<const uint8_t*> s;
  std::vector<uint8_t*> d;
  for (int y = 0; y < height; ++y) {
    s.push_back(src[y].data());
    d.push_back(dst[y].data());
  }
  DitherRows(engine, s.data(), d.data(), height);
  std::vector<std::vector<int>> out;
  for (auto& row : dst) out.emplace_back(row.begin(), row.end());
  return out;
}

TEST(DitherEngine, NearestColourWalksSerpentine) {
  TMonochromeLookup lookup;
  TDitherEngine engine(3, &lookup);
  // A new engine starts at column 0 walking right; DitherPixel moves Column one step in the
  // current direction.
  EXPECT_EQ(engine.Step(), 1);
  EXPECT_EQ(engine.Column(), 0);
  uint8_t r, g, b;
  engine.DitherPixel(0, 0, 0, r, g, b);
  EXPECT_EQ(engine.Column(), 1);
  // EndRow flips Step and moves to the far end of the next row: for width 3 that is column 2, then
  // back to column 0.
  engine.EndRow();
  EXPECT_EQ(engine.Step(), -1);
  EXPECT_EQ(engine.Column(), 2);
  engine.EndRow();
  EXPECT_EQ(engine.Step(), 1);
  EXPECT_EQ(engine.Column(), 0);
}

TEST(DitherEngine, RowWidthOneStartsAtColumnZeroEitherWay) {
  TMonochromeLookup lookup;
  // With width 1 both ends of a row are column 0, so the direction flip must never move the column
  // out of range.
  TFloydSteinbergDitherer engine(1, &lookup);
  for (int row = 0; row < 4; ++row) {
    EXPECT_EQ(engine.Column(), 0) << row;
    uint8_t r, g, b;
    engine.DitherPixel(100, 100, 100, r, g, b);
    engine.EndRow();
  }
}

// Hand-worked: grey 100, width 3, black and white. Row 0 walks left to right
// over cells 0..2 and leaves cell 3; row 1 walks right to left over cells 4..2
// and leaves cell 1. (-769 + 0) / 16 truncates to -48: floor division would
// give -49 and a cell 2 of -302.
TEST(FloydSteinberg, HandWorkedGrey100) {
  TMonochromeLookup lookup;
  TFloydSteinbergDitherer engine(3, &lookup);
  std::vector<const uint8_t*> rows;
  // Nine bytes form one row of three pixels, each 100 on all channels.
  const std::vector<uint8_t> grey(9, 100);
  std::vector<uint8_t> out0(3), out1(3);
  const uint8_t* src[1] = {grey.data()};
  uint8_t* dst0[1] = {out0.data()};
  DitherRows(engine, src, dst0, 1);
  EXPECT_EQ(out0, (std::vector<uint8_t>{0, 1, 0}));
  // The channels are equal and the lookup is monochrome, so all three error rows hold the same
  // five cells.
  for (int c = 0; c < 3; ++c)
    EXPECT_EQ(engine.ErrRow(c), (std::vector<int32_t>{300, 167, -299, 149, 0})) << c;
  uint8_t* dst1[1] = {out1.data()};
  // The second call continues from the engine's state, so this row walks right to left and adds to
  // the errors left by row 0.
  DitherRows(engine, src, dst1, 1);
  EXPECT_EQ(out1, (std::vector<uint8_t>{0, 1, 0}));
  for (int c = 0; c < 3; ++c)
    EXPECT_EQ(engine.ErrRow(c), (std::vector<int32_t>{300, 88, -296, 194, 300})) << c;
}

TEST(FloydSteinberg, FastLookupOverBlackWhiteMatchesMonochrome) {
  const ColorPalette bw = BlackWhitePalette();
  // The greys include both extremes and the pair 127 and 128, so both lookups must place the same
  // pixels on each side of mid grey.
  for (int grey : {1, 37, 100, 127, 128, 200, 254}) {
    TFastColorLookup fast(bw);
    TMonochromeLookup mono;
    TFloydSteinbergDitherer a(7, &fast), b(7, &mono);
    EXPECT_EQ(DitherGrey(a, grey, 7, 5), DitherGrey(b, grey, 7, 5)) << grey;
  }
}

// Uniform greys: the share of white pixels tracks the grey level.
TEST(FloydSteinberg, UniformGreyAveragesOut) {
  struct Case {
    int grey;
    int whites;  // of 16 x 16
  };
  // Over 256 pixels the expected white count equals the grey level: 0 gives none, 255 gives all
  // 256, and 128 gives half.
  for (const Case c : {Case{0, 0}, Case{255, 256}, Case{128, 128}, Case{64, 64}, Case{192, 192}}) {
    TMonochromeLookup lookup;
    TFloydSteinbergDitherer engine(16, &lookup);
    int whites = 0;
    for (const auto& row : DitherGrey(engine, c.grey, 16, 16))
      for (int v : row) whites += v;
    // Error diffusion leaves a small residue at the picture edges, so the count may miss by up to
    // 4.
    EXPECT_NEAR(whites, c.whites, 4) << c.grey;
  }
}

TEST(FloydSteinberg, ExactPaletteColoursGiveNoError) {
  TGrayScaleLookup lookup;
  TFloydSteinbergDitherer engine(5, &lookup);
  // The grey lookup has an entry for 77, so each pixel maps to itself and the error spread is
  // zero.
  const auto out = DitherGrey(engine, 77, 5, 3);
  for (const auto& row : out)
    for (int v : row) EXPECT_EQ(v, 77);
  for (int c = 0; c < 3; ++c)
    for (int32_t cell : engine.ErrRow(c)) EXPECT_EQ(cell, 0);
}

// Every engine covers each pixel exactly once and stays within its rows.
TEST(DitherEngines, EveryMethodWritesEveryPixel) {
  std::mt19937 rng(1234);
  // Methods 0 to 6 are all valid. Widths 1 to 3 are narrower than the kernels' two- and
  // three-column offsets.
  for (int method = 0; method <= 6; ++method) {
    for (int width : {1, 2, 3, 17}) {
      const int height = 5;
      std::vector<std::vector<uint8_t>> src(height, std::vector<uint8_t>(3 * width));
      for (auto& row : src)
        for (auto& v : row) v = static_cast<uint8_t>(rng());
      std::vector<std::vector<uint8_t>> dst(height, std::vector<uint8_t>(width, 0xEE));
      std::vector<const uint8_t*> s;
      std::vector<uint8_t*> d;
      for (int y = 0; y < height; ++y) {
        s.push_back(src[y].data());
        d.push_back(dst[y].data());
      }
      TFastColorLookup lookup(FourGrayPalette());
      auto engine = MakeDitherEngine(method, width, &lookup);
      ASSERT_TRUE(engine);
      DitherRows(*engine, s.data(), d.data(), height);
      for (const auto& row : dst)
        for (uint8_t v : row) EXPECT_LT(v, 4) << "method " << method << " width " << width;
    }
  }
  TMonochromeLookup lookup;
  // An unknown method gives no engine rather than a fallback.
  EXPECT_EQ(MakeDitherEngine(7, 4, &lookup), nullptr);
}

// A mid grey over black and white is diffused by every engine, not thresholded.
TEST(DitherEngines, KernelsDiffuseMidGrey) {
  for (int method = 1; method <= 6; ++method) {
    TMonochromeLookup lookup;
    auto engine = MakeDitherEngine(method, 20, &lookup);
    int whites = 0;
    for (const auto& row : DitherGrey(*engine, 128, 20, 20))
      for (int v : row) whites += v;
    // A threshold would make a uniform 128 picture all black or all white, giving 0 or 400;
    // diffusion keeps roughly half of the 400 pixels white.
    EXPECT_NEAR(whites, 200, 20) << method;
  }
}

}  // namespace
}  // namespace vexlo
