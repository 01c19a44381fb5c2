#pragma once
// Checked size arithmetic for sizes that come from files and streams. Header-only, without
// exceptions, so that the decoder library and the program share it without linking anything.
#include <cstdint>
#include <optional>

namespace vexlo {

// a * b and a + b, or nothing when the result does not fit in 63 bits (negative operands
// give nothing as well).
constexpr std::optional<int64_t> CheckedMul(int64_t a, int64_t b) noexcept {
  int64_t r = 0;
  if (a < 0 || b < 0 || __builtin_mul_overflow(a, b, &r)) return std::nullopt;
  return r;
}

constexpr std::optional<int64_t> CheckedAdd(int64_t a, int64_t b) noexcept {
  int64_t r = 0;
  if (a < 0 || b < 0 || __builtin_add_overflow(a, b, &r)) return std::nullopt;
  return r;
}

// Bytes of one row of width pixels at bits_per_pixel, padded to a multiple of align_bits bits
// (a power of two). Nothing on overflow or bad arguments.
constexpr std::optional<int64_t> AlignedRowBytes(int64_t width, int bits_per_pixel, int align_bits = 32) noexcept {
  if (width < 0 || bits_per_pixel <= 0 || align_bits <= 0 || (align_bits & (align_bits - 1)) != 0)
    return std::nullopt;
  const auto bits = CheckedMul(width, bits_per_pixel);
  if (!bits) return std::nullopt;
  const auto padded = CheckedAdd(*bits, align_bits - 1);
  if (!padded) return std::nullopt;
  return (*padded & ~int64_t(align_bits - 1)) >> 3;
}

}  // namespace vexlo
