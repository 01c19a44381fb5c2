#pragma once
// A block device over an image file, for tests of raw device reads (root only).
#include <string>

namespace vexlo::test {

// Attaches a free loop device to image with losetup; detaches it on destruction.
class LoopDevice {
 public:
  // sector_size: the device's logical block size; 0 keeps losetup's default (512).
  explicit LoopDevice(const std::string& image, int sector_size = 0);
  ~LoopDevice();
  LoopDevice(const LoopDevice&) = delete;
  LoopDevice& operator=(const LoopDevice&) = delete;

  // False when not root or when losetup does not work here.
  bool Attached() const { return !path_.empty(); }
  // /dev/loopN; empty when not attached.
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace vexlo::test
