#pragma once
// Checked size arithmetic for sizes taken from files. Every reader sizes its
// buffers through these helpers and refuses pictures above the pixel cap
// before allocating anything.
#include <cstdint>
#include <optional>

namespace vexlo {

// The most pixels one picture may hold: 2^27 (134,217,728), e.g. 16384 x 8192.
// At 32 bits per pixel that is 512 MiB, the largest block a reader allocates.
inline constexpr int64_t kMaxImagePixels = int64_t{1} << 27;

// a * b and a + b, or nothing when the result does not fit in 63 bits
// (negative operands give nothing as well).
std::optional<int64_t> CheckedMul(int64_t a, int64_t b);
std::optional<int64_t> CheckedAdd(int64_t a, int64_t b);

// Bytes of one row of Width pixels at BitsPerPixel, padded to a multiple of
// AlignBits bits (a power of two). Nothing on overflow or bad arguments.
std::optional<int64_t> AlignedRowBytes(int64_t width, int bits_per_pixel, int align_bits = 32);

// Throws EInvalidGraphic when width or height is negative or width * height
// exceeds kMaxImagePixels.
void CheckPixelCap(int64_t width, int64_t height);

// Row bytes times height for a DIB of the given size; checks the pixel cap
// first and throws EInvalidGraphic on any overflow.
int64_t DibImageBytes(int64_t width, int64_t height, int bits_per_pixel);

}  // namespace vexlo
