// Fuzz target of the JPEG reader (libFuzzer entry point; CTest replays it).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/exceptions.h"
#include "platform/jpeg_image.h"
#include "platform/stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vexlo::MemoryStream ms(std::vector<uint8_t>(data, data + size));
  vexlo::JpegImage j;
  try {
    j.LoadFromStream(ms);
  } catch (const vexlo::Exception&) {
  }
  return 0;
}
