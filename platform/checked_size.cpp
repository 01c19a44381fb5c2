/*
 * Size arithmetic that reports overflow instead of wrapping. CheckedMul and CheckedAdd reject
 * negative operands and any 64-bit overflow, and AlignedRowBytes builds on them to pad one row.
 * DibImageBytes checks the pixel cap before sizing a whole DIB, and it throws EInvalidGraphic
 * wherever the optional helpers would return nothing.
 */
#include "platform/checked_size.h"

#include <limits>

#include "platform/exceptions.h"

namespace vexlo {

std::optional<int64_t> CheckedMul(int64_t a, int64_t b) {
  if (a < 0 || b < 0) return std::nullopt;
  int64_t r = 0;
  if (__builtin_mul_overflow(a, b, &r)) return std::nullopt;
  return r;
}

std::optional<int64_t> CheckedAdd(int64_t a, int64_t b) {
  if (a < 0 || b < 0) return std::nullopt;
  int64_t r = 0;
  if (__builtin_add_overflow(a, b, &r)) return std::nullopt;
  return r;
}

std::optional<int64_t> AlignedRowBytes(int64_t width, int bits_per_pixel, int align_bits) {
  if (width < 0 || bits_per_pixel <= 0 || align_bits <= 0 || (align_bits & (align_bits - 1)) != 0)
    return std::nullopt;
  auto bits = CheckedMul(width, bits_per_pixel);
  if (!bits) return std::nullopt;
  auto padded = CheckedAdd(*bits, align_bits - 1);
  if (!padded) return std::nullopt;
  // Rounds up to the alignment by masking off the low bits, then turns bits into bytes; e.g. width
  // 3 at 24 bits: 72 + 31 = 103, masked to 96, gives 12 bytes.
  return (*padded & ~int64_t(align_bits - 1)) >> 3;
}

void CheckPixelCap(int64_t width, int64_t height) {
  if (width < 0 || height < 0) throw EInvalidGraphic("Invalid image dimensions");
  auto pixels = CheckedMul(width, height);
  if (!pixels || *pixels > kMaxImagePixels) throw EInvalidGraphic("Image dimensions exceed the pixel limit");
}

int64_t DibImageBytes(int64_t width, int64_t height, int bits_per_pixel) {
  CheckPixelCap(width, height);
  auto row = AlignedRowBytes(width, bits_per_pixel, 32);
  if (!row) throw EInvalidGraphic("Invalid image dimensions");
  auto total = CheckedMul(*row, height);
  if (!total) throw EInvalidGraphic("Invalid image dimensions");
  return *total;
}

}  // namespace vexlo
