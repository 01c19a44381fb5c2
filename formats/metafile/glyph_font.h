#pragma once
// The one font metafile text is drawn with: 8 x 16 pixel glyphs of the printable ASCII
// characters, the baseline below row 11 (so 12 rows above it and 4 below).
#include <cstdint>

namespace vexlo {

inline constexpr int kGlyphWidth = 8;
inline constexpr int kGlyphHeight = 16;
inline constexpr int kGlyphAscent = 12;

// The 16 rows of the glyph of character code (bit 7 the left pixel); nullptr for codes outside
// 33 to 126 (a space, or a character the font has no glyph for: nothing is drawn).
const uint8_t* GlyphRows(uint32_t code);

}  // namespace vexlo
