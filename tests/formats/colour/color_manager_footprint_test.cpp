// Every scheme pair and depth pair the colour manager accepts, converted with source and
// target buffers of exactly the sizes its header states: under the sanitizer build a read
// or write past them fails. Target pixels the mask skips keep their bytes.
#include <gtest/gtest.h>

#include <vector>

#include "formats/colour/color_conversion_error.h"
#include "formats/colour/color_manager.h"

namespace vexlo {
namespace {

using Bytes = std::vector<uint8_t>;

// These sources are never split into planes here; when planar is set, every other source gets one
// plane per scheme sample.
bool PaletteLike(PixelScheme s) {
  return s == PixelScheme::Indexed || s == PixelScheme::Grey || s == PixelScheme::GreyAlpha;
}

// Gives the samples per target pixel, used to size the output; any target outside the RGB family
// counts as one sample.
int TargetSamplesOf(PixelScheme s) {
  if (s == PixelScheme::RGBA || s == PixelScheme::BGRA) return 4;
  if (s == PixelScheme::RGB || s == PixelScheme::BGR) return 3;
  return 1;
}

TEST(ColorManagerFootprint, ReadsAndWritesOnlyTheStatedBytes) {
  const PixelScheme sources[] = {PixelScheme::Indexed, PixelScheme::Grey,  PixelScheme::GreyAlpha,
                                 PixelScheme::RGB,     PixelScheme::RGBA,  PixelScheme::BGR,
                                 PixelScheme::BGRA,    PixelScheme::CMYK,  PixelScheme::CIELab,
                                 PixelScheme::YCbCr,   PixelScheme::PhotoYCC, PixelScheme(9)};
  const PixelScheme targets[] = {PixelScheme::Indexed, PixelScheme::Grey, PixelScheme::RGB,  PixelScheme::RGBA,
                                 PixelScheme::BGR,     PixelScheme::BGRA, PixelScheme::CMYK};
  const int depths[] = {1, 3, 4, 8, 12, 16};
  int converted = 0;
  // Tries every combination, 12 x 7 x 6 x 6 x 3 x 2 x 2 x 2 = 72576 conversions, each on a fresh
  // manager.
  for (PixelScheme source : sources)
    for (PixelScheme target : targets)
      for (int sb : depths)
        for (int tb : depths)
          for (int samples : {1, 2, 4})
            for (uint8_t mask : {uint8_t(255), uint8_t(170)})
              for (int count : {1, 17})
                for (bool planar : {false, true}) {
                  TQXColorManager cm;
                  cm.SetInputScheme(source);
                  cm.SetOutputScheme(target);
                  cm.SetInputSampleBits(sb);
                  cm.SetOutputSampleBits(tb);
                  cm.SetInputSampleCount(samples);
                  // Byte swap and Lab byte range on the source, and gamma on the target, bring
                  // those steps into every conversion.
                  cm.SetInputOptions(uint8_t(ByteSwapOption | LabByteRangeOption));
                  cm.SetOutputOptions(GammaOption);
                  int selected = 0;
                  // The mask bit for pixel i is bit 7 - i mod 8, so mask 170 over 17 pixels
                  // selects pixels 0, 2, up to 16: nine pixels.
                  for (int i = 0; i < count; ++i) selected += (mask >> (7 - i % 8)) & 1;
                  const bool packed = (source == PixelScheme::Indexed || source == PixelScheme::Grey) && sb <= 8 &&
                                      tb <= 8;
                  const int planes = planar && !PaletteLike(source) ? SchemeSampleCount(source) : 1;
                  std::vector<Bytes> data;
                  for (int p = 0; p < planes; ++p) {
                    size_t bytes;
                    // Only selected target pixels consume source pixels, so each plane holds just
                    // the selected ones. Packed 1-bit data with nine selected pixels needs (9 + 7)
                    // / 8 = 2 bytes, and 16-bit data with 4 interleaved samples needs 9 x 4 x 2 =
                    // 72 bytes. Unpacked depths below 8 give sb / 8 = 0 and an empty plane.
                    if (packed)
                      bytes = size_t(selected * sb + 7) / 8;
                    else if (planes > 1)
                      bytes = size_t(selected * (sb / 8));
                    else
                      bytes = size_t(selected * samples * (sb / 8));
                    Bytes plane(bytes);
                    for (size_t i = 0; i < bytes; ++i) plane[i] = uint8_t(i * 37 + p);
                    data.push_back(std::move(plane));
                  }
                  std::vector<const uint8_t*> pointers;
                  for (const Bytes& d : data) pointers.push_back(d.data());
                  const int target_samples = TargetSamplesOf(target);
                  // Below 8 target bits the whole row is packed, whatever the sample count.
                  // Otherwise every pixel, skipped ones included, takes target_samples x tb / 8
                  // bytes.
                  const size_t target_bytes =
                      tb < 8 ? size_t(count * tb + 7) / 8 : size_t(count * target_samples * (tb / 8));
                  // 0xA5 marks the bytes that the conversion did not write.
                  Bytes out(target_bytes, 0xA5);
                  try {
                    cm.ConvertSampleRow(pointers, mask, count, out.data());
                  } catch (const EColorConversionError&) {
                    // Refused combinations are neither checked nor counted.
                    continue;
                  }
                  ++converted;
                  // Skipped pixels are checked only at whole-byte depths, where no selected pixel
                  // shares their bytes.
                  if (tb >= 8) {
                    const size_t pixel = size_t(target_samples * (tb / 8));
                    for (int i = 0; i < count; ++i) {
                      if ((mask >> (7 - i % 8)) & 1) continue;
                      for (size_t k = 0; k < pixel; ++k) ASSERT_EQ(out[size_t(i) * pixel + k], 0xA5);
                    }
                  }
                }
  // Packed palette values, grey, indexed 16 bits and every colour scheme to RGB and BGR.
  EXPECT_GT(converted, 1000);
}

}  // namespace
}  // namespace vexlo
