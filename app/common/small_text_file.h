#pragma once
// Reads a small text file whole: a regular file of at most maxBytes bytes.
#include <cstdint>
#include <optional>
#include <string>

namespace vexlo {

// The file's bytes, or nothing when it is missing, unreadable, not a regular file
// (a FIFO or device is never opened for reading) or larger than maxBytes.
std::optional<std::string> ReadSmallTextFile(const std::string& path, int64_t maxBytes);

}  // namespace vexlo
