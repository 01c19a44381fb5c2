/*
 * Reverses byte order, either of one 32-bit value or of each 16-bit word in a buffer, in place.
 */
#include "platform/byte_swap.h"

#include <utility>

namespace vexlo {

uint32_t SwapLong(uint32_t value) {
  return (value >> 24) | ((value >> 8) & 0xFF00u) | ((value << 8) & 0xFF0000u) | (value << 24);
}

void SwapWords(void* p, int count) {
  auto* bytes = static_cast<uint8_t*>(p);
  for (int i = 0; i < count; ++i) std::swap(bytes[2 * i], bytes[2 * i + 1]);
}

}  // namespace vexlo
