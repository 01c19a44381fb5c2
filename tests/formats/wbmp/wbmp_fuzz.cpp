// Fuzz target: any bytes as a WBMP file, loaded, drawn, saved and loaded again.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "formats/wbmp/wbmp_image.h"
#include "platform/exceptions.h"
#include "platform/stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vexlo;
  MemoryStream in(std::vector<uint8_t>(data, data + size));
  TWBMPImage image;
  try {
    image.LoadFromStream(in);
  } catch (const Exception&) {
    return 0;
  }
  // Pictures near the pixel cap are only loaded: building them is the cap's business.
  if (int64_t(image.Width()) * image.Height() > (int64_t{1} << 20)) return 0;
  try {
    Bitmap target(16, 8, PixelFormat::pf24bit);
    image.Draw(target, Bounds(0, 0, 16, 8));
    MemoryStream saved;
    image.SaveToStream(saved);
    saved.SetPosition(0);
    TWBMPImage again;
    again.LoadFromStream(saved);
    Bitmap copy;
    again.AssignTo(copy);
  } catch (const Exception&) {
  }
  return 0;
}
