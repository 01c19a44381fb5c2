/*
 * Checks the colour lookups, each of which maps an RGB triple to a palette index through MapColor
 * and writes the chosen entry's colour back through three out parameters. Tables of cases run
 * through ExpectCases test the fixed lookups (two-level, the 216-entry web cube and grey) at their
 * thresholds. The palette-backed TFastColorLookup is tested for its 5-5-5 cell cache, which fills
 * a cell on its first query and then gives that answer to every later colour in the cell, and for
 * ties, an empty palette and the 256-entry cap.
 */
#include "formats/colour/color_lookup.h"

#include <gtest/gtest.h>

#include "formats/colour/fixed_palettes.h"

namespace vexlo {
namespace {

struct LookupCase {
  int r, g, b;
  int index;
  int outR, outG, outB;
};

// Every case runs on the same lookup object, so the cases of a caching lookup see the cells that
// earlier cases filled.
void ExpectCases(TColorLookup& lookup, const std::vector<LookupCase>& cases) {
  for (const auto& c : cases) {
    // Starting the outputs at 1 exposes a value that MapColor failed to write, since no case in
    // this file expects 1.
    uint8_t r = 1, g = 1, b = 1;
    EXPECT_EQ(lookup.MapColor(c.r, c.g, c.b, r, g, b), c.index) << c.r << "," << c.g << "," << c.b;
    EXPECT_EQ(r, c.outR);
    EXPECT_EQ(g, c.outG);
    EXPECT_EQ(b, c.outB);
  }
}

// The worked sums fit weights 77, 150 and 29, which total 256, so grey v sums to 256 v. Grey 127
// gives exactly 32512 and stays at index 0; grey 128 gives 32768 and goes to index 1.
TEST(MonochromeLookup, SplitsAtWeightedSum32512) {
  TMonochromeLookup lookup;
  EXPECT_EQ(lookup.LookupSize(), 2);
  ExpectCases(lookup, {
                          {128, 128, 128, 1, 255, 255, 255},  // 32768 > 32512
                          {127, 127, 127, 0, 0, 0, 0},        // 32512
                          {0, 0, 0, 0, 0, 0, 0},
                          {255, 255, 255, 1, 255, 255, 255},
                          {255, 100, 0, 1, 255, 255, 255},  // 19635 + 15000 = 34635
                          {0, 0, 255, 0, 0, 0, 0},          // 7395
                      });
}

// For {100, 150, 252}, red 100 passes 48 and 99 for digit 2, green 150 is digit 3 and blue 252 is
// digit 5. That gives index 36 x 2 + 6 x 3 + 5 = 95, and colours of 51 per digit: 102, 153, 255.
TEST(NetscapeLookup, DigitThresholds) {
  TNetscapeColorLookup lookup;
  EXPECT_EQ(lookup.LookupSize(), 216);
  // Digit thresholds 48, 99, 150, 201, 252.
  const int thresholds[] = {48, 99, 150, 201, 252};
  for (int d = 0; d < 5; ++d) {
    // One below threshold d stays on red digit d; the threshold itself moves to digit d + 1, which
    // is 36 index steps further.
    EXPECT_EQ(WebColorIndex(thresholds[d] - 1, 0, 0), 36 * d);
    EXPECT_EQ(WebColorIndex(thresholds[d], 0, 0), 36 * (d + 1));
  }
  ExpectCases(lookup, {
                          {47, 47, 47, 0, 0, 0, 0},
                          {48, 0, 0, 36, 51, 0, 0},
                          {0, 48, 0, 6, 0, 51, 0},
                          {0, 0, 48, 1, 0, 0, 51},
                          {255, 255, 255, 215, 255, 255, 255},
                          {100, 150, 252, 36 * 2 + 6 * 3 + 5, 102, 153, 255},
                      });
}

// The results fit weights 77, 150 and 29 over 256, truncated: green 150 x 255 >> 8 = 149, blue 29
// x 255 >> 8 = 28, white 256 x 255 >> 8 = 255.
TEST(GrayScaleLookup, WeightedLevel) {
  TGrayScaleLookup lookup;
  ExpectCases(lookup, {
                          {255, 255, 255, 255, 255, 255, 255},
                          {255, 0, 0, 76, 76, 76, 76},   // 77*255 >> 8 = 76
                          {0, 255, 0, 149, 149, 149, 149},
                          {0, 0, 255, 28, 28, 28, 28},
                      });
}

TEST(FastColorLookup, FirstEntryOfACellWins) {
  ColorPalette palette(8, PaletteEntry{200, 0, 0, 0});
  // Red steps of 30 (0 to 210) put each entry in its own cell before entries 3 and 7 are
  // overwritten.
  for (int i = 0; i < 8; ++i) palette[i] = {static_cast<uint8_t>(30 * i), 0, 0, 0};
  palette[3] = {100, 50, 10, 0};
  palette[7] = {103, 54, 14, 0};  // same 5-5-5 cell as entry 3
  TFastColorLookup lookup(palette);
  EXPECT_EQ(lookup.LookupSize(), 8);
  // Entry 7's exact colour still returns entry 3, the lower index that the shared cell holds.
  ExpectCases(lookup, {{103, 54, 14, 3, 100, 50, 10}});
}

TEST(FastColorLookup, MissIsSearchedOnceAndCachedForTheCell) {
  const ColorPalette palette = {{112, 0, 0, 0}, {136, 0, 0, 0}};
  TFastColorLookup lookup(palette);
  // (120,0,0) and (127,0,0) share a cell, because both reds are 15 at five bits.
  const int cell = TFastColorLookup::CellOf(120, 0, 0);
  // -1 marks a cell that has not been searched yet.
  EXPECT_EQ(lookup.Cell(cell), -1);
  // (120,0,0) is nearer entry 0; the cell then answers (127,0,0) too, though entry 1 is nearer.
  ExpectCases(lookup, {{120, 0, 0, 0, 112, 0, 0}, {127, 0, 0, 0, 112, 0, 0}});
  EXPECT_EQ(lookup.Cell(cell), 0);
  // A new lookup asked first for (127,0,0) searches and finds entry 1, which is 9 away against 15
  // for entry 0.
  TFastColorLookup fresh(palette);
  ExpectCases(fresh, {{127, 0, 0, 1, 136, 0, 0}});
}

TEST(FastColorLookup, TiesGoToTheLowestIndex) {
  // (50, 50, 0) differs by 50 in two channels from both entry 1 and entry 2, and the lower index
  // is returned.
  const ColorPalette palette = {{200, 200, 200, 0}, {100, 0, 0, 0}, {0, 100, 0, 0}};
  TFastColorLookup lookup(palette);
  ExpectCases(lookup, {{50, 50, 0, 1, 100, 0, 0}});
}

TEST(FastColorLookup, EmptyPaletteReadsZeroFilledTable) {
  // With no entries the size is 0, and MapColor gives index 0 and colour 0, 0, 0.
  TFastColorLookup lookup(ColorPalette{});
  EXPECT_EQ(lookup.LookupSize(), 0);
  ExpectCases(lookup, {{200, 100, 50, 0, 0, 0, 0}});
}

TEST(FastColorLookup, ReadsAtMost256Entries) {
  // LookupSize counts no more than 256 of the 300 entries.
  ColorPalette palette(300, PaletteEntry{1, 2, 3, 0});
  TFastColorLookup lookup(palette);
  EXPECT_EQ(lookup.LookupSize(), 256);
}

}  // namespace
}  // namespace vexlo
