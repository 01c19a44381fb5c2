#pragma once
// TImageProperties: what a picture reader learns of a file before reading its pixels.
#include <cstdint>

#include "formats/colour/pixel_scheme.h"

namespace vexlo {

enum ImageOption : uint8_t {
  BigEndianOption = 2,   // samples are stored high byte first
  MinIsWhiteOption = 4,  // the smallest grey value is white
};

struct TImageProperties {
  uint8_t Options = 0;  // ImageOption bits
  uint32_t Width = 0;
  uint32_t Height = 0;
  PixelScheme ColorScheme = PixelScheme::Unknown;
  int BitsPerSample = 0;    // depth as stored in the file
  int SamplesPerPixel = 0;  // channels, at most 4
  int BitsPerPixel = 0;     // SamplesPerPixel x BitsPerSample
  uint8_t Compression = 0;  // 1 none, 3 PackBits
  float Gamma = 1.0f;
  int ChannelCount = 0;  // channels as stored in the file (may exceed 4)

  // All zero, Gamma 1.0.
  void Reset() { *this = TImageProperties{}; }
};

}  // namespace vexlo
