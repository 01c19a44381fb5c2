/*
 * Checks the fixed palettes. The tests cover each palette's size and flags, the four-grey levels,
 * a round trip of the 216 web colours through TNetscapeColorLookup, and the layout of the halftone
 * palette around the 20 static colours.
 */
#include "formats/colour/fixed_palettes.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "formats/colour/color_lookup.h"

namespace vexlo {
namespace {

TEST(FixedPalettes, SizesAndFlags) {
  struct Case {
    ColorPalette palette;
    size_t size;
    uint8_t flags;
  };
  // Only the grey and black-and-white palettes carry PC_NOCOLLAPSE; the web, static and halftone
  // entries have flags 0.
  const Case cases[] = {{WebPalette216(), 216, 0},   {GrayPalette256(), 256, PC_NOCOLLAPSE},
                        {BlackWhitePalette(), 2, PC_NOCOLLAPSE}, {FourGrayPalette(), 4, PC_NOCOLLAPSE},
                        {StaticColorPalette(), 20, 0}, {HalftonePalette(), 256, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(c.palette.size(), c.size);
    for (const auto& e : c.palette) EXPECT_EQ(e.peFlags, c.flags);
  }
  EXPECT_EQ(FourGrayPalette()[1], (PaletteEntry{128, 128, 128, PC_NOCOLLAPSE}));
  EXPECT_EQ(FourGrayPalette()[2], (PaletteEntry{192, 192, 192, PC_NOCOLLAPSE}));
}

TEST(FixedPalettes, WebPaletteAgreesWithItsLookup) {
  const ColorPalette web = WebPalette216();
  TNetscapeColorLookup lookup;
  for (int i = 0; i < 216; ++i) {
    uint8_t r, g, b;
    // Mapping each web entry must give back its own index and the very same colour, so palette
    // order and lookup arithmetic agree.
    EXPECT_EQ(lookup.MapColor(web[i].peRed, web[i].peGreen, web[i].peBlue, r, g, b), i);
    EXPECT_EQ(web[i], (PaletteEntry{r, g, b, 0}));
  }
}

TEST(FixedPalettes, HalftoneHasDistinctColoursAroundTheCube) {
  const ColorPalette h = HalftonePalette();
  const ColorPalette s = StaticColorPalette();
  for (int i = 0; i < 10; ++i) {
    // The first ten static colours open the halftone palette and the last ten close it at 246 to
    // 255.
    EXPECT_EQ(h[i], s[i]);
    EXPECT_EQ(h[246 + i], s[10 + i]);
  }
  // Entries 10 to 225 are 216 colours from black to white.
  EXPECT_EQ(h[10], (PaletteEntry{0, 0, 0, 0}));
  EXPECT_EQ(h[225], (PaletteEntry{255, 255, 255, 0}));
  std::set<std::tuple<int, int, int>> greys;
  for (int i = 226; i < 246; ++i) {
    EXPECT_EQ(h[i].peRed, h[i].peGreen);
    // None of the 20 extra greys falls on the 51-step grid, and the set check shows they are all
    // distinct.
    EXPECT_EQ(h[i].peRed % 51 != 0, true);
    greys.insert({h[i].peRed, h[i].peGreen, h[i].peBlue});
  }
  EXPECT_EQ(greys.size(), 20u);
}

}  // namespace
}  // namespace vexlo
