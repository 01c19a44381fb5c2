/*
 * Reads whole files with POSIX read and writes them with std::ofstream, turning each failure into
 * a std::runtime_error naming the path. FileExists reports false instead of throwing.
 */
#include "support/file_io.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace vexlo::test {

namespace {

// The bytes of the file; throws naming it when it cannot be opened or read.
template <typename Buffer>
Buffer ReadAll(const std::filesystem::path& path) {
  Buffer out;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  // A failed open sets error, so the loop is skipped and the throw below names the open's errno.
  int error = fd < 0 ? errno : 0;
  char block[1 << 16];
  while (error == 0) {
    const ssize_t n = read(fd, block, sizeof block);
    if (n > 0)
      out.insert(out.end(), block, block + n);
    else if (n == 0)
      break;
    else if (errno != EINTR)
      error = errno;
  }
  // Closed before throwing so the descriptor is not left open.
  if (fd >= 0) close(fd);
  if (error != 0) throw std::runtime_error("cannot read " + path.string() + ": " + std::strerror(error));
  return out;
}

}  // namespace

std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) { return ReadAll<std::vector<uint8_t>>(path); }

std::string ReadText(const std::filesystem::path& path) { return ReadAll<std::string>(path); }

void WriteText(const std::filesystem::path& path, std::string_view text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(text.data(), std::streamsize(text.size()));
  // Closing first makes a failed final flush show in the stream state checked next.
  out.close();
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  WriteText(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

bool FileExists(const std::filesystem::path& path) {
  std::error_code ec;
  // The error_code overload gives false on an error such as denied permission, rather than
  // throwing.
  return std::filesystem::exists(path, ec);
}

}  // namespace vexlo::test
