#pragma once
// Whole reads of small files that come from outside (settings, indexes, tips): only a
// regular file is read, and opening never waits (a FIFO or device is refused, not
// opened for a blocking read).
#include <cstdint>
#include <optional>
#include <string>

namespace vexlo {

// The bytes of the regular file at path; nullopt when nothing is there (path or one of
// its folders is missing). Throws EFOpenError, naming the file and the reason, when it is
// not a regular file, holds more than maxBytes bytes (also when it grows past them while
// read) or cannot be opened; EReadError when reading fails.
std::optional<std::string> ReadRegularFile(const std::string& path, int64_t maxBytes);

}  // namespace vexlo
