#pragma once
// Decoding of one GIF frame's LZW data into palette indices.
#include <cstdint>

#include "platform/graphic.h"

namespace vexlo {

class Stream;

// Reads the frame data at the stream's position (the minimum code size byte)
// into Pixels (Width x Height indices, rows top to bottom; interlaced frames
// come in the four-pass row order). Pixels the data does not reach keep what
// the caller put there. The stream is left after the block terminator when
// there is one. Damage gives warnings ("Premature end of data", "Decoder bit
// buffer under-run") and a partial frame; a minimum code size above 11 raises
// "Invalid GIF data" and a looping code chain "Circular decoder table entry".
void DecodeFrameData(Stream& stream, uint8_t* pixels, int width, int height, bool interlaced,
                     const WarningHandler& warn);

}  // namespace vexlo
