// Fuzz target of the BMP reader and of packed DIBs (libFuzzer entry point; CTest replays it):
// the input as a BMP file, then as a packed DIB (what follows the 14-byte file header when the
// input starts with "BM", else the whole input), as metafile blits and icons hand them over.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/bitmap.h"
#include "platform/exceptions.h"
#include "platform/stream.h"

namespace {

// Conversion reads every pixel through the palette; keep it to modest sizes.
void Convert(vexlo::Bitmap& b) {
  if (int64_t(b.Width()) * b.Height() <= (1 << 20)) b.SetPixelFormat(vexlo::PixelFormat::pf24bit);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  {
    vexlo::MemoryStream ms(std::vector<uint8_t>(data, data + size));
    vexlo::Bitmap b;
    try {
      b.LoadFromStream(ms);
      Convert(b);
    } catch (const vexlo::Exception&) {
    }
  }
  const size_t skip = size >= 14 && data[0] == 'B' && data[1] == 'M' ? 14 : 0;
  vexlo::Bitmap dib;
  try {
    dib.LoadFromPackedDib(data + skip, size - skip);
    Convert(dib);
  } catch (const vexlo::Exception&) {
  }
  return 0;
}
