#pragma once
// Glyph width tables of the standard Type 1 fonts, codes 32..255 of WinAnsiEncoding.
#include <array>
#include <cstdint>

namespace vexlo {

// Entry i is the width of code 32 + i, in 1/1000 of the text size.
using PdfWidthTable = std::array<uint16_t, 224>;

extern const PdfWidthTable kHelveticaWidths;
extern const PdfWidthTable kHelveticaBoldWidths;
extern const PdfWidthTable kHelveticaObliqueWidths;
extern const PdfWidthTable kHelveticaBoldObliqueWidths;
extern const PdfWidthTable kTimesRomanWidths;
extern const PdfWidthTable kTimesBoldWidths;
extern const PdfWidthTable kTimesItalicWidths;
extern const PdfWidthTable kTimesBoldItalicWidths;

}  // namespace vexlo
