// Fuzz target: any bytes as a PSD file: the signature check, then a load and a draw.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "formats/psd/psd_graphic.h"
#include "platform/exceptions.h"
#include "platform/stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vexlo;
  MemoryStream in(std::vector<uint8_t>(data, data + size));
  TQXPSDGraphic psd;
  psd.CanLoadStream(in);
  try {
    psd.LoadFromStream(in);
    Bitmap target(16, 8, PixelFormat::pf32bit);
    psd.Draw(target, Bounds(0, 0, 16, 8));
  } catch (const Exception&) {
  }
  return 0;
}
