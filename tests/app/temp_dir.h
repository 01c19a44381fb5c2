/*
 * Creates a unique temporary folder per object with mkdtemp and removes it with all its contents
 * when the object is destroyed. File joins a name onto the folder, and Write also writes content
 * to that file.
 */
#pragma once
// A private temporary folder for one test, removed with its contents afterwards.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace vexlo::test {

class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vexlo_app_XXXXXX").string();
    // If mkdtemp fails, path_ stays empty: the destructor removes nothing, and File yields just
    // the bare name, a relative path.
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    // The error_code overload keeps the destructor from throwing.
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string File(const std::string& name) const { return (path_ / name).string(); }
  std::string Write(const std::string& name, const std::string& content) const {
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // its name is returned.
    std::ofstream(path_ / name, std::ios::binary) << content;
    return File(name);
  }

 private:
  std::filesystem::path path_;
};

}  // namespace vexlo::test
