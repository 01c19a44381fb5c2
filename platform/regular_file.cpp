/*
 * Reads a whole regular file into a string and refuses anything else. The file is opened without
 * blocking, its type and size are checked on the open descriptor, and reading stops with an error
 * as soon as the data pass the limit.
 */
#include "platform/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/exceptions.h"

namespace vexlo {

namespace {

// Closes the descriptor when it goes out of scope, so every throw below still releases it.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int Get() const { return fd_; }

 private:
  int fd_;
};

[[noreturn]] void Refuse(const std::string& path, const std::string& reason) {
  throw EFOpenError("Cannot open file \"" + path + "\". " + reason);
}

std::string TooLargeText(int64_t maxBytes) {
  return "It is larger than " + std::to_string(maxBytes) + " bytes.";
}

}  // namespace

std::optional<std::string> ReadRegularFile(const std::string& path, int64_t maxBytes) {
  // O_NONBLOCK: opening a FIFO for reading must not wait for a writer.
  const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (fd.Get() < 0) {
    const int err = errno;
    // A missing file or folder is the only open failure that returns nullopt; every other open
    // error throws.
    if (err == ENOENT || err == ENOTDIR) return std::nullopt;
    Refuse(path, std::strerror(err));
  }
  struct stat st {};
  // Calling fstat on the opened descriptor checks the same file that is read, not whatever the
  // path names later.
  if (::fstat(fd.Get(), &st) != 0) Refuse(path, std::strerror(errno));
  if (S_ISDIR(st.st_mode)) Refuse(path, std::strerror(EISDIR));
  if (!S_ISREG(st.st_mode)) Refuse(path, "It is not a regular file.");
  if (st.st_size > maxBytes) Refuse(path, TooLargeText(maxBytes));
  std::string bytes;
  bytes.reserve(static_cast<size_t>(st.st_size));
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd.Get(), buffer, sizeof buffer);
    // A read interrupted by a signal is retried.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw EReadError("Cannot read file \"" + path + "\". " + std::strerror(errno));
    if (n == 0) return bytes;
    // The file may have grown since fstat.
    if (static_cast<int64_t>(bytes.size()) + n > maxBytes) Refuse(path, TooLargeText(maxBytes));
    bytes.append(buffer, static_cast<size_t>(n));
  }
}

}  // namespace vexlo
