#pragma once
// Colour-scheme codes of pixel samples and the conversion option bits, shared by the
// colour manager and the picture readers that describe their files with them.
#include <cstdint>

namespace vexlo {

// PixelScheme codes as stored in picture descriptions. Code 9 is reserved and has no
// converter; a scheme variable may hold any byte.
enum class PixelScheme : uint8_t {
  Unknown = 0,
  Indexed = 1,    // 1 sample (palette index)
  Grey = 3,       // 1 sample
  GreyAlpha = 4,  // 2 samples
  RGB = 5,        // red first
  RGBA = 6,
  BGR = 7,        // blue first
  BGRA = 8,
  CMYK = 10,      // 0 = no ink
  CIELab = 11,
  YCbCr = 15,
  PhotoYCC = 16,
};

// Option bits of the source and of the target.
enum ConversionOption : uint8_t {
  AlphaOption = 1,            // the scheme carries an alpha sample (set by the converter choice)
  GammaOption = 2,            // target values pass through the gamma table
  ByteSwapOption = 4,         // 16-bit source samples are stored high byte first
  LabByteRangeOption = 8,     // CIELab L is stored as 0..255 (divided by 2.55)
  LabChromaOffsetOption = 16  // CIELab a and b are stored as 0..255 with 128 as zero
};

// Samples per pixel of a scheme; 0 for codes without a converter.
constexpr int SchemeSampleCount(PixelScheme scheme) {
  switch (scheme) {
    case PixelScheme::Indexed:
    case PixelScheme::Grey: return 1;
    case PixelScheme::GreyAlpha: return 2;
    case PixelScheme::RGB:
    case PixelScheme::BGR:
    case PixelScheme::CIELab:
    case PixelScheme::YCbCr:
    case PixelScheme::PhotoYCC: return 3;
    case PixelScheme::RGBA:
    case PixelScheme::BGRA:
    case PixelScheme::CMYK: return 4;
    default: return 0;
  }
}

constexpr bool SchemeHasAlpha(PixelScheme scheme) {
  return scheme == PixelScheme::GreyAlpha || scheme == PixelScheme::RGBA || scheme == PixelScheme::BGRA;
}

}  // namespace vexlo
