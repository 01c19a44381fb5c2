#include "formats/gif/icon_file.h"

#include <cstring>

#include "formats/gif/gif_exception.h"
#include "platform/checked_size.h"
#include "platform/stream.h"

namespace vexlo {

namespace {
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t U32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
[[noreturn]] void Bad() { RaiseGIFError("Invalid icon"); }
}  // namespace

IconImage ReadIconFile(Stream& stream) {
  const int64_t start = stream.Position();
  uint8_t dir[6];
  if (stream.Read(dir, 6) != 6 || U16(dir) != 0 || U16(dir + 2) != 1 || U16(dir + 4) == 0) Bad();
  const int count = U16(dir + 4);
  uint32_t bestSize = 0, bestOffset = 0;
  int bestArea = -1;
  for (int i = 0; i < count; ++i) {
    uint8_t e[16];
    if (stream.Read(e, 16) != 16) Bad();
    const int area = (e[0] ? e[0] : 256) * (e[1] ? e[1] : 256);
    if (area > bestArea) {
      bestArea = area;
      bestSize = U32(e + 8);
      bestOffset = U32(e + 12);
    }
  }
  const int64_t size = stream.Size();
  if (bestSize < 40 || start + int64_t{bestOffset} + bestSize > size) Bad();
  std::vector<uint8_t> data(bestSize);
  stream.SetPosition(start + bestOffset);
  if (stream.Read(data.data(), bestSize) != static_cast<int64_t>(bestSize)) Bad();
  if (U32(data.data()) != 40) Bad();  // PNG entries and old headers are not read
  const int32_t width = static_cast<int32_t>(U32(&data[4]));
  const int32_t doubleHeight = static_cast<int32_t>(U32(&data[8]));
  const int bits = U16(&data[14]);
  if (width <= 0 || width > 1024 || doubleHeight <= 0 || doubleHeight > 2048 || U32(&data[16]) != 0) Bad();
  const int height = doubleHeight / 2;
  if (height == 0) Bad();
  int colours = static_cast<int>(U32(&data[32]));
  if (bits <= 8 && colours == 0) colours = 1 << bits;
  if (bits > 8) colours = 0;
  if (colours > 256) Bad();
  const auto xorRow = AlignedRowBytes(width, bits, 32);
  const auto andRow = AlignedRowBytes(width, 1, 32);
  if (!xorRow || !andRow) Bad();
  const int64_t tableBytes = int64_t{colours} * 4;
  const int64_t xorBytes = *xorRow * height, andBytes = *andRow * height;
  if (40 + tableBytes + xorBytes > static_cast<int64_t>(data.size())) Bad();

  // The XOR image as a packed DIB of the icon's own height.
  std::vector<uint8_t> dib(data.begin(), data.begin() + 40 + tableBytes + xorBytes);
  const uint32_t h = static_cast<uint32_t>(height);
  std::memcpy(&dib[8], &h, 4);
  IconImage icon;
  try {
    icon.Image.LoadFromPackedDib(dib.data(), dib.size());
  } catch (const Exception&) {
    Bad();
  }
  icon.Mask.assign(static_cast<size_t>(width) * height, 0);
  const int64_t andStart = 40 + tableBytes + xorBytes;
  if (andStart + andBytes <= static_cast<int64_t>(data.size())) {
    for (int y = 0; y < height; ++y) {
      const uint8_t* row = &data[andStart + (height - 1 - y) * *andRow];  // bottom-up
      for (int x = 0; x < width; ++x) icon.Mask[static_cast<size_t>(y) * width + x] = (row[x >> 3] >> (7 - (x & 7))) & 1;
    }
  }
  return icon;
}

}  // namespace vexlo
