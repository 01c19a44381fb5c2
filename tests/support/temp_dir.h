#pragma once
// Temporary folders of the tests.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vexlo::test {

// A fresh private folder, removed with everything inside (made writable first) on destruction.
class TempDir {
 public:
  // Named <prefix>XXXXXX in the system's temporary folder.
  explicit TempDir(const std::string& prefix = "vexlo_");
  // In the first of bases where a folder can be made (say /var/tmp before /tmp, for a file on
  // disk rather than tmpfs); the system's temporary folder when none can.
  TempDir(const std::string& prefix, const std::vector<std::filesystem::path>& bases);
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::string File(const std::string& name) const { return (path_ / name).string(); }
  // Writes content to the file name inside the folder; returns its path.
  std::string Write(const std::string& name, std::string_view content) const;
  // The names of the entries of the folder, sorted.
  std::vector<std::string> Entries() const;

 private:
  std::filesystem::path path_;
};

// A path named name in a folder of this process, removed when the program ends.
std::string ProcessTempFile(const std::string& name);

}  // namespace vexlo::test
