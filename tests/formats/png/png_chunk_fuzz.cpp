// Fuzz entry of the PNG chunk framing. Built into the replay test; a libFuzzer build links this
// file with png_chunk_walk.cpp and -fsanitize=fuzzer.
#include <cstddef>
#include <cstdint>

#include "formats/png/png_object.h"
#include "platform/exceptions.h"
#include "png_chunk_walk.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vexlo::TPNGObject png;
  try {
    vexlo::WalkPngChunks(data, size, png);
  } catch (const vexlo::Exception&) {
    // A clean refusal of a bad file.
  }
  return 0;
}
