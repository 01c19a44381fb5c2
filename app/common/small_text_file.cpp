#include "app/common/small_text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace vexlo {

std::optional<std::string> ReadSmallTextFile(const std::string& path, int64_t maxBytes) {
  // O_NONBLOCK: opening a FIFO for reading must not wait for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::optional<std::string> result;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= maxBytes) {
    std::string text;
    char buffer[4096];
    for (;;) {
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) break;
      if (n == 0) {
        result = std::move(text);
        break;
      }
      // The file may have grown since fstat.
      if (static_cast<int64_t>(text.size()) + n > maxBytes) break;
      text.append(buffer, static_cast<size_t>(n));
    }
  }
  ::close(fd);
  return result;
}

}  // namespace vexlo
