#pragma once
// WBMP multi-byte integers: 7-bit groups, most significant first, bit 7 set in every byte
// but the last.
#include <cstdint>

namespace vexlo {

class Stream;

// At most five bytes whose value fits in 32 bits; a longer or larger integer throws
// EInvalidGraphic, the end of the stream EReadError.
uint32_t ReadMultiByteInt(Stream& stream);
// Writes one to five bytes and returns how many.
int WriteMultiByteInt(Stream& stream, uint32_t value);

}  // namespace vexlo
