/*
 * Writes and reads GIF sub-block chains: lines go out in chunks behind length bytes, and a 0 byte
 * closes the chain.
 */
#include "formats/gif/text_blocks.h"

#include <algorithm>
#include <cstring>

#include "formats/gif/gif_exception.h"
#include "platform/stream.h"

namespace vexlo {

void WriteTextBlocks(Stream& stream, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    for (size_t at = 0; at < line.size(); at += 255) {
      const size_t n = std::min<size_t>(255, line.size() - at);
      StreamPutByte(stream, static_cast<uint8_t>(n));
      stream.WriteBuffer(line.data() + at, static_cast<int64_t>(n));
    }
  }
  StreamPutByte(stream, 0);
}

void ReadTextBlocks(Stream& stream, std::vector<std::string>& lines) {
  lines.clear();
  uint8_t length = 0;
  char buffer[255];
  while (StreamTryGetByte(stream, length) && length != 0) {
    ReadExact(stream, buffer, length);
    // strnlen stops at the first 0 byte within the sub-block, and each sub-block becomes its own
    // line, so a 300-byte line written as 255 + 45 comes back as two lines.
    lines.emplace_back(buffer, strnlen(buffer, length));
  }
}

}  // namespace vexlo
