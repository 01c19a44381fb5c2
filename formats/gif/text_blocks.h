#pragma once
// Lines of text as GIF data sub-blocks (comment and plain-text extensions).
#include <string>
#include <vector>

namespace vexlo {

class Stream;

// Each line in pieces of at most 255 bytes (an empty line writes nothing),
// then a 0 byte.
void WriteTextBlocks(Stream& stream, const std::vector<std::string>& lines);
// One line per sub-block, up to its first 0 byte; ends at a 0 length byte or
// the end of the stream. A short sub-block raises "Premature end of data".
void ReadTextBlocks(Stream& stream, std::vector<std::string>& lines);

}  // namespace vexlo
