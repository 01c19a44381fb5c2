/*
 * Row byte counts padded to an alignment, and the number of bits a colour table needs.
 */
#include "formats/colour/dib_arithmetic.h"

namespace vexlo {

int64_t AlignedRowBytes(int64_t width, int bitsPerPixel, int alignBits) {
  if (width < 0 || bitsPerPixel < 0 || alignBits <= 0) return -1;
  const int64_t bits = width * bitsPerPixel;
  // Rounding by mask needs a power-of-two alignBits: 10 one-bit pixels at alignment 32 give 4
  // bytes.
  return ((bits + alignBits - 1) & ~static_cast<int64_t>(alignBits - 1)) >> 3;
}

int ColorCountToBits(int64_t count) {
  if (count <= 0) return 0;
  int b = 1;
  while ((int64_t{1} << b) < count) ++b;
  return b;
}

}  // namespace vexlo
