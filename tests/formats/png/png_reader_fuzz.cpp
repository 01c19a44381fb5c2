// Fuzz entry of the PNG reader: loads the input, then uses whatever was read (transparency,
// drawing, pixels, a bitmap copy, a save). An input whose chunk CRCs are wrong is read twice: as
// given, and with every CRC the chunk lengths frame made right, so that mutated chunk data reach
// the decoders behind the CRC check. Replayed by CTest through the plain driver; the hostile sweep
// runs it too. The fuzz build (-DVEXLO_FUZZ=ON) links this file with libFuzzer.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "formats/png/png_object.h"
#include "platform/bitmap.h"
#include "platform/exceptions.h"
#include "platform/stream.h"
#include "png_crc_repair.h"

namespace {

void ReadAndUse(const uint8_t* data, size_t size) {
  using namespace vexlo;
  MemoryStream ms(std::vector<uint8_t>(data, data + size));
  TPNGObject png;
  try {
    png.LoadFromStream(ms);
  } catch (const Exception&) {
    // A clean refusal; the chunks read so far stay and are used below.
  }
  try {
    (void)png.AlphaKind();
    (void)png.KeyColor();
    (void)png.GetPalette();
    Bitmap target(24, 24, PixelFormat::pf32bit);
    png.Draw(target, Bounds(-3, -3, 30, 30));
    png.Draw(target, Bounds(20, 2, 5, 40));
    for (int y = -1; y <= png.Height() && y < 40; ++y) {
      (void)png.AlphaRow(y);
      for (int x = -1; x <= png.Width() && x < 40; ++x) (void)png.ReadPixel(x, y);
    }
    png.WritePixel(0, 0, 0x808080);
    // Whole-picture copies stay within small pictures, so that every run is short.
    if (int64_t{png.Width()} * png.Height() <= (int64_t{1} << 20)) {
      Bitmap copy;
      copy.Assign(png);
      MemoryStream out;
      png.SaveToStream(out);
    }
  } catch (const Exception&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ReadAndUse(data, size);
  const std::vector<uint8_t> fixed = vexlo::test::WithChunkCrcs(data, size);
  if (!std::equal(fixed.begin(), fixed.end(), data)) ReadAndUse(fixed.data(), fixed.size());
  return 0;
}
