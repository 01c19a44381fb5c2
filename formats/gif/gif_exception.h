#pragma once
// The exception class of all GIF errors, and the GIF unit's small helpers.
#include <cstdint>
#include <string>

#include "platform/exceptions.h"

namespace vexlo {

class Stream;

class GIFException : public EInvalidGraphic {
 public:
  using EInvalidGraphic::EInvalidGraphic;
};

[[noreturn]] void RaiseGIFError(const std::string& message);

// One byte; StreamGetByte gives 0 when nothing could be read.
void StreamPutByte(Stream& stream, uint8_t value);
uint8_t StreamGetByte(Stream& stream);
// Reads one byte into value; false at the end of the stream.
bool StreamTryGetByte(Stream& stream, uint8_t& value);
// Reads Count bytes; fewer raise "Premature end of data".
void ReadExact(Stream& stream, void* buffer, int64_t count);

}  // namespace vexlo
