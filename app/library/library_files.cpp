#include "app/library/library_files.h"

#include <cstdint>

namespace vexlo {

int ThumbnailHeight(int frameWidth, int frameHeight) {
  if (frameWidth <= 0 || frameHeight <= 0) return 0;
  const int64_t n = int64_t{kThumbnailWidth} * frameHeight;
  int64_t q = n / frameWidth;
  const int64_t twice = 2 * (n % frameWidth);
  if (twice > frameWidth || (twice == frameWidth && (q & 1) != 0)) ++q;
  return q < 1 ? 1 : static_cast<int>(q);
}

std::string FrameFileName(const std::string& key) { return key + ".bp"; }

std::string ThumbnailFileName(const std::string& key) { return key + ".sp"; }

bool IsPlainFileName(std::string_view value) {
  if (value.empty() || value == "." || value.find("..") != std::string_view::npos) return false;
  for (char c : value)
    if (c == '/' || c == '\\' || c == '\0') return false;
  return true;
}

}  // namespace vexlo
