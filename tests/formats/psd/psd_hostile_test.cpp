// A hostile sweep over the PSD reader: every generated and ImageMagick file cut short,
// with header and section fields set to extreme values, and with seeded random bytes
// changed. Each load ends in a vexlo::Exception or a picture within its header's size;
// under the sanitizer build any read or write out of bounds fails the test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>

#include "formats/psd/psd_graphic.h"
#include "platform/checked_size.h"
#include "platform/exceptions.h"
#include "platform/stream.h"
#include "psd_fixtures.h"
#include "tests/formats/gif/test_util.h"

namespace vexlo {
namespace {

using Bytes = std::vector<uint8_t>;

// Loads Data; false when anything but a vexlo::Exception left the reader.
bool LoadsCleanly(const Bytes& data) {
  MemoryStream ms(data);
  TQXPSDGraphic psd;
  try {
    psd.LoadFromStream(ms);
  } catch (const Exception&) {
    return psd.Empty();
  } catch (...) {
    return false;
  }
  return int64_t(psd.Width()) * psd.Height() <= kMaxImagePixels;
}

uint32_t Seed() {
  const char* s = std::getenv("VEXLO_TEST_SEED");
  return s ? uint32_t(std::strtoul(s, nullptr, 10)) : 20240611u;
}

std::vector<std::string> SweepFiles() {
  std::vector<std::string> files;
  for (const char* dir : {"gen", "im"}) {
    const std::string path = test::PsdFixture(dir);
    if (!std::filesystem::exists(path)) continue;
    for (const auto& e : std::filesystem::directory_iterator(path))
      if (e.path().extension() == ".psd") files.push_back(e.path().string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// Offsets of the header's numbers and of the three section lengths and the compression word.
std::vector<size_t> FieldOffsets(const Bytes& d) {
  std::vector<size_t> offsets = {4, 12, 14, 18, 22, 24};
  size_t pos = 26;
  for (int section = 0; section < 3 && pos + 4 <= d.size(); ++section) {
    offsets.push_back(pos);
    const uint32_t length = uint32_t(d[pos] << 24 | d[pos + 1] << 16 | d[pos + 2] << 8 | d[pos + 3]);
    pos += 4 + length;
  }
  if (pos + 2 <= d.size()) offsets.push_back(pos);
  if (pos + 4 <= d.size()) offsets.push_back(pos + 2);  // the first row count or raw data
  return offsets;
}

TEST(PSDHostile, TruncatedFilesEndCleanly) {
  for (const std::string& file : SweepFiles()) {
    const Bytes d = test::ReadFile(file);
    for (size_t n = 0; n < d.size(); n += n < 300 ? 1 : 53)
      ASSERT_TRUE(LoadsCleanly(Bytes(d.begin(), d.begin() + long(n)))) << file << " cut at " << n;
  }
}

TEST(PSDHostile, ExtremeFieldValuesEndCleanly) {
  const uint32_t values[] = {0, 1, 2, 3, 0x7F, 0x80, 0xFF, 0x7FFF, 0x8000, 0xFFFF, 0x7FFFFFFF, 0xFFFFFFFF};
  for (const std::string& file : SweepFiles()) {
    const Bytes d = test::ReadFile(file);
    for (size_t offset : FieldOffsets(d))
      for (uint32_t v : values)
        for (int width : {2, 4}) {
          if (offset + size_t(width) > d.size()) continue;
          Bytes m = d;
          for (int i = 0; i < width; ++i) m[offset + size_t(i)] = uint8_t(v >> (8 * (width - 1 - i)));
          ASSERT_TRUE(LoadsCleanly(m)) << file << " offset " << offset << " value " << v;
        }
  }
}

TEST(PSDHostile, RandomBytesEndCleanly) {
  const uint32_t seed = Seed();
  std::mt19937 rng(seed);
  for (const std::string& file : SweepFiles()) {
    const Bytes d = test::ReadFile(file);
    for (int round = 0; round < 60; ++round) {
      Bytes m = d;
      const int changes = 1 + int(rng() % 8);
      for (int i = 0; i < changes; ++i) {
        // Mostly the header and sections, sometimes the pixel data.
        const size_t limit = rng() % 4 ? std::min<size_t>(m.size(), 200) : m.size();
        m[rng() % limit] = uint8_t(rng());
      }
      ASSERT_TRUE(LoadsCleanly(m)) << file << " seed " << seed << " round " << round;
    }
  }
}

}  // namespace
}  // namespace vexlo
