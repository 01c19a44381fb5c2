/*
 * Finds the running program's folder once by reading the /proc/self/exe link and caches it for the
 * rest of the run.
 */
#include "app/common/program_folder.h"

#include <unistd.h>

#include <vector>

namespace vexlo {

namespace {

std::string ReadProgramFolder() {
  std::vector<char> buffer(4096);
  for (;;) {
    ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n < 0) return {};
    // readlink neither terminates nor reports truncation, so a result filling the buffer is
    // retried with double the size, giving up at 1 MiB.
    if (static_cast<std::size_t>(n) < buffer.size()) {
      std::string path(buffer.data(), static_cast<std::size_t>(n));
      auto slash = path.rfind('/');
      return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    }
    if (buffer.size() >= (1u << 20)) return {};
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace

const std::string& ProgramFolder() {
  static const std::string folder = ReadProgramFolder();
  return folder;
}

std::string AppendBackslash(const std::string& path) {
  if (path.empty() || path.back() == '/') return path;
  return path + '/';
}

}  // namespace vexlo
