/*
 * Wraps ReadRegularFile so that any std::exception it throws becomes an empty optional instead.
 */
#include "app/common/small_text_file.h"

#include <exception>

#include "platform/regular_file.h"

namespace vexlo {

std::optional<std::string> ReadSmallTextFile(const std::string& path, int64_t maxBytes) {
  try {
    return ReadRegularFile(path, maxBytes);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace vexlo
