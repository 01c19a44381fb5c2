#pragma once
// Files the stand-in decoder (stubs/quillon_stub.c) opens as videos.
#include <cstddef>
#include <string>

namespace vexlo::test {

// A video of `frames` frames of width x height, padded with dots to `bytes` bytes.
inline std::string StubVideo(int width, int height, int frames, size_t bytes) {
  std::string text = "STUB " + std::to_string(width) + " " + std::to_string(height) + " " + std::to_string(frames) + "\n";
  if (text.size() < bytes) text.append(bytes - text.size(), '.');
  return text;
}

}  // namespace vexlo::test
