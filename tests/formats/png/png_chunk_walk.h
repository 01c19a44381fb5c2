#pragma once
// The chunk-framing walk shared by the fuzz target and its replay test: the signature, then each
// chunk's length, type, data and CRC through the chunk classes, until IEND.

#include <cstddef>
#include <cstdint>

namespace vexlo {

class TPNGObject;

// Adds every chunk read to png's list; answers the number of chunks. Errors of the PNG and
// platform classes propagate.
uint32_t WalkPngChunks(const uint8_t* data, size_t size, TPNGObject& png);

}  // namespace vexlo
