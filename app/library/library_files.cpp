/*
 * Works out the thumbnail height for a frame, builds each entry's frame and thumbnail names from
 * its key, and tests names from a folder listing: library-wide files, entry files, leftover
 * temporaries, and values that stay inside the folder.
 */
#include "app/library/library_files.h"

#include <cstdint>

#include "platform/stream.h"

namespace vexlo {

int ThumbnailHeight(int frameWidth, int frameHeight) {
  if (frameWidth <= 0 || frameHeight <= 0) return 0;
  // The product is taken in 64 bits so it cannot overflow. For 720 x 576, 198 x 576 = 114048,
  // giving q = 158 with remainder 288.
  const int64_t n = int64_t{kThumbnailWidth} * frameHeight;
  int64_t q = n / frameWidth;
  const int64_t twice = 2 * (n % frameWidth);
  // Rounds half to even: up when twice the remainder passes the width, or equals it and q is odd.
  // For 720 x 576, 576 < 720, so q stays 158.
  if (twice > frameWidth || (twice == frameWidth && (q & 1) != 0)) ++q;
  return q < 1 ? 1 : static_cast<int>(q);
}

std::string FrameFileName(const std::string& key) { return key + ".bp"; }

std::string ThumbnailFileName(const std::string& key) { return key + ".sp"; }

bool IsLibraryFolderFile(std::string_view name) { return name == kLibraryIndexFile || name == kDefaultThumbnailFile; }

bool IsEntryFileName(std::string_view name) {
  constexpr size_t kKeyDigits = 8;
  if (name.size() != kKeyDigits + 3 || !(name.ends_with(".bp") || name.ends_with(".sp"))) return false;
  for (size_t i = 0; i < kKeyDigits; ++i)
    if (!((name[i] >= '0' && name[i] <= '9') || (name[i] >= 'a' && name[i] <= 'f'))) return false;
  return true;
}

bool IsLibraryTemporary(const std::string& name) {
  const std::string target = ReplacedFileOfTemporary(name);
  return target == kLibraryIndexFile ||
         (target.size() > 3 && (target.ends_with(".bp") || target.ends_with(".sp")));
}

bool IsPlainFileName(std::string_view value) {
  if (value.empty() || value == "." || value.find("..") != std::string_view::npos) return false;
  for (char c : value)
    if (c == '/' || c == '\\' || c == '\0') return false;
  return true;
}

}  // namespace vexlo
