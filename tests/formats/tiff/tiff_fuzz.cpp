// Fuzz target: any bytes as a TIFF file, read through libtiff, copied to a bitmap and drawn
// (stretched, and blended when it has alpha).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "formats/tiff/tiff_image.h"
#include "platform/bitmap.h"
#include "platform/exceptions.h"
#include "platform/stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vexlo;
  MemoryStream in(std::vector<uint8_t>(data, data + size));
  TTIFFImage tiff;
  try {
    tiff.LoadFromStream(in);
    Bitmap target(16, 8, PixelFormat::pf24bit);
    tiff.Draw(target, Bounds(-2, -1, 20, 9));
    if (int64_t{tiff.Width()} * tiff.Height() <= (int64_t{1} << 20)) {
      Bitmap copy;
      tiff.AssignTo(copy);
    }
  } catch (const Exception&) {
  }
  return 0;
}
