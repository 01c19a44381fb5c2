#pragma once
// Byte-order swaps for big-endian picture data.
#include <cstdint>

namespace vexlo {

// The four bytes of value in reverse order.
uint32_t SwapLong(uint32_t value);
// Reverses the two bytes of each of count 16-bit words at p, in place; count <= 0 does nothing.
void SwapWords(void* p, int count);

}  // namespace vexlo
