/*
 * Builds each fixed palette as a new vector of entries. Grey turns one level into an entry with
 * equal channels and the given flags. HalftonePalette is put together from the other builders: the
 * first ten static colours, the 216-colour cube, twenty extra greys and the last ten static
 * colours.
 */
#include "formats/colour/fixed_palettes.h"

namespace vexlo {

namespace {
struct Rgb {
  uint8_t r, g, b;
};
// The twenty static colours come in as red, green, blue triples from the included table.
constexpr Rgb kStaticColors[20] = {
#include "formats/colour/static_colors.inc"
};

// The level is cut to eight bits, so callers pass 0..255.
PaletteEntry Grey(int v, uint8_t flags) {
  const auto c = static_cast<uint8_t>(v);
  return {c, c, c, flags};
}
}  // namespace

ColorPalette WebPalette216() {
  ColorPalette p;
  p.reserve(216);
  // With blue in the innermost loop, entry 36r + 6g + b gets channels 51 times each digit, and 51
  // x 5 reaches 255. For example, r=1, g=2, b=3 lands at index 51 as (51, 102, 153).
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 6; ++g)
      for (int b = 0; b < 6; ++b)
        p.push_back({static_cast<uint8_t>(51 * r), static_cast<uint8_t>(51 * g),
                     static_cast<uint8_t>(51 * b), 0});
  return p;
}

ColorPalette GrayPalette256() {
  ColorPalette p;
  for (int i = 0; i < 256; ++i) p.push_back(Grey(i, PC_NOCOLLAPSE));
  return p;
}

ColorPalette BlackWhitePalette() { return {Grey(0, PC_NOCOLLAPSE), Grey(255, PC_NOCOLLAPSE)}; }

ColorPalette FourGrayPalette() {
  return {Grey(0, PC_NOCOLLAPSE), Grey(128, PC_NOCOLLAPSE), Grey(192, PC_NOCOLLAPSE),
          Grey(255, PC_NOCOLLAPSE)};
}

ColorPalette StaticColorPalette() {
  ColorPalette p;
  for (const Rgb& c : kStaticColors) p.push_back({c.r, c.g, c.b, 0});
  return p;
}

ColorPalette HalftonePalette() {
  const ColorPalette statics = StaticColorPalette();
  ColorPalette p(statics.begin(), statics.begin() + 10);
  const ColorPalette cube = WebPalette216();
  p.insert(p.end(), cube.begin(), cube.end());
  // Four greys inside each of the five gaps of the cube's grey steps (51 apart).
  for (int step = 0; step < 5; ++step)
    for (int k = 1; k <= 4; ++k) p.push_back(Grey(51 * step + (51 * k + 2) / 5, 0));
  // The greys added above are 51*step plus 10, 20, 31 and 41 (k=1 gives (51+2)/5 = 10), so they
  // run from 10 to 245. With the last ten statics the total is 10 + 216 + 20 + 10 = 256.
  p.insert(p.end(), statics.begin() + 10, statics.end());
  return p;
}

}  // namespace vexlo
