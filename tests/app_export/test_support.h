#pragma once
// Helpers shared by the export tests: scratch folders, test pictures, tools.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/bitmap.h"

namespace vexlo::test {

// A fresh folder under the temp directory, removed (made writable first) on destruction.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }
  std::vector<std::string> Entries() const;

 private:
  std::string path_;
};

// Makes a folder read-only for the calling thread, root included: the permission bits
// say read and search only, and the thread runs without the capabilities that let root
// pass over them (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER). Both are undone on
// destruction.
class ReadOnlyFolder {
 public:
  explicit ReadOnlyFolder(const std::string& path);
  ~ReadOnlyFolder();
  ReadOnlyFolder(const ReadOnlyFolder&) = delete;
  ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;
  // Whether a file can be created in the folder now (a probe file, removed again).
  bool Writable() const;

 private:
  std::string path_;
  uint32_t dropped_[2] = {0, 0};  // the effective capabilities this object took away
};

// A 24-bit picture of smooth gradients and a few hard edges; seed varies it.
Bitmap MakeTestFrame(int width, int height, int seed = 0);

std::vector<uint8_t> ReadAll(const std::string& path);
void WriteAll(const std::string& path, const std::string& text);
// Runs a shell command; its standard output, and the exit status in *status.
std::string RunTool(const std::string& command, int* status = nullptr);
std::string Quote(const std::string& path);

}  // namespace vexlo::test
