// Fuzz entry of the icon reader: reads the input as an icon file, then draws and masks every
// image it kept. Replayed by CTest through the plain driver; a libFuzzer build links this file
// with -fsanitize=fuzzer.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "formats/icon/internal_icon.h"
#include "platform/bitmap.h"
#include "platform/exceptions.h"
#include "platform/stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vexlo;
  MemoryStream ms(std::vector<uint8_t>(data, data + size));
  TInternalIcon icon;
  try {
    icon.LoadFromStream(ms);
  } catch (const Exception&) {
    // A clean refusal; the images read before stay and are used below.
  }
  try {
    Bitmap target(40, 40, PixelFormat::pf32bit);
    for (int i = 0; i < icon.Count(); ++i) {
      const TIconImage* image = icon.IconImageAt(i);
      image->Draw(target, -3, 5);
      (void)image->TransparencyMask();
    }
  } catch (const Exception&) {
  }
  return 0;
}
