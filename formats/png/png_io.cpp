/*
 * Stream forms of the big-endian helpers, each passing through a four-byte local buffer.
 */
#include "formats/png/png_io.h"

#include "platform/stream.h"

namespace vexlo {

void WriteU32BE(Stream& stream, uint32_t v) {
  uint8_t b[4];
  StoreU32BE(b, v);
  stream.WriteBuffer(b, 4);
}

uint32_t ReadU32BE(Stream& stream) {
  uint8_t b[4];
  stream.ReadBuffer(b, 4);
  return LoadU32BE(b);
}

}  // namespace vexlo
