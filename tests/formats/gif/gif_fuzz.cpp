// Fuzz target of the GIF reader (and of the icon files the GIF unit imports). Built into the
// replay test here; the fuzz build (-DVEXLO_FUZZ=ON) links it with libFuzzer as gif_fuzzer.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "formats/gif/gif_exception.h"
#include "formats/gif/gif_picture.h"
#include "formats/gif/icon_file.h"
#include "platform/stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vexlo;
  {
    MemoryStream ms(std::vector<uint8_t>(data, data + size));
    TGIFPicture gif;
    try {
      gif.LoadFromStream(ms);
    } catch (const GIFException&) {
    }
    // Rendering, copying and saving stay within small pictures, so that every run is short: a
    // frame near the pixel cap takes seconds to encode again under the sanitizers.
    int64_t pixels = int64_t{gif.Width()} * gif.Height();
    for (int i = 0; i < gif.Frames().Count(); ++i) pixels += int64_t{gif.Frames()[i]->Width()} * gif.Frames()[i]->Height();
    try {
      if (pixels <= (int64_t{1} << 20)) {
        for (int i = 0; i < gif.Frames().Count(); ++i) gif.Frames()[i]->RenderedFrameBitmap();
        Bitmap rendered;
        gif.AssignTo(rendered);
        MemoryStream out;
        if (gif.Frames().Count() > 0) gif.SaveToStream(out);
      }
    } catch (const GIFException&) {
    }
  }
  {
    MemoryStream ms(std::vector<uint8_t>(data, data + size));
    try {
      ReadIconFile(ms);
    } catch (const GIFException&) {
    }
  }
  return 0;
}
