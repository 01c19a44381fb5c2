#pragma once
// Whole-buffer deflate and inflate for the compressed text chunks.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vexlo {

// The most bytes the compressed texts of one picture inflate to, all chunks together: a
// compressed text is no place for more.
inline constexpr size_t kMaxInflatedText = size_t{1} << 24;

// Deflates the bytes at level, finishing the stream; false when zlib fails.
bool DeflateBuffer(const uint8_t* bytes, size_t count, int level, std::vector<uint8_t>& out);

// Inflates one zlib stream; false with zlib's error text when it fails, when the stream ends
// early, or when the output would pass limit bytes. Inflated, when given, gets the bytes zlib
// produced, those of a failed stream too (at most limit plus 16 KiB).
bool InflateBuffer(const uint8_t* bytes, size_t count, std::vector<uint8_t>& out, std::string& error,
                   size_t limit = kMaxInflatedText, size_t* inflated = nullptr);

}  // namespace vexlo
