#pragma once
// Row-size and bit-count arithmetic of device-independent bitmaps.
#include <cstdint>

namespace vexlo {

// Bytes of a row of Width pixels of BitsPerPixel bits padded to a multiple of
// AlignBits bits (a power of two). 64-bit; -1 for a negative width or bit count.
int64_t AlignedRowBytes(int64_t width, int bitsPerPixel, int alignBits);

// 0 for 0; otherwise the smallest b >= 1 with 2^b >= Count.
int ColorCountToBits(int64_t count);

}  // namespace vexlo
