#pragma once
// The pixel cap of pictures. Every reader sizes its buffers through these helpers
// and the arithmetic of common/checked_size.h, and refuses pictures above the
// cap before allocating anything.
#include <cstdint>

#include "common/checked_size.h"

namespace vexlo {

// The most pixels one picture may hold: 2^27 (134,217,728), e.g. 16384 x 8192.
// At 32 bits per pixel that is 512 MiB, the largest block a reader allocates.
inline constexpr int64_t kMaxImagePixels = int64_t{1} << 27;

// Throws EInvalidGraphic when width or height is negative or width * height
// exceeds kMaxImagePixels.
void CheckPixelCap(int64_t width, int64_t height);

// Row bytes times height for a DIB of the given size; checks the pixel cap
// first and throws EInvalidGraphic on any overflow.
int64_t DibImageBytes(int64_t width, int64_t height, int bits_per_pixel);

}  // namespace vexlo
