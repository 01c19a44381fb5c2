#pragma once
// A folder made read-only for the calling thread, root included, so that tests of
// failed writes run in every build, also as root.
#include <cstdint>
#include <filesystem>
#include <string>

namespace vexlo::test {

// While alive, the folder's permission bits say read and search only, and the thread
// runs without the capabilities that let root pass over them (CAP_DAC_OVERRIDE,
// CAP_DAC_READ_SEARCH, CAP_FOWNER). Both are undone on destruction.
class ReadOnlyFolder {
 public:
  explicit ReadOnlyFolder(const std::filesystem::path& path);
  ~ReadOnlyFolder();
  ReadOnlyFolder(const ReadOnlyFolder&) = delete;
  ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;
  // Whether a file can be created in the folder now (a probe file, removed again).
  bool Writable() const;

 private:
  std::string path_;
  uint32_t dropped_[2] = {0, 0};  // the effective capabilities this object took away
};

}  // namespace vexlo::test
