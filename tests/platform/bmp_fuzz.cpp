// Fuzz target of the BMP reader (libFuzzer entry point; CTest replays it).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/bitmap.h"
#include "platform/exceptions.h"
#include "platform/stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vexlo::MemoryStream ms(std::vector<uint8_t>(data, data + size));
  vexlo::Bitmap b;
  try {
    b.LoadFromStream(ms);
    // Conversion reads every pixel through the palette; keep it to modest sizes.
    if (int64_t(b.Width()) * b.Height() <= (1 << 20)) b.SetPixelFormat(vexlo::PixelFormat::pf24bit);
  } catch (const vexlo::Exception&) {
  }
  return 0;
}
