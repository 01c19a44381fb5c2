/*
 * Attaches an image to a free loop device when running as root, keeping the path losetup prints.
 * Output that does not start with /dev/loop, such as the empty output of a failure, leaves the
 * device detached.
 */
#include "support/loop_device.h"

#include <unistd.h>

#include "support/tool_runner.h"

namespace vexlo::test {

LoopDevice::LoopDevice(const std::string& image, int sector_size) {
  if (geteuid() != 0) return;
  std::string command = "losetup -f --show ";
  if (sector_size > 0) command += "--sector-size " + std::to_string(sector_size) + " ";
  std::string out = RunTool(command + ShellQuote(image) + " 2>/dev/null").output;
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  if (out.rfind("/dev/loop", 0) == 0) path_ = out;
}

LoopDevice::~LoopDevice() {
  if (Attached()) RunTool("losetup -d " + ShellQuote(path_));
}

}  // namespace vexlo::test
