#include "test_util.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/wait.h>

namespace vexlo::test {

int Run(const std::string& command, std::string* output) {
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return -1;
  std::string text;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, n);
  const int status = pclose(pipe);
  if (output) *output = text;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool HaveTool(const std::string& name) { return Run("command -v " + name + " >/dev/null") == 0; }

std::string TempDir(const std::string& name) {
  const std::string dir = std::string(VEXLO_BIN_DIR) + "/../test_tmp/gif/" + name;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& data) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

Bitmap ReadPPM(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int width = 0, height = 0, maxval = 0;
  if (!(in >> magic >> width >> height >> maxval) || magic != "P6" || maxval != 255 || width <= 0 || height <= 0)
    return Bitmap();
  in.get();  // the single white space after maxval
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
  if (!in.read(reinterpret_cast<char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()))) return Bitmap();
  return MakeBitmap(width, height, [&](int x, int y) -> uint32_t {
    const uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
    return p[0] | p[1] << 8 | static_cast<uint32_t>(p[2]) << 16;
  });
}

Bitmap FewColourPicture(int width, int height) {
  return MakeBitmap(width, height, [&](int x, int y) -> uint32_t {
    const uint32_t r = (x * 15 / std::max(1, width - 1)) * 17;   // 16 levels
    const uint32_t g = ((x / 7 + y / 5) % 4) * 85;                // 4 levels
    const uint32_t b = (y * 3 / std::max(1, height - 1)) * 85;   // 4 levels
    return r | g << 8 | b << 16;
  });
}

Bitmap PhotoLikePicture(int width, int height) {
  return MakeBitmap(width, height, [&](int x, int y) -> uint32_t {
    const uint32_t r = (x * 255 / std::max(1, width - 1)) & 0xFF;
    const uint32_t g = (y * 255 / std::max(1, height - 1)) & 0xFF;
    const uint32_t b = ((x * 7 + y * 13) ^ (x * y)) & 0xFF;
    return r | g << 8 | b << 16;
  });
}

}  // namespace vexlo::test
