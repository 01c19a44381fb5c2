/*
 * Builds little-endian WMF and EMF files from lists of record words. Each helper writes a fixed
 * header, then each record with its size worked out from its word count, then turns the words into
 * bytes, low byte first. The EMF overloads differ only in the bounds and frame they give the
 * shared header. The WMF helper also wraps the caller's records in window origin and extent
 * records and an end record.
 */
#include "metafile_records.h"

#include <cstring>

namespace vexlo::test {

namespace {

// The 22 words of an EMF header of the given bounds and frame, then the records.
std::vector<uint8_t> EmfFile(uint32_t right, uint32_t bottom, uint32_t frameRight, uint32_t frameBottom,
                             const std::vector<std::vector<uint32_t>>& records) {
  // The device fields give 960 pixels to 254 millimetres, which is 96 pixels per inch.
  std::vector<uint32_t> words = {1,       88, 0, 0, right, bottom, 0, 0, frameRight, frameBottom, 0x464D4520,
                                 0x10000, 0,  0, 8, 0,     0,      0, 960, 960,   254,         254};
  for (const auto& r : records) {
    words.push_back(r[0]);
    // The size is in bytes and counts the type, the size word and the fields, so {43, x0, y0, x1,
    // y1} gives 4 * 6 = 24.
    words.push_back(static_cast<uint32_t>(4 * (r.size() + 1)));
    words.insert(words.end(), r.begin() + 1, r.end());
  }
  std::vector<uint8_t> bytes(words.size() * 4);
  for (size_t i = 0; i < words.size(); ++i)
    for (int k = 0; k < 4; ++k) bytes[4 * i + k] = static_cast<uint8_t>(words[i] >> (8 * k));
  return bytes;
}

}  // namespace

std::vector<uint8_t> Emf(const std::vector<std::vector<uint32_t>>& records) {
  // Bounds are inclusive, so 99 makes 100 pixels; 2646 hundredths of a millimetre at 96 pixels per
  // inch is also 100 pixels.
  return EmfFile(99, 99, 2646, 2646, records);
}

std::vector<uint8_t> Emf(int width, int height, const std::vector<std::vector<uint32_t>>& records) {
  return EmfFile(static_cast<uint32_t>(width - 1), static_cast<uint32_t>(height - 1), 0, 0, records);
}

std::vector<uint8_t> EmfOfFrame(int frameWidth, int frameHeight, const std::vector<std::vector<uint32_t>>& records) {
  return EmfFile(0, 0, static_cast<uint32_t>(frameWidth), static_cast<uint32_t>(frameHeight), records);
}

std::vector<uint8_t> Wmf(int width, int height, const std::vector<std::vector<uint16_t>>& records) {
  std::vector<std::vector<uint16_t>> all = {{0x020B, 0, 0}, {0x020C, uint16_t(height), uint16_t(width)}};
  all.insert(all.end(), records.begin(), records.end());
  all.push_back({0x0000});
  // The object count is word 5, bytes 10 and 11, which a caller may patch after building the file.
  std::vector<uint16_t> words = {1, 9, 0x0300, 0, 0, 8, 0, 0, 0};
  for (const auto& r : all) {
    // The size is in 16-bit words and includes the two words of the size itself, so the end record
    // {0x0000} gives 3.
    const uint32_t size = static_cast<uint32_t>(r.size() + 2);
    words.push_back(static_cast<uint16_t>(size));
    words.push_back(static_cast<uint16_t>(size >> 16));
    words.insert(words.end(), r.begin(), r.end());
  }
  std::vector<uint8_t> bytes(words.size() * 2);
  for (size_t i = 0; i < words.size(); ++i) {
    bytes[2 * i] = static_cast<uint8_t>(words[i]);
    bytes[2 * i + 1] = static_cast<uint8_t>(words[i] >> 8);
  }
  return bytes;
}

uint32_t FloatBits(float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

}  // namespace vexlo::test
