// Fuzz entry of the metafile reader: reads the input as a WMF or EMF file and plays it onto a
// small bitmap (not onto one of the size its header asks for), mapped a little beyond it.
// Replayed by CTest through the plain driver; a libFuzzer build links this file with
// -fsanitize=fuzzer.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "formats/metafile/metafile.h"
#include "platform/bitmap.h"
#include "platform/exceptions.h"
#include "platform/stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vexlo;
  MemoryStream ms(std::vector<uint8_t>(data, data + size));
  TMetafile metafile;
  try {
    metafile.LoadFromStream(ms);
    Bitmap target(64, 48, PixelFormat::pf32bit);
    metafile.Draw(target, Bounds(-5, -4, 74, 56));
  } catch (const Exception&) {
    // A clean refusal of the header.
  }
  return 0;
}
