/*
 * Looks up a character's 16 glyph rows in a 95-entry table indexed by code minus 32.
 */
#include "formats/metafile/glyph_font.h"

namespace vexlo {

namespace {

constexpr uint8_t kGlyphs[95][kGlyphHeight] = {
#include "formats/metafile/glyph_font_data.inc"
};

}  // namespace

const uint8_t* GlyphRows(uint32_t code) {
  if (code <= 32 || code > 126) return nullptr;
  return kGlyphs[code - 32];
}

}  // namespace vexlo
