#pragma once
// Pictures decoded by ImageMagick, as an independent reader in tests.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vexlo::test {

struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // rows from the top, 4 bytes a pixel: red, green, blue, alpha
  const uint8_t* At(int x, int y) const { return rgba.data() + (static_cast<size_t>(y) * width + x) * 4; }
};

// The first picture of the file as 8-bit red, green, blue and alpha (`convert FILE[0] OPTIONS
// -colorspace sRGB -type TrueColorAlpha -depth 8 pam:-`); nothing when ImageMagick fails. Options go to convert as they
// stand (for instance "-background white -alpha remove").
std::optional<RgbaImage> MagickDecode(const std::string& path, const std::string& options = "");

}  // namespace vexlo::test
