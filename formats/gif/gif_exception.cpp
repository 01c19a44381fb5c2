/*
 * Throws GIFException and wraps one-byte and exact-length Stream access. A short read gives 0 from
 * StreamGetByte and false from StreamTryGetByte; only ReadExact turns it into an error.
 */
#include "formats/gif/gif_exception.h"

#include "platform/stream.h"

namespace vexlo {

void RaiseGIFError(const std::string& message) { throw GIFException(message); }

void StreamPutByte(Stream& stream, uint8_t value) { stream.WriteBuffer(&value, 1); }

uint8_t StreamGetByte(Stream& stream) {
  uint8_t value = 0;
  return stream.Read(&value, 1) == 1 ? value : 0;
}

bool StreamTryGetByte(Stream& stream, uint8_t& value) { return stream.Read(&value, 1) == 1; }

void ReadExact(Stream& stream, void* buffer, int64_t count) {
  if (count <= 0) return;
  if (stream.Read(buffer, count) != count) RaiseGIFError("Premature end of data");
}

}  // namespace vexlo
