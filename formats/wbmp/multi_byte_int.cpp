/*
 * Reads and writes WBMP multi-byte integers, seven bits per byte.
 */
#include "formats/wbmp/multi_byte_int.h"

#include "platform/exceptions.h"
#include "platform/stream.h"

namespace vexlo {

uint32_t ReadMultiByteInt(Stream& stream) {
  uint64_t value = 0;
  for (int n = 0; n < 5; ++n) {
    const uint8_t byte = stream.ReadU8();
    value = (value << 7) | (byte & 0x7Fu);
    if (!(byte & 0x80)) {
      // Five groups can hold 35 bits, so value is kept in 64 bits and one above 32 bits breaks out
      // to the throw.
      if (value > UINT32_MAX) break;
      return uint32_t(value);
    }
  }
  throw EInvalidGraphic("Invalid WBMP header: integer longer than 32 bits");
}

int WriteMultiByteInt(Stream& stream, uint32_t value) {
  uint8_t groups[5];
  int n = 0;
  do {
    groups[n++] = uint8_t(value & 0x7F);
    value >>= 7;
  } while (value != 0);
  uint8_t bytes[5];
  // Groups are collected least significant first and reversed here; 300 gives groups 0x2C, 0x02
  // and bytes 0x82 0x2C.
  for (int i = 0; i < n; ++i) bytes[i] = uint8_t(groups[n - 1 - i] | (i < n - 1 ? 0x80 : 0));
  stream.WriteBuffer(bytes, n);
  return n;
}

}  // namespace vexlo
